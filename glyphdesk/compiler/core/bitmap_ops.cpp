// Bit and byte reordering of glyph bitmaps, and row repadding.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "compiler/core/core.h"

namespace {

// Evaluated at compile time for the table below: bit n of a value moves to bit 7 - n, so 0x01 maps
// to 0x80 and 0x06 to 0x60.
constexpr std::array<uint8_t, 256> makeReversedBytes() {
  std::array<uint8_t, 256> table{};
  for (int value = 0; value < 256; ++value) {
    int reversed = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (value & (1 << bit)) reversed |= 0x80 >> bit;
    }
    table[static_cast<size_t>(value)] = static_cast<uint8_t>(reversed);
  }
  return table;
}

constexpr std::array<uint8_t, 256> reversedBytes = makeReversedBytes();

}  // namespace

// Works in place and is its own inverse, so a second call restores the buffer.
void bitOrderInvert(uint8_t* buffer, size_t count) {
  for (size_t i = 0; i < count; ++i) buffer[i] = reversedBytes[buffer[i]];
}

// Both swaps cover a partial last unit: blocks from the memory layer are rounded to 4 bytes.
void byteSwap2(uint8_t* buffer, size_t count) {
  for (size_t i = 0; i < count; i += 2) std::swap(buffer[i], buffer[i + 1]);
}

void byteSwap4(uint8_t* buffer, size_t count) {
  // A count of 5 makes a second pass over bytes 4 to 7, so the buffer must reach the next multiple
  // of 4.
  for (size_t i = 0; i < count; i += 4) {
    std::swap(buffer[i], buffer[i + 3]);
    std::swap(buffer[i + 1], buffer[i + 2]);
  }
}

namespace {

// The rows ORed together a byte at a time.
void combineBytes(const uint8_t* bits, size_t stride, size_t bytes, uint8_t tail, int height,
                  int& first, int& last, uint8_t* combined) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bits + static_cast<size_t>(y) * stride;
    // The last byte is taken apart from the loop because only it is masked: padding bits outside
    // `tail` must not make a row count as inked.
    unsigned any = row[bytes - 1] & tail;
    combined[bytes - 1] = static_cast<uint8_t>(combined[bytes - 1] | any);
    for (size_t i = 0; i + 1 < bytes; ++i) {
      any |= row[i];
      combined[i] = static_cast<uint8_t>(combined[i] | row[i]);
    }
    if (any == 0) continue;
    if (first < 0) first = y;
    last = y;
  }
}

// The same for rows of `fixedBytes` (at most 8) bytes, each taken as one word.
template <size_t fixedBytes>
void combineWords(const uint8_t* bits, size_t stride, size_t, uint8_t tail, int height, int& first,
                  int& last, uint8_t* combined) {
  // The last byte of a row is the highest byte in use of a little-endian word, so `tail` is
  // applied there: two bytes with tail 0xE0 give the mask 0xE0FF. Eight bytes are a case of their
  // own because shifting a 64-bit value by 64 is undefined.
  uint64_t mask = (fixedBytes == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * fixedBytes)) - 1) &
                  ~(uint64_t{static_cast<uint8_t>(~tail)} << (8 * (fixedBytes - 1)));
  uint64_t all = 0;
  for (int y = 0; y < height; ++y) {
    uint64_t word = 0;
    // Copying exactly `fixedBytes` needs no alignment and never reads beyond the row; the upper
    // bytes of the word stay zero.
    std::memcpy(&word, bits + static_cast<size_t>(y) * stride, fixedBytes);
    word &= mask;
    if (word == 0) continue;
    all |= word;
    if (first < 0) first = y;
    last = y;
  }
  // What `combined` already holds is merged in, as the bytewise version does.
  uint64_t before = 0;
  std::memcpy(&before, combined, fixedBytes);
  all |= before;
  std::memcpy(combined, &all, fixedBytes);
}

using Combine = void (*)(const uint8_t*, size_t, size_t, uint8_t, int, int&, int&, uint8_t*);

Combine combinerFor(size_t bytes) {
  static constexpr Combine words[] = {combineWords<1>, combineWords<2>, combineWords<3>,
                                      combineWords<4>, combineWords<5>, combineWords<6>,
                                      combineWords<7>, combineWords<8>};
  bool little = std::endian::native == std::endian::little;
  // The word mask relies on little-endian order, so other machines, like wider rows, take the
  // bytewise path.
  return little && bytes >= 1 && bytes <= 8 ? words[bytes - 1] : combineBytes;
}

}  // namespace

void bitmapInkRows(const uint8_t* bits, size_t stride, size_t bytes, uint8_t tail, int height,
                   int& top, int& bottom, uint8_t* combined) {
  // Without this, `bytes - 1` would wrap around in the combiner.
  if (bytes == 0) return;
  int first = -1, last = -1;
  combinerFor(bytes)(bits, stride, bytes, tail, height, first, last, combined);
  if (first < 0) return;
  top = first;
  bottom = last;
}

bool bitmapRowExtent(const uint8_t* row, size_t bytes, int bitOrder, int& left, int& right) {
  size_t first = 0;
  while (first < bytes && row[first] == 0) ++first;
  // Past this check some byte is nonzero, which is what stops the backward scan below.
  if (first == bytes) return false;
  size_t last = bytes - 1;
  while (row[last] == 0) --last;
  // With 0x30 as the only set byte, at index 2, bit order 1 gives columns 18 and 19, the other
  // order 20 and 21.
  int lowBit = bitOrder == 1 ? std::countl_zero(row[first]) : std::countr_zero(row[first]);
  int highBit = bitOrder == 1 ? 7 - std::countr_zero(row[last]) : 7 - std::countl_zero(row[last]);
  left = static_cast<int>(first) * 8 + lowBit;
  right = static_cast<int>(last) * 8 + highBit;
  return true;
}

size_t bitmapRepad(const uint8_t* source, uint8_t* destination, int sourcePad, int destinationPad,
                   int width, int height) {
  if (!glyphPadValid(sourcePad) || !glyphPadValid(destinationPad)) return 0;
  auto sourceRow = static_cast<size_t>(bytesPerRow(width, sourcePad));
  auto destinationRow = static_cast<size_t>(bytesPerRow(width, destinationPad));
  // Both row sizes hold all the pixels, so the smaller one loses only padding: width 10 from pad 1
  // to 4 copies 2 bytes and zeroes 2.
  size_t copied = std::min(sourceRow, destinationRow);
  for (int row = 0; row < height; ++row) {
    std::memcpy(destination, source, copied);
    std::memset(destination + copied, 0, destinationRow - copied);
    source += sourceRow;
    destination += destinationRow;
  }
  // A negative height copies nothing and must count as 0, since the cast would turn it into a huge
  // size.
  return destinationRow * static_cast<size_t>(std::max(height, 0));
}

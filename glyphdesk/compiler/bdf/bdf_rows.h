// BDF reader internals: the decoding of whole hexadecimal rows straight from the source's window,
// shared by the general bitmap reader and the fast path for whole glyphs.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bdf_scan.h"
#include "compiler/core/core.h"

// Zeroes the bytes of a glyph's bitmap that its first `whole` rows (`usedBytes` of each set)
// left unset.
inline void bdfZeroUnset(uint8_t* bits, size_t size, int whole, size_t rowBytes, size_t usedBytes) {
  size_t taken = static_cast<size_t>(whole) * rowBytes;
  if (taken < size) std::memset(bits + taken, 0, size - taken);
  if (rowBytes == usedBytes) return;
  for (int row = 0; row < whole; ++row) {
    std::memset(bits + static_cast<size_t>(row) * rowBytes + usedBytes, 0, rowBytes - usedBytes);
  }
}

inline void bdfReorderBits(uint8_t* bits, size_t size, const GlyphFormat& format) {
  if (format.bitOrder == 0) bitOrderInvert(bits, size);
  if (format.scanUnit == 1 || format.byteOrder == format.bitOrder) return;
  if (format.scanUnit == 2) byteSwap2(bits, size);
  if (format.scanUnit == 4) byteSwap4(bits, size);
}

// The byte of every two characters as a 16-bit load from memory takes them (little-endian: the
// first in the low byte) when both are hexadecimal digits; 0x100 otherwise. Made when compiled:
// only the 22 x 22 pairs of digits are set.
constexpr std::array<uint16_t, 65536> bdfMakeHexPairs() {
  std::array<uint16_t, 65536> pairs{};
  pairs.fill(0x100);
  constexpr char digits[] = "0123456789ABCDEFabcdef";
  for (char first : std::string_view(digits)) {
    for (char second : std::string_view(digits)) {
      auto high = static_cast<unsigned char>(first), low = static_cast<unsigned char>(second);
      pairs[high | low << 8] = static_cast<uint16_t>(bdfHexValues[high] << 4 | bdfHexValues[low]);
    }
  }
  return pairs;
}

inline constexpr std::array<uint16_t, 65536> bdfHexPairs = bdfMakeHexPairs();

// Decodes `count` pairs of hexadecimal digits at `at` into `out` with one check at the end: false
// when any pair is not two digits (`out` then holds bytes to be discarded). The general reader's
// single-row decoder keeps its own loop: it rewrites only the bytes before the first pair that is
// not.
inline bool bdfDecodeRowPairs(const uint8_t* at, size_t count, uint8_t* out) {
  unsigned all = 0;
  for (size_t i = 0; i < count; ++i) {
    uint16_t two = 0;
    std::memcpy(&two, at + 2 * i, 2);
    unsigned value = bdfHexPairs[two];
    all |= value;
    out[i] = static_cast<uint8_t>(value);
  }
  return all <= 0xFF;
}

// The ink of a glyph's rows where the decoding finds it (rows of at most four bytes, all of them
// decoded): the rows' bytes ORed together (the first in the low byte), the first and last row
// with ink.
struct BdfRowInk {
  bool known = false;
  uint32_t combined = 0;
  int first = 0, last = 0;
};

// The row of `fixedBytes` bytes at `at` as a word, the first byte in the low byte.
template <size_t fixedBytes>
uint32_t bdfRowWord(const uint8_t* at) {
  uint32_t word = 0;
  std::memcpy(&word, at, fixedBytes);
  return word;
}

// One row of `fixedBytes` (one to three) pairs of hexadecimal digits at `at` as a word, the
// first byte in the low byte, checked later: a pair that is not two digits leaves 0x100 in `all`,
// or for the last pair in the word, above the row's bytes; the word's bytes are then of no
// meaning.
template <size_t fixedBytes>
uint32_t bdfRowWordUnchecked(const uint8_t* at, unsigned& all) {
  static_assert(fixedBytes >= 1 && fixedBytes < 4);
  uint32_t value = 0;
  for (size_t i = 0; i < fixedBytes; ++i) {
    uint16_t two = 0;
    std::memcpy(&two, at + 2 * i, 2);
    unsigned pair = bdfHexPairs[two];
    if (i + 1 < fixedBytes) all |= pair;
    value |= pair << (8 * i);
  }
  return value;
}

// Whether the pairs of rows read by bdfRowWordUnchecked into `all` and words ORed into `raw` were
// all two digits.
template <size_t fixedBytes>
bool bdfRowPairsValid(unsigned all, uint32_t raw) {
  return (all | raw >> (8 * (fixedBytes - 1))) <= 0xFF;
}

// One row as bdfRowWordUnchecked decodes it; false when any pair is not two digits.
template <size_t fixedBytes>
bool bdfDecodeRowWord(const uint8_t* at, uint32_t& word) {
  unsigned all = 0;
  word = bdfRowWordUnchecked<fixedBytes>(at, all);
  return bdfRowPairsValid<fixedBytes>(all, word);
}

// bdfDecodeRows for rows of `fixedBytes`: the rows' digits are checked once, after the loop that
// decodes them; where one is not, the rows are decoded again row by row, to stop at it.
template <size_t fixedBytes>
int bdfDecodeFixedRows(const uint8_t* at, int rows, uint8_t* bits, size_t rowBytes, uint32_t mask,
                       uint32_t& combined) {
  constexpr size_t stride = 2 * fixedBytes + 1;
  const uint8_t* from = at;
  uint32_t raw = 0;
  unsigned all = 0;
  int row = 0;
#pragma GCC unroll 4
  for (; row < rows; ++row, from += stride) {
    if (from[stride - 1] != '\n') break;
    uint32_t word = bdfRowWordUnchecked<fixedBytes>(from, all);
    raw |= word;
    word &= mask;
    std::memcpy(bits + static_cast<size_t>(row) * rowBytes, &word, fixedBytes);
  }
  if (bdfRowPairsValid<fixedBytes>(all, raw)) {
    combined = raw & mask;  // the rows' bytes ORed, masked as each row is
    return row;
  }
  combined = 0;
  for (row = 0; row < rows; ++row, at += stride) {
    uint32_t word = 0;
    if (at[stride - 1] != '\n' || !bdfDecodeRowWord<fixedBytes>(at, word)) break;
    word &= mask;
    std::memcpy(bits + static_cast<size_t>(row) * rowBytes, &word, fixedBytes);
    combined |= word;
  }
  return row;
}

// Decodes rows from `at` (`available` bytes) while each is `usedBytes` pairs of hexadecimal
// digits and a line feed, into rows `rowBytes` apart; answers how many. `fixedBytes` is
// `usedBytes` where it is known when compiled (the common narrow glyphs, whose rows are ORed
// into `ink`), else 0. The bytes of rows after those answered are of no meaning.
template <size_t fixedBytes>
int bdfDecodeRows(const uint8_t* at, size_t available, size_t usedBytes, uint8_t* bits,
                  size_t rowBytes, int height, uint8_t lastMask, BdfRowInk& ink) {
  static_assert(fixedBytes <= sizeof ink.combined);
  size_t bytes = fixedBytes != 0 ? fixedBytes : usedBytes;
  size_t stride = 2 * bytes + 1;
  auto rows = static_cast<int>(std::min(static_cast<size_t>(height), available / stride));
  int row = 0;
  if constexpr (fixedBytes != 0) {
    constexpr size_t lastShift = 8 * (fixedBytes - 1);
    uint32_t mask = ~(uint32_t{static_cast<uint8_t>(~lastMask)} << lastShift);
    uint32_t combined = 0;
    row = bdfDecodeFixedRows<fixedBytes>(at, rows, bits, rowBytes, mask, combined);
    ink.known = row == height;
    ink.combined = combined;
    if (ink.known && combined != 0) {  // some row has ink: both scans stop at it
      while (bdfRowWord<fixedBytes>(bits + static_cast<size_t>(ink.first) * rowBytes) == 0) {
        ++ink.first;
      }
      ink.last = height - 1;
      while (bdfRowWord<fixedBytes>(bits + static_cast<size_t>(ink.last) * rowBytes) == 0) {
        --ink.last;
      }
    }
  } else {
    for (; row < rows; ++row, at += stride) {
      if (at[stride - 1] != '\n') break;
      uint8_t* out = bits + static_cast<size_t>(row) * rowBytes;
      if (!bdfDecodeRowPairs(at, bytes, out)) {
        std::memset(out, 0, bytes);
        break;
      }
      out[bytes - 1] &= lastMask;
    }
  }
  return row;
}

// The ink record of a glyph whose rows' decoding found their ink, as the completion would
// measure it over the stored rows.
inline GlyphMetrics bdfInkOf(const GlyphMetrics& box, const BdfRowInk& ink) {
  GlyphMetrics record{box.leftSideBearing, box.leftSideBearing, box.characterWidth, 0, 0,
                      box.attributes};
  if (ink.combined == 0) return record;
  uint32_t pixels = __builtin_bswap32(ink.combined);  // the leftmost pixel in the top bit
  record.ascent = static_cast<int16_t>(box.ascent - ink.first);
  record.descent = static_cast<int16_t>(ink.last + 1 - box.ascent);
  record.leftSideBearing = static_cast<int16_t>(box.leftSideBearing + std::countl_zero(pixels));
  record.rightSideBearing =
      static_cast<int16_t>(box.leftSideBearing + 32 - std::countr_zero(pixels));
  return record;
}

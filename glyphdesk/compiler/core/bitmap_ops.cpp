// Bit and byte reordering of glyph bitmaps, and row repadding.
#include <algorithm>
#include <array>
#include <cstring>

#include "compiler/core/core.h"

namespace {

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

void bitOrderInvert(uint8_t* buffer, size_t count) {
  for (size_t i = 0; i < count; ++i) buffer[i] = reversedBytes[buffer[i]];
}

// Both swaps cover a partial last unit: blocks from the memory layer are rounded to 4 bytes.
void byteSwap2(uint8_t* buffer, size_t count) {
  for (size_t i = 0; i < count; i += 2) std::swap(buffer[i], buffer[i + 1]);
}

void byteSwap4(uint8_t* buffer, size_t count) {
  for (size_t i = 0; i < count; i += 4) {
    std::swap(buffer[i], buffer[i + 3]);
    std::swap(buffer[i + 1], buffer[i + 2]);
  }
}

size_t bitmapRepad(const uint8_t* source, uint8_t* destination, int sourcePad, int destinationPad,
                   int width, int height) {
  if (!glyphPadValid(sourcePad) || !glyphPadValid(destinationPad)) return 0;
  auto sourceRow = static_cast<size_t>(bytesPerRow(width, sourcePad));
  auto destinationRow = static_cast<size_t>(bytesPerRow(width, destinationPad));
  size_t copied = std::min(sourceRow, destinationRow);
  for (int row = 0; row < height; ++row) {
    std::memcpy(destination, source, copied);
    std::memset(destination + copied, 0, destinationRow - copied);
    source += sourceRow;
    destination += destinationRow;
  }
  return destinationRow * static_cast<size_t>(std::max(height, 0));
}

// In-place bit and byte reordering of glyph bitmaps, and row repadding.
#pragma once

#include <cstddef>
#include <cstdint>

void bitOrderInvert(uint8_t* buffer, size_t count);
void byteSwap2(uint8_t* buffer, size_t count);
void byteSwap4(uint8_t* buffer, size_t count);
// Copies `height` rows of `width` pixels between paddings; destination row bytes × height, or 0.
size_t bitmapRepad(const uint8_t* source, uint8_t* destination, int sourcePad, int destinationPad,
                   int width, int height);

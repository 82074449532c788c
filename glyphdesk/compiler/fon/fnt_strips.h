// The strip bitmaps of an FNT row: each glyph's byte columns, one strip of the row's height each.
#pragma once

#include <cstdint>

#include "fnt_row_writer.h"

// Draws the glyphs of a row laid out into `bitmap` (layout.bitmapBytes bytes, every one written:
// the pixels clipped to the row's height, zero elsewhere).
void fntDrawRow(const SnfFont& font, const FntRowLayout& layout, uint8_t* bitmap);

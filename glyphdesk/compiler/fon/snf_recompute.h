// Recomputation of the font information of a BDF font over its SNF glyph records.
#pragma once

#include "compiler/fon/fon.h"
#include "snf_bounds.h"

// Bounds, accelerator flags, cell padding and ink metrics of a font read from BDF, from the bounds
// of its records as they were made. `read` is the font as read when its ink metrics were measured
// over the bitmaps the records have (null when not): they are taken unless the cell padding
// redraws the glyphs.
void snfRecomputeBdf(RunContext& run, SnfFont& font, const SnfBounds& bounds,
                     const BitmapFont* read);

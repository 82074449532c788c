// Recomputation of the font information of a BDF font over its SNF glyph records.
#pragma once

#include <cstddef>

#include "compiler/fon/fon.h"

// Bounds over `count` records: sets each record's exists bit (a record with all five metrics 0 is
// missing), the field-wise minima and maxima, the overlap and whether any record was missing.
void snfComputeBounds(SnfCharInfo* records, size_t count, SnfCharInfo& minbounds,
                      SnfCharInfo& maxbounds, int& overlap, bool& anyMissing);

// Bounds, accelerator flags, cell padding and ink metrics of a font read from BDF. `read` is the
// font as read when its ink metrics were measured over the bitmaps the records have (null when
// not): they are taken unless the cell padding redraws the glyphs.
void snfRecomputeBdf(RunContext& run, SnfFont& font, const BitmapFont* read);

// Readable text dumps of a FontRecord for tests: font information, properties, glyphs as rows.
#pragma once

#include <string>

#include "compiler/core/core.h"

// "lsb rsb width ascent descent attributes" of one metrics record.
std::string metricsText(const GlyphMetrics& metrics);
// The glyph's bitmap as rows of '#' (set) and '.' (clear), one line per row.
std::string glyphRowsText(const CharInfo& glyph, const GlyphFormat& format);
// The whole record: range, flags, bounds, properties, then every glyph with its code and rows.
std::string fontDump(const RunContext& run, const FontRecord& record);

// Test fonts: hand-made glyph lists turned into FontRecords as a reader leaves them, and the
// expected bytes of FNT rows, "SNF" resources and FON files written field by field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/core/core.h"
#include "compiler/reporter.h"

struct TestGlyph {
  int code = 0;
  int lsb = 0, rsb = 0, width = 0, ascent = 0, descent = 0;
  std::vector<std::string> rows;  // ascent + descent rows of rsb - lsb pixels, '#' inked
  uint16_t attributes = 0;
  bool inked(int x, int y) const { return rows[y][x] == '#'; }
};

struct TestProperty {
  std::string name;
  bool isString = false;
  int32_t value = 0;
  std::string text;
  bool noText = false;  // a string property without text (atom 0)
};

struct TestFont {
  FontOrigin origin = FontOrigin::bdf;
  int fontAscent = 0, fontDescent = 0;
  int defaultChar = 0;
  std::vector<TestGlyph> glyphs;
  std::vector<TestProperty> properties;
  bool pcfInkMetrics = false;  // a PCF record with an ink metrics table
  bool paddingSet = false;     // every bit past a glyph's width set, as a PCF file's may be
};

// A glyph whose pixels follow a fixed pattern (some inked, some not, varying with the code).
TestGlyph patternGlyph(int code, int lsb, int rsb, int width, int ascent, int descent);
// A glyph with every pixel inked.
TestGlyph solidGlyph(int code, int lsb, int rsb, int width, int ascent, int descent);
TestProperty numberProperty(const std::string& name, int32_t value);
TestProperty stringProperty(const std::string& name, const std::string& text);

// The record a reader would leave: glyphs in the order given, encoding over the codes' range,
// bounds and flags over the non-blank glyphs, properties as atoms. Origin as `font.origin`.
FontRecordPtr buildFontRecord(RunContext& run, const TestFont& font);

// Little-endian expected bytes, written field by field.
class ExpectedBytes {
 public:
  ExpectedBytes& u8(unsigned value);
  ExpectedBytes& u16(unsigned value);
  ExpectedBytes& u32(uint32_t value);
  ExpectedBytes& text(const std::string& value);  // the characters, no terminator
  ExpectedBytes& zeros(size_t count);
  ExpectedBytes& append(const std::vector<uint8_t>& more);
  ExpectedBytes& padTo(size_t alignment);
  size_t size() const { return bytes.size(); }
  std::vector<uint8_t> bytes;
};

// One FNT row as the format tables describe it.
struct ExpectedRow {
  bool wide = false;
  std::string copyright;
  unsigned points = 0, vertRes = 75, horizRes = 75, ascent = 0, weight = 400;
  unsigned pixWidth = 0, pixHeight = 0, pitchAndFamily = 0x51, avgWidth = 0, maxWidth = 0;
  unsigned firstChar = 0, lastChar = 0, defaultChar = 0, breakChar = 0, flags3 = 2;
  std::string face;
  // One entry per character and the extra one: table width and the inked pixels of its area
  // (pixHeight rows of strips × 8 columns, '#' inked; shorter rows are blank to the right).
  std::vector<int> widths;
  std::vector<std::vector<std::string>> pixels;
};
std::vector<uint8_t> expectedFnt(const ExpectedRow& row);

struct ExpectedCharInfo {
  int lsb = 0, rsb = 0, width = 0, ascent = 0, descent = 0;
  unsigned attributes = 0, byteOffset = 0;
  bool exists = false;
};
void appendCharInfo(ExpectedBytes& out, const ExpectedCharInfo& ci);

struct ExpectedSnf {
  unsigned allExist = 0, drawDirection = 0, noOverlap = 0, constantMetrics = 0, terminalFont = 0;
  bool linear = false, constantWidth = false, inkInside = false, inkMetrics = false;
  unsigned firstCol = 0, lastCol = 0, firstRow = 0, lastRow = 0, chDefault = 0;
  int fontAscent = 0, fontDescent = 0;
  ExpectedCharInfo minbounds, maxbounds;
  std::vector<ExpectedCharInfo> records;
  std::vector<TestProperty> properties;  // values after the weight rule
  ExpectedCharInfo inkMin, inkMax;
  std::vector<ExpectedCharInfo> inkRecords;
};
std::vector<uint8_t> expectedSnf(const ExpectedSnf& snf);

// A FON file of `rows` (the FNT bytes of each row, in order) and the "SNF" resource.
std::vector<uint8_t> expectedFon(const std::string& baseName, int firstRow,
                                 const std::vector<std::vector<uint8_t>>& rows,
                                 const std::vector<uint8_t>& snf);

// A reporter that keeps what the compiler shows: message formats of its own for the ids the
// compiler uses ("[id]" followed by the arguments' conversions), every shown text in order.
class RecordingReporter : public Reporter {
 public:
  std::string vformat(unsigned id, size_t limit, va_list args) override;
  void warningText(const std::string& text) override { shown.push_back(text); }
  void warningUnowned(unsigned id, const char* text) override {
    shown.push_back("[" + std::to_string(id) + "] " + text);
  }
  std::vector<std::string> shown;
};

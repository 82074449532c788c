// Test helper: reads BDF text from memory the way the compile driver does, and releases it.
#pragma once

#include <cstring>
#include <optional>
#include <string>

#include "glyphdesk/compiler/atom_table.h"
#include "glyphdesk/compiler/bdf_reader.h"

// Runs one whole read inside the constructor: it resets the shared diagnostics and atom table,
// opens the text as a plain memory source, reads into a fresh record and copies the diagnostics
// into its own fields. The accessors then look at that record and turn property atoms back into
// text through the atom table. The table is shared, so names must be looked up before another
// BdfRead is built or destroyed, since both free the atoms.
class BdfRead {
 public:
  explicit BdfRead(std::string text, GlyphFormat format = compilerGlyphFormat, long long failAt = 0)
      : text_(std::move(text)) {
    readerDiagnostics() = {};
    atomsFree();
    auto source = fontSourceOpenMemory(reinterpret_cast<const uint8_t*>(text_.data()), text_.size(),
                                       FontSourceCodec::plain);
    record = fontRecordAlloc();
    // Set after the source and record exist and back to 0 right after the read, so a requested
    // failure falls within bdfReadFont.
    memFailAt(failAt);
    result = bdfReadFont(*record, *source, format);
    memFailAt(0);
    detail = readerDiagnostics().detail;
    line = readerDiagnostics().line;
    reason = readerDiagnostics().reason;
  }
  ~BdfRead() {
    bdfFontRelease(std::move(record));
    atomsFree();
  }
  BdfRead(const BdfRead&) = delete;
  BdfRead& operator=(const BdfRead&) = delete;

  const FontInfo& info() const { return record->info; }
  const BitmapFont& font() const { return *record->font; }

  // The glyph the encoding table gives for `code`, or null.
  const CharInfo* glyph(int code) const {
    const FontInfo& i = info();
    int row = code >> 8, column = code & 0xFF;
    if (!record->font || !record->font->encoding || row < i.firstRow || row > i.lastRow ||
        column < i.firstCol || column > i.lastCol) {
      return nullptr;
    }
    // The table holds the rows one after another from the first row and column: with firstRow 0,
    // firstCol 32 and 95 columns, code 65 is entry 0 * 95 + 33.
    size_t index = static_cast<size_t>(row - i.firstRow) * encodingColumns(i) +
                   static_cast<size_t>(column - i.firstCol);
    return record->font->encoding[index];
  }

  // The first property named `name`: its number, or its string's atom.
  std::optional<int32_t> property(const char* name, bool* isString = nullptr) const {
    const FontInfo& i = info();
    for (int32_t k = 0; k < i.nProps; ++k) {
      const char* text = atomName(i.props[static_cast<size_t>(k)].name);
      if (text == nullptr || std::strcmp(text, name) != 0) continue;
      if (isString) *isString = i.isStringProp[static_cast<size_t>(k)] != 0;
      return i.props[static_cast<size_t>(k)].value;
    }
    return std::nullopt;
  }

  std::string stringProperty(const char* name) const {
    bool isString = false;
    auto value = property(name, &isString);
    if (!value || !isString) return "<no string property>";
    const char* text = atomName(static_cast<Atom>(*value));
    return text ? text : "<atom 0>";
  }

  int result = 0;
  int detail = 0;
  int line = 0;
  int reason = 0;  // what explains a rejection beside the detail
  FontRecordPtr record;

 private:
  std::string text_;
};

// A readable text dump of FON files (decoded header fields, resources, hex) and dump diffs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Decodes the DOS and NE headers, the resource table, FONTDIR, every FNT row (header fields,
// character table, face name, bitmap hex) and the "SNF" resource; damaged parts are marked.
std::string fonDump(const std::vector<uint8_t>& bytes);
// Hex lines of `bytes` from `start`, 16 per line, with their offsets.
std::string hexDump(const std::vector<uint8_t>& bytes, size_t start, size_t count);
// Lines that differ between two texts, with a little context ("-" expected, "+" actual).
std::string textDiff(const std::string& expected, const std::string& actual);
// Success when the two files are byte-identical; otherwise the diff of their dumps.
::testing::AssertionResult sameFonBytes(const std::vector<uint8_t>& expected,
                                        const std::vector<uint8_t>& actual);

// Positions of the FONT resources of a FON image, from its resource table.
std::vector<size_t> fonFontResources(const std::vector<uint8_t>& bytes);

// A font file as FreeType reads it (every face); the independent reader of the written FON files
// and of the X fonts they come from.
class FreeTypeFile {
 public:
  explicit FreeTypeFile(const std::string& path);
  ~FreeTypeFile();
  FreeTypeFile(const FreeTypeFile&) = delete;
  FreeTypeFile& operator=(const FreeTypeFile&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int faceCount() const { return static_cast<int>(faces_.size()); }
  std::string family(int face) const;
  int pixelHeight(int face) const;  // of the face's one bitmap size
  // The inked pixels of `code` as (column from the leftmost inked column, height above the
  // baseline); empty for a code without glyph or without ink.
  std::set<std::pair<int, int>> ink(int face, unsigned code) const;
  // The codes the face maps (through its first charmap).
  std::vector<unsigned> codes(int face) const;

 private:
  void* library_ = nullptr;
  std::vector<void*> faces_;
  std::string error_;
};

// Checks a compiled FON against the font it was compiled from, both as FreeType reads them: one
// face per row named after the file, each code's ink the same (gtest failures, three at most).
void checkFonAgainstSource(const std::string& source, const std::string& fon);

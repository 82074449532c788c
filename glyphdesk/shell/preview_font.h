// A compiled font made ready to be looked at: the FON file installed as a font resource of this
// program, its X name and SNF header read, one font per row found among the installed faces, and
// the grid of 16 by 16 cells that the preview window and glyphdesk-cli both draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontdir/fon_reader.h"
#include "platform/gdi.h"

// Messages of the preview: the file cannot be installed, holds no X font name (or no readable
// header), a row's font cannot be set up (first row's face, failed row's face), the preview does
// not fit on the screen.
inline constexpr uint32_t messagePreviewNotInstalled = 16106;
inline constexpr uint32_t messagePreviewNoFontName = 16103;
inline constexpr uint32_t messagePreviewNoRowFont = 16104;
inline constexpr uint32_t messagePreviewTooLarge = 16105;

// The description of the installed face `face` (compared after ISO 8859-1 lowercasing), or null.
// The answer is kept in one record that the next call replaces.
const LOGFONTA* fontFaceFind(const char* face);

// The face name the compiler gives row `row` of the FON file `path`: the file's name without its
// directory and its ".fon" (in any case), "_", the row in decimal.
std::string previewFaceName(const std::string& path, int row);

// A character's metrics as the X font gives them: bearings, advance, ascent and descent.
struct CharacterMetrics {
  int left, right, width, ascent, descent;
};

class PreviewFont {
 public:
  PreviewFont() = default;
  ~PreviewFont();
  PreviewFont(const PreviewFont&) = delete;
  PreviewFont& operator=(const PreviewFont&) = delete;

  // Installs the file and sets up its rows; 0 when ready, else the message id of the failure
  // (then firstFace() and failedFace() name the faces for messagePreviewNoRowFont). The resource
  // stays installed until the object goes, also after a failure.
  uint32_t open(const char* path);

  const char* xName() const { return xName_; }
  const SnfHeaderView& header() const { return header_; }
  int rowCount() const { return static_cast<int>(rowFonts_.size()); }
  // The number a row is shown with: its row, counted from 1 when the rows start at 0.
  int rowNumber(int index) const;
  int lastRowNumber() const { return rowNumber(rowCount() - 1); }
  // The font of row `index`; null for a row whose face was not found.
  HFONT rowFont(int index) const;
  const std::string& firstFace() const { return firstFace_; }
  const std::string& failedFace() const { return failedFace_; }
  // Whether code `column` of row `index` has a character worth drawing (reads the character
  // records on the first call).
  bool drawable(int index, int column);
  // The X metrics of code `column` of row `index` from its character record; false for none.
  bool metrics(int index, int column, CharacterMetrics& out);

 private:
  std::string path_;
  bool installed_ = false;
  char xName_[fontNameSize] = "";
  SnfHeaderView header_{};
  std::vector<HFONT> rowFonts_;
  std::string firstFace_, failedFace_;
  bool recordsRead_ = false;
  std::vector<uint8_t> records_;
  // The 16-byte character record of code `column` of row `index`, null for none.
  const uint8_t* record(int index, int column);
};

// Where the grid lies and how large its cells are.
struct PreviewGrid {
  int left, top;      // the grid frame's top-left corner
  int width, height;  // the frame's size
  int cellWidth, cellHeight, lineHeight;
};

// The cells for a frame of width × height drawn with a font of these metrics: a twentieth of the
// width and a tenth of the height, raised to 1.2 times the widest and highest character.
void previewCellSize(PreviewGrid& grid, const TEXTMETRICA& metrics);
// The frame that holds 18 by 17 of the grid's cells.
int previewGridWidth(const PreviewGrid& grid);
int previewGridHeight(const PreviewGrid& grid);

// Fills the inside of the grid frame with `fill` and draws every drawable code of row `index` in
// its cell, with the row's font (none: the context's own).
void previewDrawRow(HDC dc, PreviewFont& font, int index, const PreviewGrid& grid, COLORREF fill);

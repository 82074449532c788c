// A compiled font made ready to be looked at, and the grid of its characters.
#include "glyphdesk/shell/preview_font.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "fontdir/fonts_dir.h"

namespace {

// Installs a FON file as a font resource, makes a GDI font for each row whose face is found, and
// draws a row's codes as a 16 by 16 grid. PreviewFont::open comes first, as it fills the header
// and row fonts the other methods read. Rows and installed faces are linked by name alone:
// previewFaceName builds the name and fontFaceFind looks it up. Character records are read at the
// first request and decide which codes previewDrawRow draws.
constexpr int kCellsAcross = 16;
constexpr size_t kRecordBytes = 16;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The search of fontFaceFind: the wanted name and, once found, the face's description.
struct FaceSearch {
  // The extra byte leaves room for the ending zero when a name fills all LF_FACESIZE bytes.
  char wanted[LF_FACESIZE + 1];
  LOGFONTA found;
  bool matched;
};

int compareFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
  auto* search = reinterpret_cast<FaceSearch*>(data);
  char name[LF_FACESIZE + 1];
  size_t length = strnlen(font->lfFaceName, LF_FACESIZE);
  latin1ToLower(name, font->lfFaceName, length);
  // Returning 1 continues the enumeration, 0 stops it at the first match.
  if (std::strcmp(name, search->wanted) != 0) return 1;
  search->found = *font;
  search->matched = true;
  return 0;
}

// Reads a signed little-endian 16-bit value: bytes 0xFE 0xFF give 0xFFFE, which is -2.
int16_t field(const uint8_t* record, size_t offset) {
  return static_cast<int16_t>(record[offset] | (record[offset + 1] << 8));
}

std::string fileBaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The length test keeps a file named just ".fon" from becoming an empty name.
  if (name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".fon") == 0) {
    name.resize(name.size() - 4);
  }
  return name;
}

}  // namespace

const LOGFONTA* fontFaceFind(const char* face) {
  static LOGFONTA answer;  // one answer at a time, as the callers use it
  FaceSearch search{};
  size_t length = face != nullptr ? strnlen(face, LF_FACESIZE) : 0;
  latin1ToLower(search.wanted, face != nullptr ? face : "", length);
  HDC dc = CreateCompatibleDC(nullptr);
  // With a null family, one font is reported for each face name. That is enough here, because the
  // row number gives each row of a file its own face name.
  EnumFontFamiliesA(dc, nullptr, compareFace, reinterpret_cast<LPARAM>(&search));
  DeleteDC(dc);
  if (!search.matched) return nullptr;
  answer = search.found;
  return &answer;
}

// For example, "/fonts/Fixed.FON" and row 3 give "Fixed_3".
std::string previewFaceName(const std::string& path, int row) {
  return fileBaseName(path) + "_" + std::to_string(row);
}

PreviewFont::~PreviewFont() {
  // The row fonts go before the resource they were made from is removed.
  for (HFONT font : rowFonts_) {
    if (font != nullptr) DeleteObject(font);
  }
  if (installed_) RemoveFontResourceA(path_.c_str());
}

uint32_t PreviewFont::open(const char* path) {
  path_ = path != nullptr ? path : "";
  if (AddFontResourceA(path_.c_str()) == 0) return messagePreviewNotInstalled;
  // Set at once, so the destructor removes the resource even if a later step fails.
  installed_ = true;
  File file(std::fopen(path_.c_str(), "rb"));
  // The range checks guarantee at least one row and one column for the sizes computed from the
  // header.
  if (!file || !fonReadFontName(file.get(), xName_) || !fonReadSnfHeader(file.get(), header_) ||
      header_.firstRow > header_.lastRow || header_.firstCol > header_.lastCol) {
    return messagePreviewNoFontName;
  }
  firstFace_ = previewFaceName(path_, header_.firstRow);
  int rows = header_.lastRow - header_.firstRow + 1;
  rowFonts_.assign(static_cast<size_t>(rows), nullptr);
  for (int i = 0; i < rows; ++i) {
    std::string face = previewFaceName(path_, header_.firstRow + i);
    const LOGFONTA* found = fontFaceFind(face.c_str());
    if (found == nullptr) {
      // A missing first row is an error, unlike later ones. failedFace_ is left empty because
      // firstFace_ already names the face.
      if (i == 0) return failedFace_.clear(), messagePreviewNoRowFont;
      continue;  // a row without characters has no face: its entry stays empty
    }
    rowFonts_[static_cast<size_t>(i)] = CreateFontIndirectA(found);
    if (rowFonts_[static_cast<size_t>(i)] == nullptr) {
      failedFace_ = face;
      return messagePreviewNoRowFont;
    }
  }
  return 0;
}

int PreviewFont::rowNumber(int index) const {
  // Rows 0 to 2 are shown as 1 to 3, while a font starting at row 33 shows 33 for index 0.
  return header_.firstRow + index + (header_.firstRow == 0 ? 1 : 0);
}

HFONT PreviewFont::rowFont(int index) const {
  return index >= 0 && index < rowCount() ? rowFonts_[static_cast<size_t>(index)] : nullptr;
}

const uint8_t* PreviewFont::record(int index, int column) {
  if (!recordsRead_) {
    // Set before the attempt, so a file that cannot be read is not opened again for each cell; the
    // empty records then answer null.
    recordsRead_ = true;
    File file(std::fopen(path_.c_str(), "rb"));
    SnfHeaderView again{};
    if (!file || !fonReadGlyphRecords(file.get(), again, records_)) records_.clear();
  }
  int columns = header_.lastCol - header_.firstCol + 1;
  if (index < 0 || column < header_.firstCol || column > header_.lastCol) return nullptr;
  // Records lie row by row. With columns 32 to 126 a row has 95, so index 1, column 65 gives k =
  // 33 + 95 = 128, at byte 2048. The check below needs the whole record to be present.
  size_t k = static_cast<size_t>(column - header_.firstCol) +
             static_cast<size_t>(index) * static_cast<size_t>(columns);
  if ((k + 1) * kRecordBytes > records_.size()) return nullptr;
  return records_.data() + k * kRecordBytes;
}

bool PreviewFont::drawable(int index, int column) {
  // A character needs a nonzero advance, differing bearings and a nonzero height. A blank with
  // advance 8 but both bearings 0 is therefore skipped.
  const uint8_t* r = record(index, column);
  return r != nullptr && field(r, 4) != 0 && field(r, 0) != field(r, 2) &&
         field(r, 6) + field(r, 8) != 0;
}

bool PreviewFont::metrics(int index, int column, CharacterMetrics& out) {
  const uint8_t* r = record(index, column);
  if (r == nullptr) return false;
  out = CharacterMetrics{field(r, 0), field(r, 2), field(r, 4), field(r, 6), field(r, 8)};
  return true;
}

void previewCellSize(PreviewGrid& grid, const TEXTMETRICA& metrics) {
  // Needs the frame's width and height set. Width 400 gives cells of 20; a widest character of 24
  // exceeds that, so the cell becomes 28, cut down from 28.8.
  grid.cellWidth = grid.width / 20;
  if (metrics.tmMaxCharWidth > grid.cellWidth) {
    grid.cellWidth = static_cast<int>(1.2 * metrics.tmMaxCharWidth);
  }
  grid.cellHeight = grid.height / 10;
  if (metrics.tmHeight > grid.cellHeight)
    grid.cellHeight = static_cast<int>(1.2 * metrics.tmHeight);
  grid.lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
}

int previewGridWidth(const PreviewGrid& grid) {
  return 18 * grid.cellWidth;
}

int previewGridHeight(const PreviewGrid& grid) {
  return 17 * grid.cellHeight;
}

void previewDrawRow(HDC dc, PreviewFont& font, int index, const PreviewGrid& grid, COLORREF fill) {
  HBRUSH brush = CreateSolidBrush(fill);
  // With left 10 and width 100 the fill runs from 11 up to but not including 107, which leaves the
  // frame's border lines unpainted.
  RECT inside{grid.left + 1, grid.top + 1, grid.left + 1 + grid.width - 4,
              grid.top + 1 + grid.height - 4};
  FillRect(dc, &inside, brush);
  DeleteObject(brush);
  HFONT rowFont = font.rowFont(index);
  HGDIOBJ previous = rowFont != nullptr ? SelectObject(dc, rowFont) : nullptr;
  // Transparent mode keeps a character's background box from wiping out the fill or a neighbour
  // that reaches into its cell.
  int mode = SetBkMode(dc, TRANSPARENT);
  for (int g = 0; g < kCellsAcross; ++g) {
    for (int c = 0; c < kCellsAcross; ++c) {
      int code = kCellsAcross * g + c;
      if (!font.drawable(index, code)) continue;
      char text = static_cast<char>(code);
      TextOutA(dc, grid.left + grid.cellWidth / 2 + c * grid.cellWidth,
               grid.top + g * grid.cellHeight + grid.lineHeight / 2, &text, 1);
    }
  }
  SetBkMode(dc, mode);
  if (previous != nullptr) SelectObject(dc, previous);
}

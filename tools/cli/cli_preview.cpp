// The preview command: the grid of a compiled font's rows as the preview window draws it, one row
// or every row, or a sample text, written to a PNG file.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fontdir/fon_reader.h"
#include "glyphdesk/shell/preview_font.h"
#include "platform/gdi_surface.h"
#include "tools/cli/cli.h"
#include "tools/cli/cli_text_codes.h"

namespace {

constexpr int kMargin = 8;
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr int kPictureMax = 16384;  // the largest bitmap the layer makes, each way

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A white picture in a memory context, written out as PNG.
class Canvas {
 public:
  Canvas(int width, int height)
      : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateBitmap(width, height, 1, 32, nullptr)) {
    previous_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    HBRUSH paper = CreateSolidBrush(kPaper);
    FillRect(dc_, &all, paper);
    DeleteObject(paper);
    SetTextColor(dc_, RGB(0, 0, 0));
    SetBkMode(dc_, TRANSPARENT);
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc() const { return dc_; }
  bool ready() const { return dc_ != nullptr && bitmap_ != nullptr && previous_ != nullptr; }
  bool write(const std::string& path) const {
    const PixelSurface* s = gdiBitmapSurface(bitmap_);
    if (s == nullptr) return false;
    std::vector<uint32_t> rows(static_cast<size_t>(s->width) * static_cast<size_t>(s->height));
    for (int y = 0; y < s->height; ++y) {
      std::copy_n(s->pixels + static_cast<ptrdiff_t>(y) * s->stride, s->width,
                  rows.begin() + static_cast<ptrdiff_t>(y) * s->width);
    }
    return platform::writePngFile(path.c_str(), s->width, s->height, rows.data());
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_ = nullptr;
};

TEXTMETRICA metricsOf(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, previous);
  DeleteDC(dc);
  return tm;
}

// The grid as the window sizes it for a frame too small for the font: 1.2 times its characters.
PreviewGrid gridFor(PreviewFont& font) {
  PreviewGrid grid{};
  previewCellSize(grid, metricsOf(font.rowFont(0)));
  grid.width = previewGridWidth(grid);
  grid.height = previewGridHeight(grid);
  return grid;
}

void drawRow(HDC dc, PreviewFont& font, int index, PreviewGrid grid, int left, int top) {
  grid.left = left;
  grid.top = top;
  RECT frame{left, top, left + grid.width, top + grid.height};
  FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  previewDrawRow(dc, font, index, grid, kPaper);
}

int labelHeight() {
  return metricsOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))).tmHeight;
}

void label(HDC dc, int x, int y, const std::string& text) {
  HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, previous);
}

int labelWidth(const std::string& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  DeleteDC(dc);
  return size.cx;
}

bool writeCanvas(const Canvas& canvas, const std::string& output, int width, int height) {
  if (!canvas.ready() || !canvas.write(output)) {
    cliError(output + " could not be written");
    return false;
  }
  std::printf("%s: %d x %d\n", output.c_str(), width, height);
  return true;
}

// One row: the grid and its frame, nothing else.
int previewOneRow(PreviewFont& font, int index, const std::string& output) {
  PreviewGrid grid = gridFor(font);
  Canvas canvas(grid.width, grid.height);
  drawRow(canvas.dc(), font, index, grid, 0, 0);
  return writeCanvas(canvas, output, grid.width, grid.height) ? exitSuccess : exitFailure;
}

// Every row under the X font name, each with its number as the window shows it, in reading order
// in as many columns as the square root of the row count (rounded up) asks for.
int previewAllRows(PreviewFont& font, const std::string& output) {
  PreviewGrid grid = gridFor(font);
  int line = labelHeight();
  int rows = font.rowCount();
  int columns = 1;
  while (columns * columns < rows) ++columns;
  int bandWidth = grid.width + kMargin;
  int bandHeight = line + kMargin / 2 + grid.height + kMargin;
  std::string last = "LastRow: " + std::to_string(std::max(1, font.lastRowNumber()));
  int width = std::max(columns * bandWidth - kMargin,
                       labelWidth(font.xName()) + kMargin + labelWidth(last)) +
              2 * kMargin;
  int height = kMargin + line + kMargin + (rows + columns - 1) / columns * bandHeight;
  if (width > kPictureMax || height > kPictureMax) {
    cliError("the picture of every row would be " + std::to_string(width) + " x " +
             std::to_string(height) + " pixels, more than " + std::to_string(kPictureMax) +
             " each way; draw one row with --row");
    return exitFailure;
  }
  Canvas canvas(width, height);
  label(canvas.dc(), kMargin, kMargin, font.xName());
  label(canvas.dc(), width - kMargin - labelWidth(last), kMargin, last);
  for (int i = 0; i < rows; ++i) {
    int left = kMargin + (i % columns) * bandWidth;
    int top = kMargin + line + kMargin + (i / columns) * bandHeight;
    label(canvas.dc(), left, top, "CurrentRow: " + std::to_string(font.rowNumber(i)));
    drawRow(canvas.dc(), font, i, grid, left, top + line + kMargin / 2);
  }
  return writeCanvas(canvas, output, width, height) ? exitSuccess : exitFailure;
}

std::string propertyText(const std::vector<SnfPropertyText>& properties, const char* name) {
  for (const SnfPropertyText& p : properties) {
    if (p.name == name && p.isString) return p.text;
  }
  return {};
}

// One character of a sample text: the row font that draws it, its byte in that row, where its
// picture starts from the pen and how far the pen moves on (the X advance).
struct Placed {
  HFONT font;
  char code;
  int offset;
  int advance;
};

// The character of `code`, placed as the X font sets it: a row picture as wide as the advance
// starts at the pen, one as wide as the ink (a row of a font with negative bearings) at the ink's
// left edge.
bool placeCharacter(PreviewFont& font, const SnfHeaderView& header, uint32_t code, HDC measure,
                    Placed& placed) {
  int index = static_cast<int>(code >> 8) - header.firstRow;
  int column = static_cast<int>(code & 0xFF);
  HFONT rowFont = font.rowFont(index);
  CharacterMetrics m{};
  if (rowFont == nullptr || !font.metrics(index, column, m) || m.width == 0) return false;
  HGDIOBJ previous = SelectObject(measure, rowFont);
  char byte = static_cast<char>(column);
  SIZE size{};
  GetTextExtentPoint32A(measure, &byte, 1, &size);
  SelectObject(measure, previous);
  placed = {rowFont, byte, size.cx == m.width ? 0 : m.left, m.width};
  return true;
}

int previewText(PreviewFont& font, const std::string& path, const std::string& text,
                const std::string& output) {
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  SnfHeaderView header{};
  std::vector<SnfPropertyText> properties;
  if (!file || !fonReadSnfProperties(file.get(), header, properties)) {
    cliError(path + ": " + cliMessage(messagePreviewNoFontName));
    return exitFailure;
  }
  std::vector<uint32_t> codes;
  std::string error;
  if (!textCodes(text, propertyText(properties, "CHARSET_REGISTRY"),
                 propertyText(properties, "CHARSET_ENCODING"), codes, error)) {
    cliError(error);
    return exitFailure;
  }
  std::vector<Placed> placed;
  int width = 0;
  HDC measure = CreateCompatibleDC(nullptr);
  for (uint32_t code : codes) {
    Placed p{};
    if (!placeCharacter(font, header, code, measure, p)) {
      char missing[64];
      std::snprintf(missing, sizeof missing, "the font has no character of code 0x%04X",
                    static_cast<unsigned>(code));
      cliError(missing);
      continue;
    }
    placed.push_back(p);
    width += p.advance;
  }
  DeleteDC(measure);
  int height = metricsOf(font.rowFont(0)).tmHeight;
  Canvas canvas(width + 2 * kMargin, height + 2 * kMargin);
  int x = kMargin;
  for (const Placed& p : placed) {
    HGDIOBJ previous = SelectObject(canvas.dc(), p.font);
    TextOutA(canvas.dc(), x + p.offset, kMargin, &p.code, 1);
    SelectObject(canvas.dc(), previous);
    x += p.advance;
  }
  return writeCanvas(canvas, output, width + 2 * kMargin, height + 2 * kMargin) ? exitSuccess
                                                                                : exitFailure;
}

// "NAME.png" in the current directory for "dir/NAME.fon".
std::string defaultOutput(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".fon") == 0) {
    name.resize(name.size() - 4);
  }
  return name + ".png";
}

std::string openFailure(const PreviewFont& font, uint32_t failure) {
  if (failure == messagePreviewNoRowFont) {
    return cliMessage(failure, font.firstFace().c_str(), font.failedFace().c_str());
  }
  return cliMessage(failure);
}

}  // namespace

int cliPreview(const PreviewOptions& options) {
  PreviewFont font;
  if (uint32_t failure = font.open(options.file.c_str())) {
    cliError(options.file + ": " + openFailure(font, failure));
    return exitFailure;
  }
  std::string output = options.output.empty() ? defaultOutput(options.file) : options.output;
  if (options.hasText) return previewText(font, options.file, options.text, output);
  if (!options.hasRow) return previewAllRows(font, output);
  for (int i = 0; i < font.rowCount(); ++i) {
    if (font.rowNumber(i) == options.row) return previewOneRow(font, i, output);
  }
  cliError(options.file + " has no row " + std::to_string(options.row) + " (rows " +
           std::to_string(font.rowNumber(0)) + " to " + std::to_string(font.lastRowNumber()) + ")");
  return exitFailure;
}

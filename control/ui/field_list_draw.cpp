// The field list on screen: the cells of a row laid out from the format, each row drawn field
// by field, and the sunken border shown while the task-bar shell runs.
#include <algorithm>

#include "field_list.h"
#include "mapped_bitmap.h"
#include "platform/controls.h"
#include "ui_env.h"

namespace qz::fieldlist {

namespace {

// Draws list box rows from their text and a format of fields. layoutCells turns the format into
// one rectangle per field, relative to the row, and finds the row height. drawItem reads the row
// through parseRow into fl.values and hands each field to drawField, which moves the rectangle to
// the row's place, so the format must be laid out before a row is drawn. The light font, the check
// mark and the prepared pictures are made on first use and kept in the FieldList for later rows.
constexpr COLORREF kPureGreen = RGB(0, 255, 0);
// Destination and not source: clears the pixels where the (monochrome) source is white.
constexpr DWORD kDestAndNotSource = 0x00220326;

// Text cells have one pixel beyond the characters, for the inset drawText leaves at the left:
// width 10 with an average of 7 pixels gives 71. Types with no cell get 0 by 0 and so shift no
// neighbour.
SIZE cellSize(const FieldListField& f, const TEXTMETRICA& tm) {
  switch (f.type) {
    case fieldListText:
    case fieldListLightText:
      return {f.width * tm.tmAveCharWidth + 1, tm.tmHeight};
    case fieldListBitmap:
      return {f.width, f.height};
    case fieldListIcon:
      return {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    case fieldListCheck:
      return {GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)};
    default:
      return {0, 0};
  }
}

HFONT listFont(const FieldList& fl) {
  return reinterpret_cast<HFONT>(SendMessageA(fl.list, WM_GETFONT, 0, 0));
}

HFONT lightFont(FieldList& fl) {
  if (fl.light) return fl.light.get();
  LOGFONTA lf{};
  HFONT base = listFont(fl);
  // A window without a font of its own answers null to WM_GETFONT; the system font is what it
  // draws with then.
  if (!base || !GetObjectA(base, sizeof lf, &lf))
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  lf.lfWeight = FW_LIGHT;
  fl.light.reset(CreateFontIndirectA(&lf));
  return fl.light.get();
}

// Picture `id` of the language bundle, prepared on first use (again after the bundle changed).
const Picture* picture(FieldList& fl, unsigned id) {
  HINSTANCE bundle = ui::languageInstance();
  if (bundle != fl.picturesFrom) {
    fl.pictures.clear();
    fl.picturesFrom = bundle;
  }
  auto found = fl.pictures.find(id);
  // A picture the bundle lacks is stored too, without a colour bitmap, so it is not looked for
  // again at each row.
  if (found == fl.pictures.end()) found = fl.pictures.emplace(id, preparePicture(bundle, id)).first;
  return found->second.colour ? &found->second : nullptr;
}

void drawCheck(FieldList& fl, HDC dc, const RECT& cell) {
  if (!fl.check) fl.check.reset(gdiLoadSystemBitmap(OBM_CHECK));
  BITMAP info{};
  if (!fl.check || !GetObjectA(fl.check.get(), sizeof info, &info)) return;
  ui::OwnedDc source(CreateCompatibleDC(dc));
  if (!source) return;
  ui::Selection s(source.get(), fl.check.get());
  int x = cell.left + (cell.right - cell.left - info.bmWidth) / 2;
  int y = cell.top + (cell.bottom - cell.top - info.bmHeight) / 2;
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source.get(), 0, 0, SRCCOPY);
}

void drawText(FieldList& fl, HDC dc, const RECT& cell, const FieldListField& f,
              std::string_view text) {
  HFONT font = f.type == fieldListLightText ? lightFont(fl) : listFont(fl);
  ui::Selection s(dc, font);
  ExtTextOutA(dc, cell.left + 1, cell.top, ETO_CLIPPED, &cell, text.data(),
              static_cast<UINT>(text.size()), nullptr);
}

void drawField(FieldList& fl, HDC dc, std::size_t i, const RECT& row) {
  const FieldListField& f = fl.format[i];
  const RECT& c = fl.cells[i];
  RECT cell{c.left + row.left, c.top + row.top, c.right + row.left, c.bottom + row.top};
  const std::string& token = fl.values[i];
  switch (f.type) {
    case fieldListText:
    case fieldListLightText:
      drawText(fl, dc, cell, f, tokenText(token));
      break;
    case fieldListBitmap:
      if (const Picture* p = picture(fl, static_cast<unsigned>(tokenNumber(f, token)))) {
        // The picture is a square that fits both the row's height and the cell's width: a 32 by 16
        // cell in a row 20 high gives 20. It starts at the row's top, not at the centred cell's.
        int side = std::min(row.bottom - row.top, cell.right - cell.left);
        drawPicture(dc, *p, cell.left, row.top, side);
      }
      break;
    case fieldListCheck:
      if (tokenNumber(f, token) != 0) drawCheck(fl, dc, cell);
      break;
    default:
      break;  // icons: reserved space; values: never drawn (and have no cell)
  }
  if (fl.cellFrames && cell.right > cell.left) {
    // One pixel further left and up, so that neighbours share a line: a cell from 10 to 20 has its
    // right edge at 19, where the frame of the next cell begins.
    RECT r{cell.left - 1, cell.top - 1, cell.right, cell.bottom};
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  }
}

}  // namespace

Picture preparePicture(HINSTANCE module, unsigned id) {
  Picture p;
  ui::OwnedBitmap source = ui::loadMappedBitmap(module, id, nullptr, 0);
  BITMAP info{};
  if (!source || !GetObjectA(source.get(), sizeof info, &info)) return p;
  ui::OwnedDc colourDc(CreateCompatibleDC(nullptr)), maskDc(CreateCompatibleDC(nullptr));
  ui::OwnedBitmap mask(CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr));
  if (!colourDc || !maskDc || !mask) return p;
  {
    ui::Selection c(colourDc.get(), source.get()), m(maskDc.get(), mask.get());
    SetBkColor(colourDc.get(), kPureGreen);  // green becomes the mask's white
    BitBlt(maskDc.get(), 0, 0, info.bmWidth, info.bmHeight, colourDc.get(), 0, 0, SRCCOPY);
    ui::ColourScope mono(colourDc.get(), RGB(0, 0, 0), RGB(255, 255, 255));
    BitBlt(colourDc.get(), 0, 0, info.bmWidth, info.bmHeight, maskDc.get(), 0, 0,
           kDestAndNotSource);  // and black in the picture
  }
  p.colour = std::move(source);
  p.mask = std::move(mask);
  p.width = info.bmWidth;
  p.height = info.bmHeight;
  return p;
}

void drawPicture(HDC dc, const Picture& p, int x, int y, int side) {
  if (!p.colour || side <= 0) return;
  ui::OwnedDc source(CreateCompatibleDC(dc));
  if (!source) return;
  // Blitting the one-bit mask takes the target's text and background colours, and drawItem has set
  // those to the row's; black and white keep the mask a mask.
  ui::ColourScope mono(dc, RGB(0, 0, 0), RGB(255, 255, 255));
  {
    ui::Selection m(source.get(), p.mask.get());
    // The AND blackens the picture's shape and leaves the rest; the OR below then adds the picture
    // there, its black surroundings changing nothing.
    StretchBlt(dc, x, y, side, side, source.get(), 0, 0, p.width, p.height, SRCAND);
  }
  ui::Selection c(source.get(), p.colour.get());
  StretchBlt(dc, x, y, side, side, source.get(), 0, 0, p.width, p.height, SRCPAINT);
}

// Walks the format from left to right, each cell starting where the last one ended; fl.cells must
// already have as many entries as the format.
bool layoutCells(FieldList& fl) {
  ui::WindowDc dc(fl.control);
  TEXTMETRICA tm{};
  if (!dc.get() || !GetTextMetricsA(dc.get(), &tm)) return false;
  int left = 0, height = 0;
  for (std::size_t i = 0; i < fl.format.size(); ++i) {
    SIZE s = cellSize(fl.format[i], tm);
    fl.cells[i] = {left, 0, left + s.cx, s.cy};
    left += s.cx;
    height = std::max(height, static_cast<int>(s.cy));
  }
  for (RECT& r : fl.cells) {
    // Centres each cell in the height of the tallest: beside a cell 32 high, one of 16 moves down
    // by 8 and spans 8 to 24.
    int shift = (height - r.bottom) / 2;
    r.top += shift;
    r.bottom += shift;
  }
  fl.rowHeight = height;
  RECT c{};
  GetClientRect(fl.control, &c);
  fl.clientWidth = c.right;
  return true;
}

void drawItem(FieldList& fl, const DRAWITEMSTRUCT& dis) {
  HDC dc = dis.hDC;
  const RECT& row = dis.rcItem;
  // DrawFocusRect inverts, so a change of focus alone draws it once more: the same call shows the
  // frame and takes it away.
  bool focus = (dis.itemAction & ODA_FOCUS) || (dis.itemState & ODS_FOCUS);
  if (static_cast<int>(dis.itemID) < 0 || !parseRow(fl, static_cast<int>(dis.itemID))) {
    if (focus) DrawFocusRect(dc, &row);
    return;
  }
  if (dis.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    bool selected = dis.itemState & ODS_SELECTED;
    FillRect(dc, &row, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ui::ColourScope colours(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT),
                            GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    int mode = SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < fl.format.size(); ++i) drawField(fl, dc, i, row);
    SetBkMode(dc, mode);
  }
  if (focus) DrawFocusRect(dc, &row);
}

void paintBorder(HWND control) {
  ui::PaintScope paint(control);
  HDC dc = paint.dc();
  if (!dc || !ui::taskBarWindow()) return;
  RECT c{};
  GetClientRect(control, &c);
  const int w = c.right, h = c.bottom;
  struct Line {
    RECT r;
    int colour;  // a system colour, or -1 for black
  };
  // Two rings, each a pixel wide, in the margin of 2 the list box leaves free. Later lines
  // overwrite earlier ones at the corners: the top right pixel ends up in the highlight colour.
  const Line lines[] = {
      {{0, 0, w, 1}, COLOR_BTNSHADOW},
      {{0, 0, 1, h}, COLOR_BTNSHADOW},
      {{0, h - 1, w, h}, COLOR_BTNHIGHLIGHT},
      {{w - 1, 0, w, h}, COLOR_BTNHIGHLIGHT},
      {{1, 1, w - 1, 2}, -1},
      {{1, 1, 2, h - 1}, -1},
      {{1, h - 2, w - 1, h - 1}, COLOR_BTNFACE},
      {{w - 2, 1, w - 1, h - 1}, COLOR_BTNFACE},
  };
  for (const Line& l : lines) {
    HBRUSH brush = l.colour < 0 ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))
                                : GetSysColorBrush(l.colour);
    FillRect(dc, &l.r, brush);
  }
}

}  // namespace qz::fieldlist

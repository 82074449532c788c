// Painting the toolbar: 3-D button frames in the system colours, pictures copied, greyed through
// a monochrome mask, or dithered for checked and indeterminate buttons; and the drawing objects
// every toolbar of the process shares.
#include "toolbar.h"

namespace qz::toolbar {

namespace {

// Shared by the toolbars of the process while any exists.
struct Shared {
  int users = 0;
  ui::OwnedDc pictureDc;  // the picture bitmap is selected only while a button is drawn
  ui::OwnedDc maskDc;     // holds the mask
  ui::OwnedBitmap mask;   // 28 x 27 monochrome, one-to-one with a button's rectangle
  HGDIOBJ maskDcFirst = nullptr;
  ui::OwnedBrush dither;             // 8 x 8 checkerboard of the face and highlight colours
  COLORREF face = 0, highlight = 0;  // the colours of the dither and the mask
};

Shared& shared() {
  static Shared s;
  return s;
}

ui::OwnedBrush makeDither(COLORREF face, COLORREF highlight) {
  uint32_t pixels[64];
  auto pixel = [](COLORREF c) {
    return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
  };
  for (int i = 0; i < 64; ++i) pixels[i] = ((i / 8 + i % 8) % 2) ? pixel(highlight) : pixel(face);
  ui::OwnedBitmap pattern(CreateBitmap(8, 8, 1, 32, pixels));
  return ui::OwnedBrush(pattern ? CreatePatternBrush(pattern.get()) : nullptr);
}

void cacheColours(Shared& s) {
  s.face = GetSysColor(COLOR_BTNFACE);
  s.highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  s.dither = makeDither(s.face, s.highlight);
}

void releaseObjects(Shared& s) {
  if (s.maskDc && s.maskDcFirst) SelectObject(s.maskDc.get(), s.maskDcFirst);
  s.maskDcFirst = nullptr;
  s.mask.reset();
  s.maskDc.reset();
  s.pictureDc.reset();
  s.dither.reset();
}

// A rectangle in a system colour.
void fill(HDC dc, int x, int y, int width, int height, int colour) {
  RECT r{x, y, x + width, y + height};
  FillRect(dc, &r, GetSysColorBrush(colour));
}

// Step 1: the face, the outline without its corners, and the 3-D edges.
void drawFrame(HDC dc, int x, int y, bool pressed) {
  const int w = kButtonWidth, h = kButtonHeight;
  fill(dc, x, y, w, h, COLOR_BTNFACE);
  fill(dc, x + 1, y, w - 2, 1, COLOR_WINDOWFRAME);
  fill(dc, x + 1, y + h - 1, w - 2, 1, COLOR_WINDOWFRAME);
  fill(dc, x, y + 1, 1, h - 2, COLOR_WINDOWFRAME);
  fill(dc, x + w - 1, y + 1, 1, h - 2, COLOR_WINDOWFRAME);
  if (pressed) {
    fill(dc, x + 1, y + 1, w - 2, 1, COLOR_BTNSHADOW);
    fill(dc, x + 1, y + 1, 1, h - 2, COLOR_BTNSHADOW);
    return;
  }
  fill(dc, x + 1, y + 1, w - 3, 1, COLOR_BTNHIGHLIGHT);
  fill(dc, x + 1, y + 1, 1, h - 3, COLOR_BTNHIGHLIGHT);
  fill(dc, x + w - 2, y + 1, 1, h - 2, COLOR_BTNSHADOW);
  fill(dc, x + w - 3, y + 2, 1, h - 4, COLOR_BTNSHADOW);
  fill(dc, x + 1, y + h - 2, w - 2, 1, COLOR_BTNSHADOW);
  fill(dc, x + 2, y + h - 3, w - 4, 1, COLOR_BTNSHADOW);
}

// The mask, one-to-one with the button: white where the picture (at its offset) shows the face
// or highlight colour, and all around it; black elsewhere.
void buildMask(HDC pictures, int sx, int offset) {
  const Shared& s = shared();
  HDC mask = s.maskDc.get();
  PatBlt(mask, 0, 0, kButtonWidth, kButtonHeight, WHITENESS);
  COLORREF previous = SetBkColor(pictures, s.face);
  BitBlt(mask, offset, offset, kPicture, kPicture, pictures, sx, 0, SRCCOPY);
  SetBkColor(pictures, s.highlight);
  BitBlt(mask, offset, offset, kPicture, kPicture, pictures, sx, 0, SRCPAINT);
  SetBkColor(pictures, previous);
}

// Paints the mask's black pixels in the brush, the mask's origin at (x, y).
void paintMaskBlack(HDC dc, int x, int y, HBRUSH brush, int width, int height) {
  HGDIOBJ old = SelectObject(dc, brush);
  BitBlt(dc, x, y, width, height, shared().maskDc.get(), 0, 0, ROP_PSDPXAX);
  SelectObject(dc, old);
}

// The state as drawn: indeterminate is dropped when pressed or disabled, else stands alone.
uint8_t drawnState(uint8_t state) {
  if (!(state & toolbarStateIndeterminate)) return state;
  if ((state & toolbarStatePressed) || !(state & toolbarStateEnabled))
    return static_cast<uint8_t>(state & ~toolbarStateIndeterminate);
  return toolbarStateIndeterminate;
}

void drawPicture(HDC dc, Toolbar& tb, const Button& b, uint8_t state, int x, int y) {
  const Shared& s = shared();
  int local = 0;
  HBITMAP bitmap = pictureBitmap(tb, b.image, local);
  if (!bitmap) return;  // an empty frame
  HDC pictures = s.pictureDc.get();
  ui::Selection selected(pictures, bitmap);
  if (!selected.ok()) return;
  const int sx = local * kPicture;
  const int offset = (state & (toolbarStatePressed | toolbarStateChecked)) ? 4 : 3;
  const bool indeterminate = state & toolbarStateIndeterminate;
  bool masked = false;
  ui::ColourScope mono(dc, RGB(0, 0, 0), RGB(255, 255, 255));
  if (state & toolbarStateEnabled) {
    BitBlt(dc, x + offset, y + offset, kPicture, kPicture, pictures, sx, 0, SRCCOPY);
  } else {
    buildMask(pictures, sx, offset);
    if (!indeterminate)
      paintMaskBlack(dc, x + 1, y + 1, GetSysColorBrush(COLOR_BTNHIGHLIGHT), kButtonWidth - 1,
                     kButtonHeight - 1);
    paintMaskBlack(dc, x, y, GetSysColorBrush(COLOR_BTNSHADOW), kButtonWidth, kButtonHeight);
    if (state & toolbarStateChecked)  // the dither spares the embossed edge too
      BitBlt(s.maskDc.get(), 1, 1, kButtonWidth - 1, kButtonHeight - 1, s.maskDc.get(), 0, 0,
             SRCAND);
    masked = true;
  }
  if (!(state & (toolbarStateChecked | toolbarStateIndeterminate)) || !s.dither) return;
  if (!masked) buildMask(pictures, sx, offset);
  // Inside the 3-D edges only.
  HGDIOBJ old = SelectObject(dc, s.dither.get());
  BitBlt(dc, x + 2, y + 2, kButtonWidth - 5, kButtonHeight - 5, s.maskDc.get(), 2, 2, ROP_DSPDXAX);
  SelectObject(dc, old);
}

void drawButton(HDC dc, Toolbar& tb, const Button& b, int x, int y) {
  uint8_t state = drawnState(b.state);
  drawFrame(dc, x, y, state & toolbarStatePressed);
  drawPicture(dc, tb, b, state, x, y);
}

bool intersects(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

bool sharedAcquire() {
  Shared& s = shared();
  if (s.users > 0) {
    ++s.users;
    return true;
  }
  s.pictureDc.reset(CreateCompatibleDC(nullptr));
  s.maskDc.reset(CreateCompatibleDC(nullptr));
  s.mask.reset(CreateBitmap(kButtonWidth, kButtonHeight, 1, 1, nullptr));
  if (s.maskDc && s.mask) s.maskDcFirst = SelectObject(s.maskDc.get(), s.mask.get());
  if (!s.pictureDc || !s.maskDcFirst) {
    releaseObjects(s);
    return false;
  }
  cacheColours(s);
  s.users = 1;
  return true;
}

void sharedRelease() {
  Shared& s = shared();
  if (s.users > 0 && --s.users == 0) releaseObjects(s);
}

void paintToolbar(Toolbar& tb) {
  Shared& s = shared();
  // Frames are drawn in the colours in force; the dither and the mask keep theirs until here.
  if (s.face != GetSysColor(COLOR_BTNFACE) || s.highlight != GetSysColor(COLOR_BTNHIGHLIGHT))
    cacheColours(s);
  // Each toolbar keeps the colours its bitmaps were mapped to, so that every toolbar of the
  // process (not only the first to paint) reloads them after a change of any mapped colour.
  MappedColours now = currentMappedColours();
  if (now != tb.mappedWith) {
    dropLoadedBitmaps(tb);
    tb.mappedWith = now;
  }
  ui::PaintScope paint(tb.window);
  HDC dc = paint.dc();
  if (!dc) return;
  FillRect(dc, &paint.area(), GetSysColorBrush(COLOR_BTNFACE));
  const int top = drawTop(tb.window);
  int left = kFirstLeft;
  for (const Button& b : tb.buttons) {
    int advance = advanceOf(b);
    RECT r{left, top, left + kButtonWidth, top + kButtonHeight};
    if (advance > 0 && !isSeparator(b) && intersects(r, paint.area()))
      drawButton(dc, tb, b, left, top);
    left += advance;
  }
}

}  // namespace qz::toolbar

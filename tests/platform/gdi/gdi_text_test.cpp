// Fonts of the UI typeface and text: sizes and weights, descriptions, extents, backgrounds, and
// DrawText's wrapping, alignment, prefixes, clipping and measuring (against a PNG fixture).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gdi_test_image.h"
#include "platform/gdi.h"

using gditest::Canvas;
using gditest::Image;

namespace {

// Each test selects a font into a short-lived memory canvas and checks what the GDI layer reports
// (metrics, extents, DrawText results) or draws, by counting pixels of an exact colour or
// comparing with a PNG fixture. The tests own the font handles made here and delete them at their
// end. The stock system font is selected back first, so that no font is deleted while a context
// still holds it. The height goes into lfHeight unchanged, so its sign keeps its meaning.
HFONT uiFont(LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  return CreateFontIndirectA(&lf);
}

// One pixel of canvas is enough, since nothing is drawn. The font is deselected before returning,
// so the caller may delete it straight away.
TEXTMETRICA metricsOf(HFONT font) {
  Canvas canvas(1, 1);
  SelectObject(canvas.dc, font);
  TEXTMETRICA tm{};
  EXPECT_TRUE(GetTextMetricsA(canvas.dc, &tm));
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  return tm;
}

class FontHeightTest : public ::testing::TestWithParam<LONG> {};

TEST_P(FontHeightTest, NegativeHeightsAreTheCharacterHeightAndPositiveOnesTheCell) {
  const LONG height = GetParam();
  HFONT font = uiFont(height);
  ASSERT_NE(font, nullptr);
  TEXTMETRICA tm = metricsOf(font);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  // A negative height leaves out the internal leading: for -11, tmHeight minus tmInternalLeading
  // must be exactly 11. A positive one asks for the whole cell and may miss by one pixel, so 16
  // accepts 15 to 17.
  if (height < 0)
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -height);
  else
    EXPECT_NEAR(tm.tmHeight, height, 1);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Gdi, FontHeightTest, ::testing::Values(-8, -11, -13, -20, 13, 16, 24));

// Counts only pure black pixels, black being a context's default text colour, on the white canvas.
// Text that runs past 200 by 40 pixels is cut off and not counted, so samples have to fit.
int inkOf(HFONT font, const char* text) {
  Canvas canvas(200, 40);
  SelectObject(canvas.dc, font);
  SetBkMode(canvas.dc, TRANSPARENT);
  TextOutA(canvas.dc, 2, 2, text, static_cast<int>(std::strlen(text)));
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  return gditest::countColour(canvas.image(), 0, RECT{0, 0, 200, 40});
}

TEST(GdiTextTest, LightRegularAndBoldWeightsDrawMoreInkInThatOrder) {
  // All share the height -16, so a difference in ink comes from the weight alone.
  HFONT light = uiFont(-16, FW_LIGHT), regular = uiFont(-16), bold = uiFont(-16, FW_BOLD);
  const char* sample = "Glyphdesk light";
  EXPECT_LT(inkOf(light, sample), inkOf(regular, sample));
  EXPECT_LT(inkOf(regular, sample), inkOf(bold, sample));
  EXPECT_EQ(metricsOf(light).tmWeight < metricsOf(regular).tmWeight, true);
  HFONT italic = uiFont(-16, FW_NORMAL, 1);
  EXPECT_EQ(metricsOf(italic).tmItalic, 1);
  for (HFONT f : {light, regular, bold, italic}) DeleteObject(f);
}

TEST(GdiTextTest, GetObjectOfAFontAnswersItsDescription) {
  HFONT font = uiFont(-11, FW_LIGHT, 1);
  LOGFONTA back{};
  // A null buffer asks for the size needed instead of the description.
  EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int>(sizeof back));
  ASSERT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfHeight, -11);
  EXPECT_EQ(back.lfWeight, FW_LIGHT);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_STREQ(back.lfFaceName, "MS Sans Serif");
  // A buffer one byte short is refused with 0, not filled in part.
  EXPECT_EQ(GetObject(font, sizeof back - 1, &back), 0);
  DeleteObject(font);
}

// No font is selected here, so every figure comes from the font a new context starts with.
TEST(GdiTextTest, ExtentsAddUpAndTheSystemFontIsTheDefault) {
  Canvas canvas(10, 10);
  SIZE whole{}, a{}, b{};
  ASSERT_TRUE(GetTextExtentPoint32A(canvas.dc, "WWii", 4, &whole));
  GetTextExtentPoint32A(canvas.dc, "WW", 2, &a);
  GetTextExtentPoint32A(canvas.dc, "ii", 2, &b);
  // This holds only while no kerning is applied between the "W" and the "i".
  EXPECT_EQ(whole.cx, a.cx + b.cx);
  EXPECT_GT(a.cx, b.cx);
  EXPECT_EQ(whole.cy, 16);  // the system font's cell
  TEXTMETRICA tm{};
  GetTextMetricsA(canvas.dc, &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  SIZE none{};
  EXPECT_TRUE(GetTextExtentPoint32A(canvas.dc, "", 0, &none));
  EXPECT_EQ(none.cx, 0);
}

TEST(GdiTextTest, OpaqueTextFillsItsCellAndTransparentTextOnlyInks) {
  HFONT font = uiFont(-12);
  for (int mode : {OPAQUE, TRANSPARENT}) {
    // Canvas green, paper yellow and ink blue are all different, so each can be counted alone. The
    // canvas is new for each mode, or paper from the opaque pass would still be there in the
    // transparent one.
    Canvas canvas(60, 20, RGB(0, 128, 0));
    SelectObject(canvas.dc, font);
    SetBkMode(canvas.dc, mode);
    SetBkColor(canvas.dc, RGB(255, 255, 0));
    SetTextColor(canvas.dc, RGB(0, 0, 255));
    SIZE size{};
    GetTextExtentPoint32A(canvas.dc, "Ok", 2, &size);
    TextOutA(canvas.dc, 5, 2, "Ok", 2);
    Image image = canvas.image();
    RECT cell{5, 2, 5 + size.cx, 2 + size.cy};
    int ink = gditest::countColour(image, 0x0000FF, cell);
    int paper = gditest::countColour(image, 0xFFFF00, cell);
    EXPECT_GT(ink, 0);
    // In opaque mode every pixel of the cell is either ink or paper: a cell of 15 by 13 has 195
    // pixels, so 40 of ink leave 155 of paper. A single blended edge pixel would break the sum.
    EXPECT_EQ(paper, mode == OPAQUE ? size.cx * size.cy - ink : 0);
    EXPECT_EQ(gditest::countColour(image, 0x0000FF, RECT{0, 0, 60, 20}), ink);  // nothing outside
    SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  }
  DeleteObject(font);
}

TEST(GdiTextTest, WordBreakKeepsLinesWithinTheWidthAndLongWordsWhole) {
  HFONT font = uiFont(-12);
  Canvas canvas(10, 10);
  SelectObject(canvas.dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(canvas.dc, &tm);
  const char* text = "the quick brown fox jumps over the lazy dog";
  // With DT_CALCRECT nothing is drawn and the rectangle is updated instead. As its top is 0, the
  // new bottom equals the height returned.
  RECT r{0, 0, 60, 0};
  int height = DrawTextA(canvas.dc, text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(height, r.bottom);
  EXPECT_EQ(height % tm.tmHeight, 0);
  EXPECT_GE(height / tm.tmHeight, 3);
  EXPECT_LE(r.right, 60);
  RECT one{0, 0, 1000, 0};
  EXPECT_EQ(DrawTextA(canvas.dc, text, -1, &one, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight);
  SIZE whole{};
  GetTextExtentPoint32A(canvas.dc, text, static_cast<int>(std::strlen(text)), &whole);
  EXPECT_EQ(one.right, whole.cx);
  // A word wider than the box is not split: the measured rectangle grows from 5 pixels to the
  // word's width and stays one line high.
  RECT narrow{0, 0, 5, 0};
  DrawTextA(canvas.dc, "unbreakable", -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
  SIZE word{};
  GetTextExtentPoint32A(canvas.dc, "unbreakable", 11, &word);
  EXPECT_EQ(narrow.right, word.cx);
  EXPECT_EQ(narrow.bottom, tm.tmHeight);
  RECT lines{0, 0, 1000, 0};
  // The pair "\r\n" counts as one break, so the text has three lines, not four.
  EXPECT_EQ(DrawTextA(canvas.dc, "one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
  RECT prefixed{0, 0, 1000, 0}, plain{0, 0, 1000, 0};
  DrawTextA(canvas.dc, "&Open", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
  DrawTextA(canvas.dc, "Open", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(prefixed.right, plain.right);
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(GdiTextTest, DrawTextAlignsWrapsUnderlinesAndClips) {
  HFONT font = uiFont(-11);
  Canvas canvas(120, 96);
  SelectObject(canvas.dc, font);
  SetBkMode(canvas.dc, TRANSPARENT);
  HBRUSH frame = CreateSolidBrush(RGB(192, 192, 192));
  RECT boxes[4] = {{2, 2, 58, 46}, {62, 2, 118, 46}, {2, 50, 58, 94}, {62, 50, 118, 94}};
  for (const RECT& box : boxes) FrameRect(canvas.dc, &box, frame);
  // DrawTextA takes a modifiable rectangle, so it gets copies and boxes[3] stays reliable for the
  // count below.
  RECT a = boxes[0], b = boxes[1], c = boxes[2], d = boxes[3];
  DrawTextA(canvas.dc, "Left text wraps here", -1, &a, DT_WORDBREAK | DT_LEFT);
  DrawTextA(canvas.dc, "Centred words wrap too", -1, &b, DT_WORDBREAK | DT_CENTER);
  DrawTextA(canvas.dc, "&Right", -1, &c, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  // This colour is used for the last text only, which lets its pixels be told from the black text
  // and grey frames.
  SetTextColor(canvas.dc, RGB(0, 0, 160));
  DrawTextA(canvas.dc, "Clipped by the box", -1, &d, DT_SINGLELINE);
  Image drawn = canvas.image();
  RECT beyond{118, 50, 120, 94};
  EXPECT_EQ(gditest::countColour(drawn, 0x0000A0, beyond), 0);  // clipped at the box
  EXPECT_GT(gditest::countColour(drawn, 0x0000A0, boxes[3]), 0);
  gditest::expectMatchesFixture(drawn, "drawtext.png");
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(frame);
  DeleteObject(font);
}

// The LPARAM carries the address of the caller's string. Returning 1 keeps the enumeration going,
// and the last value returned becomes the result of EnumFontFamiliesA.
int countFamilies(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
  auto* names = reinterpret_cast<std::string*>(data);
  *names += std::string(font->lfFaceName) + ";";
  return 1;
}

TEST(GdiTextTest, TheBuiltInFamiliesAreEnumerated) {
  std::string names;
  EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, countFamilies, reinterpret_cast<LPARAM>(&names)),
            1);
  // The separator is part of the search, so a longer name that merely begins with the wanted one
  // doesn't match.
  EXPECT_NE(names.find(std::string(gdiUiFaceName) + ";"), std::string::npos);
  EXPECT_NE(names.find("System;"), std::string::npos);
  names.clear();
  // A family name is matched without regard to case, and the exact comparison also proves that it
  // is reported once.
  EnumFontFamiliesA(nullptr, "system", countFamilies, reinterpret_cast<LPARAM>(&names));
  EXPECT_EQ(names, "System;");
}

}  // namespace

// Dialogs from templates: dialog units, fonts, WM_INITDIALOG, the procedure's answers, default
// buttons, WM_CLOSE, failures and item helpers.
#include <cstring>

#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

// The base units the dialog manager must find for a font, measured here independently.
void baseUnitsOf(HFONT font, int* x, int* y) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A null font stands for the system font, as for a dialog whose template names none.
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  SIZE size;
  // The average width of these 52 letters is rounded to the nearest pixel by dividing by 26,
  // adding one and halving. A total of 338 gives 13, then 14 / 2 = 7, where the plain average
  // would be 6.5.
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32A(dc, letters, 52, &size);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  *x = static_cast<int>((size.cx / 26 + 1) / 2);
  *y = static_cast<int>(tm.tmHeight);
  // The previous font goes back before the context is deleted, so the measured font is no longer
  // selected anywhere here and its owner may delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
}

// Adds half the divisor before dividing, so halves round up: 7 units at a base of 6 give (42 + 2)
// / 4 = 11 for 10.5. This holds for values that are not negative, which is all the tests pass.
int rounded(int v, int mul, int div) {
  return (v * mul + div / 2) / div;
}

// Only the top left corner is converted to the parent's client coordinates; the size is the same
// in both systems and is added back.
RECT childRect(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  POINT p{r.left, r.top};
  ScreenToClient(GetParent(control), &p);
  return {p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
}

}  // namespace

TEST_F(DialogTest, DialogUnitsFollowTheTemplateFont) {
  // The second control's numbers are not multiples of 4 or 8, so its position and size can show
  // rounding errors that the rounder numbers of the first might hide.
  DialogTemplateView t = makeTemplate(
      {{kButton, 10, "OK", 10, 20, 50, 14, WS_VISIBLE}, {kEdit, 11, "", 7, 41, 33, 9, WS_VISIBLE}});
  HWND dialog = modeless(t);
  ASSERT_NE(dialog, nullptr);
  auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTA lf;
  ASSERT_GT(GetObjectA(font, sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfHeight, -11);  // 8 points at 96 pixels an inch
  EXPECT_STREQ(lf.lfFaceName, gdiUiFaceName);
  int bx, by;
  baseUnitsOf(font, &bx, &by);
  // One base unit is 4 horizontal or 8 vertical dialog units, so mapping this rectangle returns
  // the base units themselves.
  RECT unit{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dialog, &unit));
  EXPECT_EQ(unit.right, bx);
  EXPECT_EQ(unit.bottom, by);
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, rounded(200, bx, 4));
  EXPECT_EQ(client.bottom, rounded(120, by, 8));
  const struct { int id, x, y, cx, cy; } expected[] = {{10, 10, 20, 50, 14}, {11, 7, 41, 33, 9}};
  for (const auto& e : expected) {
    RECT r = childRect(GetDlgItem(dialog, e.id));
    EXPECT_EQ(r.left, rounded(e.x, bx, 4)) << e.id;
    EXPECT_EQ(r.top, rounded(e.y, by, 8)) << e.id;
    // Position and size are rounded separately. With a base of 6, left 7 becomes 11 and width 33
    // becomes 50, so the right edge is 61, while rounding the edge 40 directly would give 60.
    EXPECT_EQ(r.right - r.left, rounded(e.cx, bx, 4)) << e.id;
    EXPECT_EQ(r.bottom - r.top, rounded(e.cy, by, 8)) << e.id;
    std::vector<wintest::Recorded> fonts = recordsOf(GetDlgItem(dialog, e.id), WM_SETFONT);
    ASSERT_EQ(fonts.size(), 1u) << e.id;
    EXPECT_EQ(fonts[0].wParam, reinterpret_cast<WPARAM>(font));
  }
}

TEST_F(DialogTest, WithoutAFontTheSystemFontsUnitsAndNoSetFont) {
  // The final 0 is the point size and leaves the template without a font.
  DialogTemplateView t = makeTemplate({{kButton, 10, "OK", 0, 0, 40, 16, WS_VISIBLE}}, 0, 0);
  HWND dialog = modeless(t);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessageA(dialog, WM_GETFONT, 0, 0), 0);
  int bx, by;
  baseUnitsOf(nullptr, &bx, &by);
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(bx, by));
  RECT r{0, 0, 40, 16};
  MapDialogRect(dialog, &r);
  EXPECT_EQ(r.right, rounded(40, bx, 4));
  EXPECT_EQ(r.bottom, rounded(16, by, 8));
  EXPECT_TRUE(recordsOf(GetDlgItem(dialog, 10), WM_SETFONT).empty());
}

TEST_F(DialogTest, InitDialogCarriesTheParameterAndTheFirstTabStop) {
  DialogTemplateView t =
      makeTemplate({{kLabel, 9, "&Name", 5, 5, 40, 9, WS_VISIBLE},
                    {kEdit, 10, "", 50, 5, 60, 12, WS_VISIBLE | WS_TABSTOP},
                    {kButton, 11, "OK", 50, 30, 50, 14, WS_VISIBLE | WS_TABSTOP}},
                   WS_POPUP | WS_CAPTION);
  HWND dialog = modeless(t, 0x5151);
  ASSERT_NE(dialog, nullptr);
  std::vector<wintest::Recorded> init = dialogMessages(dialog, WM_INITDIALOG);
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].lParam, 0x5151);
  // The label comes first in the template but is no tab stop, so the edit control is the one
  // passed.
  EXPECT_EQ(init[0].wParam, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 10)));
  EXPECT_EQ(GetFocus(), nullptr);  // the procedure answered FALSE and the dialog stays hidden
}

TEST_F(DialogTest, InitDialogTrueFocusesTheFirstTabStopFalseLeavesTheProceduresChoice) {
  DialogTemplateView t = makeTemplate({{kEdit, 10, "", 5, 5, 60, 12, WS_VISIBLE | WS_TABSTOP},
                                       {kButton, 11, "OK", 5, 30, 50, 14, WS_VISIBLE | WS_TABSTOP}},
                                      WS_POPUP | WS_CAPTION);
  // The comparison gives TRUE for WM_INITDIALOG alone and leaves every other message unhandled.
  onDialog([](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; });
  HWND first = modeless(t);
  EXPECT_EQ(GetFocus(), GetDlgItem(first, 10));
  ASSERT_FALSE(recordsOf(GetDlgItem(first, 10), 0x00B1).empty());  // EM_SETSEL on the edit
  // The procedure is replaced before the second dialog is created, because WM_INITDIALOG is
  // handled inside the creation call.
  onDialog([](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m != WM_INITDIALOG) return FALSE;
    // Returning FALSE afterwards keeps this choice; TRUE would let the dialog manager move the
    // focus to the first tab stop, control 10.
    SetFocus(GetDlgItem(d, 11));
    return FALSE;
  });
  HWND second = modeless(t);
  EXPECT_EQ(GetFocus(), GetDlgItem(second, 11));
}

TEST_F(DialogTest, TheProceduresResultComesFromDwlpMsgResult) {
  constexpr UINT kAsk = WM_USER + 40;
  DialogTemplateView t = makeTemplate({});
  HBRUSH brush = GetSysColorBrush(COLOR_HIGHLIGHT);
  onDialog([brush](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
    if (m == kAsk && w == 1) {
      SetWindowLongPtrA(d, DWLP_MSGRESULT, 1234);
      return TRUE;
    }
    if (m == kAsk && w == 2) return 77;  // handled, but DWLP_MSGRESULT left at 0
    if (m == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(brush);  // answered directly
    return FALSE;
  });
  HWND dialog = modeless(t);
  EXPECT_EQ(SendMessageA(dialog, kAsk, 1, 0), 1234);
  // The 77 only says that the message was handled and is not the result. The 1234 of the question
  // before must not show up either, so the stored result has to start from 0 for each message.
  EXPECT_EQ(SendMessageA(dialog, kAsk, 2, 0), 0);
  EXPECT_EQ(SendMessageA(dialog, kAsk, 3, 0), 0);
  EXPECT_EQ(SendMessageA(dialog, WM_CTLCOLORDLG, 0, 0), reinterpret_cast<LRESULT>(brush));
}

TEST_F(DialogTest, DefaultButtonFromTheTemplateAndDmSetDefId) {
  // The 1 in the second button's style marks it as the default push button, which is where the
  // first DM_GETDEFID answer of 21 comes from.
  DialogTemplateView t =
      makeTemplate({{kButton, 20, "One", 5, 5, 40, 14, WS_VISIBLE | WS_TABSTOP},
                    {kButton, 21, "Two", 50, 5, 40, 14, WS_VISIBLE | WS_TABSTOP | 1}});
  HWND dialog = modeless(t);
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(21, DC_HASDEFID));
  // Focus on the buttons: the default look follows the focus and comes back with DM_SETDEFID.
  SetFocus(GetDlgItem(dialog, 21));
  EXPECT_TRUE(SendMessageA(dialog, DM_SETDEFID, 20, 0));
  EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(20, DC_HASDEFID));
  SetFocus(nullptr);
  SendMessageA(dialog, DM_SETDEFID, 20, 0);
  // The low four bits hold the kind of button: 1 for the default look and 0 for a plain one. Both
  // are checked, so that moving the default also takes the look away from the old button.
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 20), GWL_STYLE) & 0xF, 1);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 21), GWL_STYLE) & 0xF, 0);
  // With no default button in the template the whole answer is 0, without the DC_HASDEFID flag in
  // the high word.
  HWND none = modeless(makeTemplate({{kButton, 20, "One", 5, 5, 40, 14, WS_VISIBLE}}));
  EXPECT_EQ(SendMessageA(none, DM_GETDEFID, 0, 0), 0);
}

TEST_F(DialogTest, CloseBecomesCancelUnlessCancelIsDisabled) {
  DialogTemplateView t = makeTemplate({{kButton, IDCANCEL, "Cancel", 5, 5, 40, 14, WS_VISIBLE}});
  HWND dialog = modeless(t);
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  // The messages are pumped before looking, so the cancel command is found even if it was posted
  // and not sent.
  pump();
  EXPECT_EQ(commandsOf(dialog), std::vector<int>{IDCANCEL});
  EXPECT_TRUE(IsWindow(dialog));  // the procedure decides: it did not end the dialog
  clearLog();
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
  // The count is taken just before the second close, so earlier beeps do not matter and exactly
  // one more is expected.
  int beeps = platform::messageBeepCount();
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  pump();
  EXPECT_TRUE(commandsOf(dialog).empty());
  EXPECT_EQ(platform::messageBeepCount(), beeps + 1);
}

TEST_F(DialogTest, AControlOfAnUnknownClassFailsTheDialogUnlessNoFailCreate) {
  // The valid button comes first, so creation fails with one control already made and the clean-up
  // has something to remove.
  std::vector<Control> controls{{kButton, 10, "OK", 5, 5, 40, 14, WS_VISIBLE},
                                {"QzNoSuchClass", 11, "", 5, 25, 40, 14, WS_VISIBLE}};
  DialogTemplateView t = makeTemplate(controls);
  EXPECT_EQ(modeless(t), nullptr);
  EXPECT_EQ(FindWindowA(kDialogClassName, "Test"), nullptr);  // nothing left behind
  t.style |= DS_NOFAILCREATE;
  HWND dialog = modeless(t);
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(GetDlgItem(dialog, 10), nullptr);
  // With the flag the unknown control is skipped and the rest of the dialog is kept.
  EXPECT_EQ(GetDlgItem(dialog, 11), nullptr);
}

TEST_F(DialogTest, ItemTextsAndNumbers) {
  DialogTemplateView t = makeTemplate({{kEdit, 10, "start", 5, 5, 60, 12, WS_VISIBLE}});
  HWND dialog = modeless(t);
  char text[16];
  EXPECT_EQ(GetDlgItemTextA(dialog, 10, text, sizeof text), 5u);
  EXPECT_STREQ(text, "start");
  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, 10)), 10);
  EXPECT_EQ(GetDlgItem(dialog, 99), nullptr);
  EXPECT_FALSE(SetDlgItemTextA(dialog, 99, "x"));
  // The cases cover both ends of the number range: 4294967295 is the largest unsigned 32-bit value
  // and one more fails, while 2147483648 is one too many for a signed result. Spaces around a
  // number are accepted, but trailing letters, an empty text or a minus sign in an unsigned
  // reading are not.
  const struct {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  } cases[] = {{"42", FALSE, TRUE, 42},
               {"  -17 ", TRUE, TRUE, static_cast<UINT>(-17)},
               {"-17", FALSE, FALSE, 0},
               {"12a", TRUE, FALSE, 0},
               {"", TRUE, FALSE, 0},
               {"4294967295", FALSE, TRUE, 4294967295u},
               {"4294967296", FALSE, FALSE, 0},
               {"2147483648", TRUE, FALSE, 0}};
  for (const auto& c : cases) {
    SetDlgItemTextA(dialog, 10, c.text);
    // 2 is neither TRUE nor FALSE, so the check below also shows that the call wrote the flag.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, 10, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // The signed flag decides how the bits are printed: -5 here, where an unsigned reading would
  // give 4294967291.
  SetDlgItemInt(dialog, 10, static_cast<UINT>(-5), TRUE);
  GetDlgItemTextA(dialog, 10, text, sizeof text);
  EXPECT_STREQ(text, "-5");
  EXPECT_EQ(SendDlgItemMessageA(dialog, 10, WM_GETTEXTLENGTH, 0, 0), 2);
}

TEST_F(DialogTest, TheDialogErasesInTheButtonFaceColour) {
  HWND dialog = modeless(makeTemplate({}));
  UpdateWindow(dialog);
  RECT wr;
  GetWindowRect(dialog, &wr);
  // The point is chosen in client coordinates and taken through the screen to window coordinates,
  // because pixelAt counts from the window's corner, outside the caption and border.
  POINT inside{20, 20};
  ClientToScreen(dialog, &inside);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Swaps red and blue to match the display's pixel order: a COLORREF of 0x332211 becomes
  // 0x112233.
  std::uint32_t expected = (static_cast<std::uint32_t>(GetRValue(face)) << 16) |
                           (static_cast<std::uint32_t>(GetGValue(face)) << 8) | GetBValue(face);
  EXPECT_EQ(wintest::pixelAt(dialog, inside.x - wr.left, inside.y - wr.top), expected);
}

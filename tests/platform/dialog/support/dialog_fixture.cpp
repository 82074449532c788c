// The dialog tests' fixture: stand-in controls, the scripted dialog procedure, the pump.
#include "dialog_fixture.h"

#include <algorithm>
#include <map>

#include "platform/controls.h"

namespace dlgtest {

namespace {

constexpr UINT kBmGetCheck = 0x00F0, kBmSetCheck = 0x00F1, kBmSetStyle = 0x00F4, kBmClick = 0x00F5;
constexpr UINT kLbAddString = 0x0180, kLbResetContent = 0x0184, kLbSetCurSel = 0x0186,
               kLbGetCurSel = 0x0188, kLbGetText = 0x0189, kLbGetTextLen = 0x018A,
               kLbGetCount = 0x018B;
constexpr DWORD kLbsSort = 0x0002;

// A selected value of -1 means no selection, the same value as LB_ERR.
struct ListData {
  std::vector<std::string> items;
  int selected = -1;
};

std::map<HWND, ListData>& lists() {
  static std::map<HWND, ListData> l;
  return l;
}

// Looking up a window without an entry creates one with 0, which is BST_UNCHECKED.
std::map<HWND, int>& checks() {
  static std::map<HWND, int> c;
  return c;
}

// One handler serves every dialog that uses scriptedProc; it tells them apart by the window it is
// given.
DialogHandler& handler() {
  static DialogHandler h;
  return h;
}

// Sent, not posted, so the parent has handled the command when this returns. Id 5 with code 0
// (BN_CLICKED) arrives as wParam 5, with the control's handle in lParam.
void notifyParent(HWND control, WORD code) {
  SendMessageA(GetParent(control), WM_COMMAND,
               MAKEWPARAM(GetWindowLongPtrA(control, GWLP_ID), code),
               reinterpret_cast<LPARAM>(control));
}

void paintButton(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNTEXT));
  // The low four style bits are the button's type, and 1 is BS_DEFPUSHBUTTON, shown by a second
  // frame one pixel further in.
  if ((GetWindowLongA(window, GWL_STYLE) & 0xF) == 1) {
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FrameRect(dc, &inner, GetSysColorBrush(COLOR_BTNTEXT));
  }
  char text[64];
  GetWindowTextA(window, text, sizeof text);
  // The font is the one WM_SETFONT stored. Without one the handle is null, nothing is selected and
  // there is nothing to put back.
  HGDIOBJ font =
      SelectObject(dc, reinterpret_cast<HFONT>(GetWindowLongPtrA(window, GWLP_USERDATA)));
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  if (font) SelectObject(dc, font);
  EndPaint(window, &ps);
}

LRESULT listMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The lookup makes an empty entry at a list's first message.
  ListData& d = lists()[window];
  switch (message) {
    case kLbResetContent:
      d = {};
      return 0;
    case kLbAddString: {
      std::string s = reinterpret_cast<const char*>(lParam);
      auto at = d.items.end();
      // upper_bound puts a string after its equals and compares bytes, so "B" sorts before "a".
      // Adding "b" to {"a", "c"} inserts at 1, and that index is the answer.
      if (GetWindowLongA(window, GWL_STYLE) & kLbsSort)
        at = std::upper_bound(d.items.begin(), d.items.end(), s);
      return d.items.insert(at, s) - d.items.begin();
    }
    case kLbGetCount:
      return static_cast<LRESULT>(d.items.size());
    case kLbSetCurSel:
      // Stored without a range check, so an index of -1 clears the selection.
      d.selected = static_cast<int>(wParam);
      return 0;
    case kLbGetCurSel:
      return d.selected;
    case kLbGetTextLen:
    case kLbGetText: {
      // wParam is unsigned, so an index of -1 is rejected here too, as a very large number. The
      // answer -1 is LB_ERR.
      if (wParam >= d.items.size()) return -1;
      const std::string& s = d.items[wParam];
      // Copies the terminator but does not count it: "abc" writes 4 bytes and answers 3. The
      // caller's buffer must have room for both.
      if (message == kLbGetText)
        std::copy(s.c_str(), s.c_str() + s.size() + 1, reinterpret_cast<char*>(lParam));
      return static_cast<LRESULT>(s.size());
    }
    case WM_NCDESTROY:
      // Drops the entry so that a later window with the same handle value starts empty. The
      // reference d is dead from here on.
      lists().erase(window);
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT standInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  wintest::messageLog().push_back({window, message, wParam, lParam});
  char cls[32];
  GetClassNameA(window, cls, sizeof cls);
  std::string kind = cls;
  DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  bool button = kind == kButton;
  switch (message) {
    // These codes are how the dialog manager learns what a control is. The two push-button codes
    // let it find the default button and move that role, and DLGC_WANTTAB is all that sets
    // kTabEdit apart from kEdit.
    case WM_GETDLGCODE:
      if (button)
        return DLGC_BUTTON | ((style & 0xF) == 1 ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      if (kind == kRadio) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (kind == kEdit) return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      if (kind == kTabEdit) return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | DLGC_WANTTAB;
      if (kind == kLabel) return DLGC_STATIC;
      if (kind == kList) return DLGC_WANTARROWS | DLGC_WANTCHARS;
      return 0;
    case WM_SETFONT:
      SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrA(window, GWLP_USERDATA);
    case kBmSetStyle:
      // Replaces just the type bits: style 0x50010000 with wParam 1 becomes 0x50010001, and
      // WM_GETDLGCODE then reports a default button.
      SetWindowLongA(window, GWL_STYLE, static_cast<LONG>((style & ~0xFu) | (wParam & 0xF)));
      return 0;
    case kBmSetCheck:
      checks()[window] = static_cast<int>(wParam);
      return 0;
    case kBmGetCheck:
      return checks()[window];
    case kBmClick:
    case WM_LBUTTONUP:
      // The check is set before the parent is told, so a handler that asks for the state during
      // WM_COMMAND sees the new one.
      if (kind == kRadio) SendMessageA(window, kBmSetCheck, BST_CHECKED, 0);
      if (button || kind == kRadio) notifyParent(window, 0);
      return 0;
    case WM_PAINT:
      if (button) {
        paintButton(window);
        return 0;
      }
      break;
    default:
      break;
  }
  if (kind == kList) return listMessage(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

bool registerOne(const char* name) {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = standInProc;
  wc.hInstance = wintest::testInstance();
  // A class background can be a colour index plus 1; the 1 keeps index 0 apart from a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

void registerControls() {
  // SetUp calls this for every test, but the classes outlive a test, so they are registered once
  // per process.
  static bool done = false;
  if (done) return;
  done = true;
  for (const char* name : {kButton, kRadio, kEdit, kTabEdit, kLabel, kList}) registerOne(name);
  controlsRegisterClasses();
}

std::vector<std::string> listItems(HWND list) {
  return lists()[list].items;
}

void listSelect(HWND list, int index) {
  lists()[list].selected = index;
}

INT_PTR scriptedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  wintest::messageLog().push_back({dialog, message, wParam, lParam});
  // Calls a copy, so a handler may replace itself through onDialog while it runs. Values it
  // captured by copy start afresh with each message; state that must last has to be captured by
  // reference.
  DialogHandler h = handler();
  return h ? h(dialog, message, wParam, lParam) : FALSE;
}

DialogTemplateView makeTemplate(const std::vector<Control>& controls, DWORD style, int pointSize,
                                const char* caption) {
  DialogTemplateView t{};
  t.style = style ? style : WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  if (pointSize) t.style |= DS_SETFONT;
  t.cx = 200;
  t.cy = 120;
  t.pointSize = static_cast<uint16_t>(pointSize);
  t.caption = caption;
  t.fontFace = pointSize ? gdiUiFaceName : "";
  t.className = "";
  for (const Control& c : controls) {
    // WS_CHILD is added here, but WS_VISIBLE is not: a control that should show must bring it in
    // its own style.
    t.controls.push_back({c.style | WS_CHILD, 0, static_cast<int16_t>(c.x),
                          static_cast<int16_t>(c.y), static_cast<int16_t>(c.cx),
                          static_cast<int16_t>(c.cy), static_cast<uint16_t>(c.id), c.cls, c.text});
  }
  return t;
}

void DialogTest::SetUp() {
  WindowTest::SetUp();
  registerControls();
  handler() = nullptr;
}

void DialogTest::TearDown() {
  // Cleared before the base class cleans up, so that messages sent during that work no longer
  // reach a lambda whose captured locals are gone.
  handler() = nullptr;
  WindowTest::TearDown();
}

void DialogTest::onDialog(DialogHandler h) {
  handler() = std::move(h);
}

HWND DialogTest::modeless(const DialogTemplateView& t, LPARAM param, HWND owner) {
  return CreateDialogIndirectParamA(wintest::testInstance(), &t, owner, scriptedProc, param);
}

void DialogTest::pumpDialog(HWND dialog) {
  MSG msg;
  // The limit ends the pump even if handling one message keeps posting another. WM_QUIT is
  // dropped, not obeyed, so messages behind it are still handled.
  for (int n = 0; n < 100000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    if (msg.message == WM_QUIT) continue;
    // Asked anew for each message, because the one before may have destroyed the dialog.
    if (IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

std::vector<wintest::Recorded> DialogTest::dialogMessages(HWND dialog, UINT message) const {
  return recordsOf(dialog, message);
}

std::vector<int> DialogTest::commandsOf(HWND dialog) const {
  std::vector<int> out;
  for (const wintest::Recorded& r : recordsOf(dialog, WM_COMMAND)) out.push_back(LOWORD(r.wParam));
  return out;
}

void DialogTest::pressWith(UINT modifier, UINT key) {
  // The modifier is held while the key is typed and let go afterwards, so later keys are plain
  // again.
  platform::displayKey(modifier, true);
  platform::displayType(key);
  platform::displayKey(modifier, false);
}

}  // namespace dlgtest

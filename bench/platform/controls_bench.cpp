// Speed of the controls on the headless display: a window laid out like the main window (two
// panes of owner-drawn combo boxes and directory lists, file lists, labels, a frame) created with
// 500 file entries and painted; one owner-drawn row repainted; a selection step between rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/window.h"

namespace {

// Times window creation, filling and painting with four benchmarks that drive the controls through
// ordinary window messages. Each benchmark calls setup before it creates a window, because the
// parent class and the display choice come from there. Three of them build their window with
// buildMainWindow, which walks the kControls table, fills the controls by id and forces a paint;
// the fourth times a single list box under a bare parent. Rows of owner-drawn controls come back
// to ownerProc as draw requests, so its cost is part of the measured time.
HINSTANCE instance() {
  return reinterpret_cast<HINSTANCE>(std::uintptr_t{0xBE7C0000});
}

// The owner of the owner-drawn controls: answers the row height and draws a row as the browser
// does (background by selection, a small picture, the text).
LRESULT ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    // A row of 16 pixels leaves the 14 pixel high picture drawn below a margin of one pixel above
    // and below.
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
    return TRUE;
  }
  if (message != WM_DRAWITEM) return DefWindowProcA(window, message, wParam, lParam);
  auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // itemID is unsigned, so the -1 that stands for "no item" shows up as negative after the cast. A
  // request that carries just ODA_FOCUS is answered without drawing.
  if (static_cast<int>(d->itemID) < 0 || !(d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
    return TRUE;
  bool selected = d->itemState & ODS_SELECTED;
  // The fill has to come first: it wipes the old text and selection colour, and the text is later
  // drawn with a transparent background.
  FillRect(d->hDC, &d->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // For a row with left 0 and top 48 the picture spans x 4 to 20 and y 49 to 63; the text at x 24
  // then leaves a gap of 4 pixels.
  RECT picture{d->rcItem.left + 4, d->rcItem.top + 1, d->rcItem.left + 20, d->rcItem.top + 15};
  FillRect(d->hDC, &picture, GetSysColorBrush(COLOR_3DSHADOW));
  // The get-text messages carry no buffer size, so a string in an owner-drawn control must fit in
  // 63 characters plus the terminator. The longest one added here, "c:  system", has 10.
  char text[64] = {};
  // Combo boxes and list boxes use different message numbers for the same question, so the control
  // type picks one.
  UINT textMessage = d->CtlType == ODT_COMBOBOX ? UINT{CB_GETLBTEXT} : UINT{LB_GETTEXT};
  SendMessageA(d->hwndItem, textMessage, d->itemID, reinterpret_cast<LPARAM>(text));
  SetBkMode(d->hDC, TRANSPARENT);
  SetTextColor(d->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  TextOutA(d->hDC, d->rcItem.left + 24, d->rcItem.top, text, static_cast<int>(std::strlen(text)));
  return TRUE;
}

// The benchmark library may call a benchmark function several times while it settles on an
// iteration count, so the static flag keeps the classes from being registered again.
void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  // Set ahead of the platform calls below; the final 1 replaces a value already in the
  // environment.
  setenv("QZ_DISPLAY", "headless", 1);
  controlsRegisterClasses();
  WNDCLASSA wc{};
  wc.lpfnWndProc = ownerProc;
  wc.hInstance = instance();
  wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
  wc.lpszClassName = "QzBenchMain";
  RegisterClassA(&wc);
}

// The font is created on the first call and shared by all controls afterwards, so later iterations
// do not time font creation.
HFONT uiFont() {
  static HFONT font = [] {
    LOGFONTA lf{};
    // A negative height asks for a character height of 11 pixels instead of a cell height.
    lf.lfHeight = -11;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", gdiUiFaceName);
    return CreateFontIndirectA(&lf);
  }();
  return font;
}

// The rectangle holds edges, not a size: {16, 48, 332, 66} becomes a control 316 wide and 18 high.
// An id of -1 is shared by several labels, so it cannot be used to look one up.
struct Spec {
  const char* cls;
  int id;
  DWORD style;
  RECT r;  // pixels
};

// Template 6300 at two pixels per dialog unit across and about two down.
const Spec kControls[] = {
    {"Static", -1, SS_LEFT, {16, 48, 332, 66}},
    {"Static", 15311, SS_LEFTNOWORDWRAP | SS_NOPREFIX, {16, 68, 332, 86}},
    {"ComboBox",
     15323,
     DWORD{WS_VSCROLL} | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
     {16, 92, 332, 272}},
    {"ListBox",
     15325,
     DWORD{WS_VSCROLL} | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
         LBS_NOINTEGRALHEIGHT,
     {16, 124, 332, 252}},
    {"Static", -1, SS_LEFT, {16, 268, 120, 286}},
    {"ComboBox", 15316, DWORD{WS_VSCROLL} | CBS_DROPDOWNLIST, {124, 264, 332, 344}},
    {"ListBox",
     15308,
     DWORD{WS_VSCROLL} | WS_BORDER | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS | LBS_EXTENDEDSEL |
         LBS_NOINTEGRALHEIGHT,
     {16, 296, 332, 456}},
    {"Static", 15330, SS_GRAYFRAME, {338, 48, 342, 456}},
    {"Static", -1, SS_LEFT, {348, 48, 664, 66}},
    {"Static", 15310, SS_LEFTNOWORDWRAP | SS_NOPREFIX, {348, 68, 664, 86}},
    {"ComboBox",
     15324,
     DWORD{WS_VSCROLL} | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
     {348, 92, 664, 272}},
    {"ListBox",
     15326,
     DWORD{WS_VSCROLL} | WS_BORDER | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
         LBS_NOINTEGRALHEIGHT,
     {348, 124, 664, 252}},
    {"Static", -1, SS_LEFT, {348, 268, 664, 286}},
    {"ListBox",
     15309,
     DWORD{WS_VSCROLL} | WS_BORDER | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS | LBS_EXTENDEDSEL |
         LBS_NOINTEGRALHEIGHT,
     {348, 296, 664, 456}},
};

void add(HWND control, UINT message, const std::string& text) {
  SendMessageA(control, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Fills a list as the file listing does: redraw off, the entries, redraw on and a repaint.
void fillList(HWND list, int count, const char* format) {
  // With redraw off, 500 insertions do not each ask for a repaint.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  char name[32];
  for (int i = 0; i < count; ++i) {
    // The zero padding makes alphabetical order equal numeric order (font0002 before font0010), so
    // in a sorted list each new name belongs at the end.
    std::snprintf(name, sizeof name, format, i);
    add(list, LB_ADDSTRING, name);
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // This marks the list as dirty; the pixels are drawn when the caller forces the update.
  InvalidateRect(list, nullptr, TRUE);
}

// Looks at direct children and returns the first match, or null when no child has the id.
HWND child(HWND parent, int id) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongPtrA(c, GWLP_ID) == id) return c;
  return nullptr;
}

// Creates the window and its controls, fills them (entries in the source file list, a few in
// the others) and paints everything.
HWND buildMainWindow(int entries) {
  HWND main = CreateWindowExA(0, "QzBenchMain", "Glyphdesk",
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 680, 500,
                              nullptr, nullptr, instance(), nullptr);
  for (const Spec& s : kControls) {
    // For a child window the menu argument carries the control id, which child() reads back
    // through GWLP_ID.
    HWND c = CreateWindowExA(0, s.cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | s.style, s.r.left,
                             s.r.top, s.r.right - s.r.left, s.r.bottom - s.r.top, main,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(s.id)), instance(),
                             nullptr);
    // FALSE skips an immediate redraw, as the whole window is painted at the end.
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont()), FALSE);
  }
  // Created without WS_VISIBLE and left empty, so it adds to the creation cost but not to the
  // painting; it is destroyed along with its parent.
  HWND scratch =
      CreateWindowExA(0, "ListBox", "", DWORD{WS_CHILD} | LBS_SORT | LBS_HASSTRINGS, 0, 0, 20, 20,
                      main, reinterpret_cast<HMENU>(std::intptr_t{15327}), instance(), nullptr);
  (void)scratch;
  SetWindowTextA(child(main, 15311), "/usr/share/fonts/X11/misc");
  SetWindowTextA(child(main, 15310), "/home/user/fonts");
  for (int id : {15323, 15324}) {
    HWND drives = child(main, id);
    add(drives, CB_ADDSTRING, "c:  system");
    add(drives, CB_ADDSTRING, "d:  data");
    // Adding strings selects nothing, so index 0 gives the closed box a text to paint.
    SendMessageA(drives, CB_SETCURSEL, 0, 0);
  }
  // The benchmarks below use rows 2 and 3 of the left list. At 16 pixels a row they end at y 64,
  // well inside a list 128 pixels high, so they are visible without scrolling.
  for (int id : {15325, 15326}) fillList(child(main, id), 8, "folder%02d");
  HWND types = child(main, 15316);
  add(types, CB_ADDSTRING, "BDF (*.bdf)");
  add(types, CB_ADDSTRING, "PCF (*.pcf)");
  SendMessageA(types, CB_SETCURSEL, 0, 0);
  fillList(child(main, 15308), entries, "font%04d.bdf");
  fillList(child(main, 15309), 40, "font%04d.fon");
  // No message loop runs here, so the paint is forced and falls inside the timed part.
  UpdateWindow(main);
  return main;
}

void BM_MainWindowCreatedFilledPainted(benchmark::State& state) {
  setup();
  int entries = static_cast<int>(state.range(0));
  for (auto _ : state) {
    HWND main = buildMainWindow(entries);
    benchmark::DoNotOptimize(main);
    // Destroying the window keeps windows from piling up between iterations, but its cost stays
    // out of the figure.
    state.PauseTiming();
    DestroyWindow(main);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowCreatedFilledPainted)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ListBox500CreatedPainted(benchmark::State& state) {
  setup();
  // The parent is made once outside the loop, so an iteration times just the list: creation, font,
  // 500 sorted insertions and the paint.
  HWND main = CreateWindowExA(0, "QzBenchMain", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, instance(), nullptr);
  for (auto _ : state) {
    HWND list = CreateWindowExA(0, "ListBox", "",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_SORT |
                                    LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT,
                                10, 10, 300, 200, main, nullptr, instance(), nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont()), FALSE);
    fillList(list, 500, "font%04d.bdf");
    UpdateWindow(list);
    state.PauseTiming();
    DestroyWindow(list);
    state.ResumeTiming();
  }
  DestroyWindow(main);
}
BENCHMARK(BM_ListBox500CreatedPainted)->Unit(benchmark::kMillisecond);

// One owner-drawn directory row invalidated and repainted through WM_PAINT and WM_DRAWITEM.
void BM_OwnerDrawnRowRepainted(benchmark::State& state) {
  setup();
  // Built before the loop starts, so the window's creation is not timed.
  HWND main = buildMainWindow(500);
  HWND dirs = child(main, 15325);
  RECT row{};
  // The rectangle is in the list's client coordinates and stays valid because nothing scrolls the
  // list during the loop.
  SendMessageA(dirs, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
  for (auto _ : state) {
    InvalidateRect(dirs, &row, TRUE);
    // Sends the paint at once; without it repeated invalidations would merely add up to one dirty
    // area.
    UpdateWindow(dirs);
  }
  DestroyWindow(main);
}
BENCHMARK(BM_OwnerDrawnRowRepainted)->Unit(benchmark::kMicrosecond);

// A selection step in the owner-drawn list: the two rows' ODA_SELECT and ODA_FOCUS requests.
void BM_OwnerDrawnSelectionStep(benchmark::State& state) {
  setup();
  HWND main = buildMainWindow(500);
  HWND dirs = child(main, 15325);
  // The list needs the focus for a step to include the focus requests as well as the selection
  // ones.
  SetFocus(dirs);
  int i = 0;
  for (auto _ : state) {
    // The lowest bit of i alternates the row: 2, 3, 2, 3. Each step therefore moves the selection
    // instead of setting the same row again.
    SendMessageA(dirs, LB_SETCURSEL, static_cast<WPARAM>(2 + (i++ & 1)), 0);
  }
  DestroyWindow(main);
}
BENCHMARK(BM_OwnerDrawnSelectionStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

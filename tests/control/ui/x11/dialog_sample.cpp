// A sample dialog of the dialog control for the display tests: a modeless dialog with the main
// window's toolbar, a field list, a list of choices and buttons, run through dlgCtrlDispatch,
// and a palette beside it that stays above every other dialog (flag 8). It reports on standard
// output, one line each (positions relative to the window rectangle of the dialog named):
//   display NAME | control sample|palette ID L T R B | button COMMAND L T R B | row INDEX L T R B
//   pixels HASH (the dialog as painted) | palette-pixel X Y RRGGBB (screen; a point of the palette)
//   shot | ready | command ID CODE | palette ID | focus ID | stacking TITLE... | active TITLE
// F1 and the right mouse button open the help file (--help-file) at the control's context.
// Lines on standard input: "overlap" moves the palette over the dialog's right part; "shot PNG"
// writes a picture of the screen. Ends when the dialog goes (Cancel, Esc or the help button).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "dialog_control.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/resource.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "qzctrl_ui.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace {

constexpr char kTitle[] = "Dialog services sample";
constexpr char kPaletteTitle[] = "Palette";
constexpr int kToolbarId = 6326;
constexpr int kFieldListId = 300;
constexpr int kChoicesId = 310;
constexpr int kApplyId = 320;
constexpr int kPickId = 400;
constexpr UINT kOverlap = WM_APP + 1;
constexpr UINT kScreenShot = WM_APP + 2;

const QzToolbarButton kMainButtons[] = {
    toolbarButton(0, 15302, 4, 0), toolbarButton(1, 15328, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(2, 15301, 4, 0), toolbarButton(3, 15306, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(4, 15304, 4, 0), toolbarButton(5, 15303, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(6, 15322, 4, 0), toolbarButton(7, 15329, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(8, 1501, 4, 0),  toolbarButton(-1, 0, 4, 1),
};

const FieldListField kFormat[] = {
    {fieldListText, 14, 0}, {fieldListLightText, 10, 0}, {fieldListCheck, 0, 0}};

HINSTANCE program() {
  return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x5A3F0000});
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

HWND sample = nullptr;
HWND palette = nullptr;

std::string titleOf(HWND window) {
  char text[64] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// A rectangle of window's client area relative to the rectangle of `to`.
std::string relative(HWND to, HWND window, RECT r) {
  RECT w{};
  GetWindowRect(to, &w);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return std::to_string(r.left - w.left) + " " + std::to_string(r.top - w.top) + " " +
         std::to_string(r.right - w.left) + " " + std::to_string(r.bottom - w.top);
}

std::string controlLine(const char* owner, HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  RECT r{};
  GetClientRect(control, &r);
  return std::string("control ") + owner + " " + std::to_string(id) + " " +
         relative(dialog, control, r);
}

void sayStacking() {
  std::string line = "stacking";
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h == sample || h == palette) line += " " + titleOf(h);
  say(line);
}

void initSample(HWND dialog) {
  HINSTANCE pictures = resourceOpenDirectory(glyphdeskResourceDirectory());
  CreateToolbar(dialog, WS_VISIBLE | WS_BORDER, kToolbarId, 9, pictures, 6078, kMainButtons,
                static_cast<int>(std::size(kMainButtons)));
  HWND list = GetDlgItem(dialog, kFieldListId);
  fieldListSetFormat(list, 3, kFormat);
  const char* names[] = {"alpha", "beta", "gamma", "delta"};
  for (int i = 0; i < 4; ++i) {
    char host[16];
    std::snprintf(host, sizeof host, "host%d", i);
    const LONG_PTR values[] = {reinterpret_cast<LONG_PTR>(names[i]),
                               reinterpret_cast<LONG_PTR>(host), i % 2};
    fieldListAddItem(list, values);
  }
  HWND choices = GetDlgItem(dialog, kChoicesId);
  for (const char* c : {"Fixed", "Proportional", "Both"})
    SendMessageA(choices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c));
  SendMessageA(choices, CB_SETCURSEL, 0, 0);
}

void screenShot(std::unique_ptr<std::string> path) {
  say(platform::displayWritePng(nullptr, path->c_str()) ? "shot" : "no shot");
}

void overlap() {
  RECT s{}, p{};
  GetWindowRect(sample, &s);
  GetWindowRect(palette, &p);
  SetWindowPos(palette, nullptr, s.right - (p.right - p.left) / 2, s.top + 60, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateWindow(palette);
  // A point of the palette over the dialog's field list (white there, unlike the palette's
  // face), and the colour the palette shows at it.
  POINT at{4, 4};
  ClientToScreen(palette, &at);
  RECT w{};
  GetWindowRect(palette, &w);
  const PixelSurface* surface = platform::windowSurface(palette);
  char colour[8] = "none";
  if (surface != nullptr)
    std::snprintf(colour, sizeof colour, "%06x",
                  surface->pixels[(at.y - w.top) * surface->stride + (at.x - w.left)] & 0xFFFFFF);
  say("palette-pixel " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + colour);
  sayStacking();
}

INT_PTR sampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dlgCtrlMessageHandler(program(), dialog, message, wParam, lParam,
                        dlgCtrlModeless | dlgCtrlStackNotify);
  switch (message) {
    case WM_INITDIALOG:
      initSample(dialog);
      return TRUE;
    case WM_COMMAND:
      say("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == dlgCtrlHelpCommand) DestroyWindow(dialog);
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) say("active " + titleOf(dialog));
      return FALSE;
    case dlgCtrlStackingChanged:
      sayStacking();
      return TRUE;
    case kOverlap:
      overlap();
      return TRUE;
    case kScreenShot:
      screenShot(std::unique_ptr<std::string>(reinterpret_cast<std::string*>(lParam)));
      return TRUE;
    case WM_DESTROY:
      PostQuitMessage(0);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR paletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  dlgCtrlMessageHandler(program(), dialog, message, wParam, lParam,
                        dlgCtrlModeless | dlgCtrlAboveAll);
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      say("palette " + std::to_string(LOWORD(wParam)));
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) say("active " + titleOf(dialog));
      return FALSE;
    default:
      return FALSE;
  }
}

DialogTemplateView sampleTemplate() {
  DialogTemplateView t{};
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
  t.cx = 240;
  t.cy = 150;
  t.pointSize = 8;
  t.caption = kTitle;
  t.fontFace = gdiUiFaceName;
  t.className = "";
  auto add = [&](const char* cls, int id, const char* text, int x, int y, int cx, int cy,
                 DWORD style) {
    t.controls.push_back({style | WS_CHILD | WS_VISIBLE, 0, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<int16_t>(cx),
                          static_cast<int16_t>(cy), static_cast<uint16_t>(id), cls, text});
  };
  add("QzFieldList", kFieldListId, "", 5, 24, 230, 72,
      WS_TABSTOP | WS_GROUP | fieldListStyleCellFrames);
  add("ComboBox", kChoicesId, "", 5, 104, 100, 60, WS_TABSTOP | WS_GROUP | WS_VSCROLL | 3);
  add("Button", kApplyId, "&Apply", 115, 104, 50, 14, WS_TABSTOP | WS_GROUP);
  add("Button", IDOK, "OK", 130, 130, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON);
  add("Button", IDCANCEL, "Cancel", 185, 130, 50, 14, WS_TABSTOP);
  return t;
}

DialogTemplateView paletteTemplate() {
  DialogTemplateView t = sampleTemplate();
  t.cx = 70;
  t.cy = 40;
  t.caption = kPaletteTitle;
  t.controls.clear();
  t.controls.push_back({WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 12, 50, 14,
                        kPickId, "Button", "&Pick"});
  return t;
}

// Standard input's commands, posted to the dialog.
void readCommands() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "overlap") PostMessageA(sample, kOverlap, 0, 0);
    if (line.rfind("shot ", 0) == 0) {
      auto path = std::make_unique<std::string>(line.substr(5));
      if (PostMessageA(sample, kScreenShot, 0, reinterpret_cast<LPARAM>(path.get())))
        path.release();
    }
  }
}

uint64_t hashPixels(HWND window) {
  const PixelSurface* s = platform::windowSurface(window);
  uint64_t h = 14695981039346656037ull;
  for (int y = 0; s && y < s->height; ++y)
    for (int x = 0; x < s->width; ++x)
      h = (h ^ (s->pixels[y * s->stride + x] & 0xFFFFFF)) * 1099511628211ull;
  return h;
}

void report(const char* shot) {
  HWND toolbar = GetDlgItem(sample, kToolbarId);
  HWND rows = GetWindow(GetDlgItem(sample, kFieldListId), GW_CHILD);
  say(std::string("display ") + platform::displayBackendName());
  for (uint32_t command : {15301u, 1501u}) {
    RECT r{};
    LRESULT index = SendMessageA(toolbar, toolbarCommandToIndex, command, 0);
    SendMessageA(toolbar, toolbarGetItemRect, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&r));
    say("button " + std::to_string(command) + " " + relative(sample, toolbar, r));
  }
  for (int i = 0; i < 4; ++i) {
    RECT r{};
    SendMessageA(rows, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    say("row " + std::to_string(i) + " " + relative(sample, rows, r));
  }
  for (int id : {kChoicesId, kApplyId, int{IDOK}, int{IDCANCEL}})
    say(controlLine("sample", sample, id));
  say(controlLine("palette", palette, kPickId));
  char hash[32];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(hashPixels(sample)));
  say(std::string("pixels ") + hash);
  if (shot) say(platform::displayWritePng(sample, shot) ? "shot" : "no shot");
  sayStacking();
  say("ready");
}

bool start() {
  if (!registryInit(nullptr, nullptr) || !dlgCtrlInit(program()) || !toolbarInit(program()) ||
      !fieldListInit(program()))
    return false;
  DialogTemplateView s = sampleTemplate(), p = paletteTemplate();
  // The palette first: a window manager gives the focus to the window shown last.
  palette = CreateDialogIndirectParamA(program(), &p, nullptr, paletteProc, 0);
  sample = CreateDialogIndirectParamA(program(), &s, nullptr, sampleProc, 0);
  if (!sample || !palette) return false;
  SetWindowPos(sample, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r{};
  GetWindowRect(sample, &r);
  SetWindowPos(palette, nullptr, r.right + 20, 40, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

// Every queued message goes to the dialog control first; mouse moves also feed its focus
// following and panning.
void run() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    BOOL taken = dlgCtrlDispatch(program(), &msg);
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)
      dlgCtrlSystemMouseMove(msg.hwnd, msg.pt.x, msg.pt.y, FALSE, TRUE);
    if (msg.message == WM_KEYUP) say("focus " + std::to_string(GetDlgCtrlID(GetFocus())));
    if (taken) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

// dialog_sample [--shot PNG] [--follow-focus] [--help-file HTML]
int main(int argc, char** argv) {
  const char* shot = nullptr;
  const char* helpFile = nullptr;
  bool followFocus = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) shot = argv[++i];
    if (std::strcmp(argv[i], "--help-file") == 0 && i + 1 < argc) helpFile = argv[++i];
    if (std::strcmp(argv[i], "--follow-focus") == 0) followFocus = true;
  }
  if (!start()) return 1;
  if (helpFile) registrySetString(2055, helpFile);
  if (followFocus) {
    registrySetInt(1065, 1);
    dlgCtrlReset(FALSE);
  }
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!dlgCtrlDispatch(program(), &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  report(shot);
  std::thread(readCommands).detach();
  run();
  DestroyWindow(palette);
  toolbarTerm(program());
  fieldListTerm(program());
  dlgCtrlTerm(program());
  registryTerm();
  return 0;
}

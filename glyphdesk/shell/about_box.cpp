// The about box and the program's record of the display facts.
#include "glyphdesk/shell/about_box.h"

#include <cstdio>

#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/report.h"
#include "platform/gdi_resources.h"

namespace {

// The about box's state: remembered when it is opened, cleared when it goes.
struct AboutState {
  // Needed again while the box is being set up, to load the icon from the program's resources.
  HINSTANCE instance = nullptr;
  HWND owner = nullptr;
  HWND window = nullptr;
  HFONT lightFont = nullptr;
};

// Created on first use and shared by the dialog procedure and the accessors below.
AboutState& about() {
  static AboutState s;
  return s;
}

DisplayMetrics& metrics() {
  static DisplayMetrics m{};
  return m;
}

// Copies the font of the model control and changes only its weight, so face and size follow the
// template. WM_GETFONT answers null for a control that uses the system font, hence the stock font
// in its place.
void makeLightFont(HWND box) {
  auto model = reinterpret_cast<HFONT>(SendDlgItemMessageA(box, aboutFontModel, WM_GETFONT, 0, 0));
  if (model == nullptr) model = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  LOGFONTA lf{};
  // Leaving here keeps lightFont null, and the stamp stays in the font it already has.
  if (GetObjectA(model, sizeof lf, &lf) == 0) return;
  lf.lfWeight = FW_LIGHT;
  about().lightFont = CreateFontIndirectA(&lf);
  if (about().lightFont != nullptr) {
    // WM_SETFONT does not hand the font over to the control, so it stays ours to delete in
    // WM_DESTROY. No redraw is asked for, since setUp shows the box later.
    SendDlgItemMessageA(box, aboutStamp, WM_SETFONT, reinterpret_cast<WPARAM>(about().lightFont),
                        FALSE);
  }
}

void setUp(HWND box) {
  makeLightFont(box);
  HICON icon = LoadIconA(about().instance, MAKEINTRESOURCEA(aboutIconId));
  SendDlgItemMessageA(box, aboutIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  char text[kReportTextMax + 1];
  reportFormat(text, sizeof text, 101, "6", "00");
  SetDlgItemTextA(box, aboutVersion, text);
  // The compiler fills in both strings when it compiles this source file, so rebuilding other
  // files alone leaves the stamp unchanged.
  std::snprintf(text, sizeof text, "%s  %s", __TIME__, __DATE__);
  SetDlgItemTextA(box, aboutStamp, text);
  windowCenterOver(about().owner, box);
  ShowWindow(box, SW_SHOW);
  UpdateWindow(box);
}

INT_PTR aboutProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result =
      shellDialogControl(about().instance, box, message, wParam, lParam, aboutControlFlags);
  switch (message) {
    case WM_INITDIALOG:
      setUp(box);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) return result;
      // Posted rather than sent, so the box is destroyed only after this command has been handled.
      PostMessageA(box, WM_CLOSE, 0, 0);
      return result != 0 ? result : TRUE;
    case WM_CLOSE:
      DestroyWindow(box);
      return result != 0 ? result : TRUE;
    case WM_DESTROY:
      // Also when the box goes with its owner: the slot is cleared and the font freed.
      about().window = nullptr;
      if (about().lightFont != nullptr) DeleteObject(about().lightFont);
      about().lightFont = nullptr;
      return result;
    default:
      return result;
  }
}

}  // namespace

void aboutOpen(HINSTANCE instance, HWND owner) {
  AboutState& s = about();
  s.instance = instance;
  s.owner = owner;
  // Instance and owner must be stored before this call, because setUp reads both while the box
  // initialises.
  dialogShowSingle(instance, owner, &s.window, aboutProc, aboutTemplateId, 0, true);
}

HWND aboutWindow() {
  return about().window;
}

HFONT aboutLightFont() {
  return about().lightFont;
}

void displayMetricsInit() {
  displayMetricsRefresh(&metrics());
}

const DisplayMetrics& glyphdeskDisplayMetrics() {
  return metrics();
}

// The font preview dialog: set-up with the font, the layout sized to its characters, the grid
// drawn for the row shown, the row buttons, and closing.
#include "glyphdesk/shell/font_preview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "glyphdesk/shell/about_box.h"
#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/report.h"
#include "glyphdesk/shell/shell_utils.h"

namespace {

// The one preview's state: set up at the dialog's start, released when it closes.
struct PreviewState {
  // Set through previewSetFile before the dialog starts, and kept after it closes.
  std::string fileName;
  // Null before set-up and after closing, so code that a late message can reach tests it first.
  std::unique_ptr<PreviewFont> font;
  // An index from 0 into the font's rows, not the row number shown in the label.
  int rowIndex = 0;
  // Set when set-up gives up, and cleared by the next set-up; while set, painting and move redraws
  // are skipped.
  bool closing = false;
  PreviewGrid grid{};
};

// There is one shared state, so two previews open at once would overwrite each other's font and
// grid.
PreviewState& state() {
  static PreviewState s;
  return s;
}

// Gives the control's rectangle in the dialog's client coordinates, which SetWindowPos expects for
// a child. The RECT is mapped as its two corner points.
RECT itemRect(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void close(HWND dialog) {
  state().font.reset();  // the fonts, the records and the installed resource go with it
  EndDialog(dialog, 0);
}

// Tells why the preview cannot be shown and closes it before it is ever shown.
void giveUp(HWND dialog, uint32_t message, const PreviewFont& font) {
  // Only this message takes the two face names. The report must come before close, which destroys
  // the object that `font` refers to.
  if (message == messagePreviewNoRowFont) {
    reportInfo(dialog, message, font.firstFace().c_str(), font.failedFace().c_str());
  } else {
    reportInfo(dialog, message);
  }
  state().closing = true;
  close(dialog);
}

void setLabel(HWND dialog, int id, const char* word, int number) {
  char text[64];
  std::snprintf(text, sizeof text, "%s: %d", word, number);
  SetDlgItemTextA(dialog, id, text);
}

// The grid's frame and cells for the font of the first row, and the width of the X name.
void measure(HWND dialog, PreviewState& s, TEXTMETRICA& metrics, int& nameWidth) {
  HDC dc = GetDC(dialog);
  HFONT font = s.font->rowFont(0);
  HGDIOBJ original = font != nullptr ? SelectObject(dc, font) : nullptr;
  GetTextMetricsA(dc, &metrics);
  // The font is put back before the X name is measured, so nameWidth is in the device context's
  // own font, not the previewed one.
  if (original != nullptr) SelectObject(dc, original);
  SIZE name{};
  GetTextExtentPoint32A(dc, s.font->xName(), static_cast<int>(std::strlen(s.font->xName())), &name);
  nameWidth = name.cx;
  ReleaseDC(dialog, dc);
  RECT frame = itemRect(dialog, previewGridFrame);
  // The grid holds the template's frame size at first; layOut compares against it before storing
  // the grown size.
  s.grid.left = frame.left;
  s.grid.top = frame.top;
  s.grid.width = frame.right - frame.left;
  s.grid.height = frame.bottom - frame.top;
  previewCellSize(s.grid, metrics);
}

void moveDown(HWND dialog, int id, int by) {
  RECT r = itemRect(dialog, id);
  SetWindowPos(GetDlgItem(dialog, id), nullptr, r.left, r.top + by, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Grows the dialog and its grid so that 18 by 17 cells fit.
void layOut(HWND dialog, PreviewState& s) {
  TEXTMETRICA tm{};
  int nameWidth = 0;
  measure(dialog, s, tm, nameWidth);
  RECT box{};
  GetWindowRect(dialog, &box);
  int width = box.right - box.left, height = box.bottom - box.top;
  int newWidth = previewGridWidth(s.grid), newHeight = previewGridHeight(s.grid);
  // The dialog widens by as much as the grid does, and never shrinks here. With a frame 300 wide
  // and characters up to 16 wide, 400 exceeds 300, so a grid of 360 adds 60.
  if (std::max<int>(25 * tm.tmMaxCharWidth, nameWidth + 100) > s.grid.width) {
    width += std::max(0, newWidth - s.grid.width);
  }
  // If the grid would still pass the dialog's edge, the width is rebuilt from the old right
  // margin, the new grid, one cell and the left offset. Width 400, left 10, frame 300, new grid
  // 420 and cells 20 wide give 90 + 420 + 20 + 10 = 540.
  if (newWidth + s.grid.left > width) {
    width = (width - (s.grid.left + s.grid.width)) + newWidth + s.grid.cellWidth + s.grid.left;
  }
  RECT first = itemRect(dialog, previewFirstRow);
  if (width < first.right) width = first.right + 10;
  // Collects the dialog's total growth in height over both steps below, so the buttons under the
  // grid move down by the same amount.
  int shift = 0;
  if (25 * tm.tmHeight > s.grid.height) {
    shift = std::max(0, newHeight - s.grid.height);
    height += shift;
  }
  if (newHeight + s.grid.top > height) {
    int grown =
        (height - (s.grid.top + s.grid.height)) + newHeight + s.grid.cellHeight + s.grid.top;
    shift += grown - height;
    height = grown;
  }
  SetWindowPos(dialog, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(GetDlgItem(dialog, previewGridFrame), nullptr, 0, 0, newWidth, newHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Stored only now, because the sums above need the old frame size.
  s.grid.width = newWidth;
  s.grid.height = newHeight;
  for (int id :
       {int{previewNextRow}, int{previewPreviousRow}, int{previewFirstRow}, int{IDCANCEL}}) {
    moveDown(dialog, id, shift);
  }
  RECT name = itemRect(dialog, previewFontName);
  // The name field keeps its left edge and ends half that offset before the dialog's width: width
  // 540 and left 20 give a field 510 wide.
  SetWindowPos(GetDlgItem(dialog, previewFontName), nullptr, 0, 0,
               static_cast<int>(width - 1.5 * name.left), name.bottom - name.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  setLabel(dialog, previewLastRowLabel, "LastRow", std::max(1, s.font->lastRowNumber()));
}

void setUp(HWND dialog) {
  PreviewState& s = state();
  s.font = std::make_unique<PreviewFont>();
  s.rowIndex = 0;
  s.closing = false;
  if (glyphdeskDisplayMetrics().trayWindow != nullptr) {
    HWND frame = GetDlgItem(dialog, previewGridFrame);
    DWORD style = static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE));
    // The static control's type is a value within the mask, not a set of flags, so the old type is
    // cleared before the new one is put in.
    SetWindowLongA(frame, GWL_STYLE,
                   static_cast<LONG>((style & ~DWORD{SS_TYPEMASK}) | SS_ETCHEDFRAME));
  }
  uint32_t failure = s.font->open(s.fileName.c_str());
  // Sent on success and on every failure but this one, and before giveUp releases the font.
  if (failure != messagePreviewNotInstalled) SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
  // giveUp has released the font and ended the dialog, so nothing below may run after it.
  if (failure != 0) return giveUp(dialog, failure, *s.font);
  // Done once here, since drawGrid updates the row buttons only for fonts of several rows.
  if (s.font->rowCount() == 1) {
    for (int id : {previewNextRow, previewPreviousRow, previewFirstRow}) {
      EnableWindow(GetDlgItem(dialog, id), FALSE);
    }
  }
  // The layout comes before centring, which depends on the final size, and both come before the
  // dialog is shown.
  layOut(dialog, s);
  windowCenterOver(GetParent(dialog), dialog);
  ShowWindow(dialog, SW_SHOWNA);
  RECT box{}, desktop{};
  GetWindowRect(dialog, &box);
  GetWindowRect(GetDesktopWindow(), &desktop);
  // A preview larger than the desktop is only reported; it stays open.
  if (box.right - box.left > desktop.right - desktop.left ||
      box.bottom - box.top > desktop.bottom - desktop.top) {
    reportInfo(dialog, messagePreviewTooLarge);
  }
}

// Enables a row button; a focused button that goes grey hands the focus on.
void enableButton(HWND dialog, int id, bool enable) {
  HWND button = GetDlgItem(dialog, id);
  // Focus moves on before the button is disabled, since a disabled control that kept it would
  // leave the keyboard dead. TRUE says that the parameter is a window handle.
  if (!enable && GetFocus() == button) {
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDCANCEL)),
                 TRUE);
  }
  EnableWindow(button, enable ? TRUE : FALSE);
}

// Shared by WM_PAINT and redraw. Besides the cells it brings the name, the row buttons and the row
// label in line with rowIndex, so a step needs no other update.
void drawGrid(HWND dialog, HDC dc) {
  PreviewState& s = state();
  if (s.closing || !s.font) return;
  std::string name = s.font->xName();
  char shown[fontNameSize] = "";
  GetDlgItemTextA(dialog, previewFontName, shown, sizeof shown);
  // The name is set only when it differs, which spares the control a repaint at each draw.
  if (name != shown) SetDlgItemTextA(dialog, previewFontName, name.c_str());
  int rows = s.font->rowCount();
  if (rows > 1) {
    enableButton(dialog, previewPreviousRow, s.rowIndex > 0);
    enableButton(dialog, previewFirstRow, s.rowIndex > 0);
    enableButton(dialog, previewNextRow, s.rowIndex < rows - 1);
  }
  setLabel(dialog, previewCurrentRowLabel, "CurrentRow", s.font->rowNumber(s.rowIndex));
  COLORREF fill = GetSysColor(shell3dLibrary() != nullptr ? COLOR_BTNFACE : COLOR_WINDOW);
  previewDrawRow(dc, *s.font, s.rowIndex, s.grid, fill);
}

void redraw(HWND dialog) {
  HDC dc = GetDC(dialog);
  drawGrid(dialog, dc);
  ReleaseDC(dialog, dc);
}

// An index outside the rows is ignored, so the callers may pass rowIndex + 1 or - 1 without
// checking. Staying on the same row draws nothing.
void stepTo(HWND dialog, int index) {
  PreviewState& s = state();
  if (!s.font || index < 0 || index >= s.font->rowCount() || index == s.rowIndex) return;
  s.rowIndex = index;
  redraw(dialog);
}

}  // namespace

// The name is copied, so the caller's buffer need not outlive the call; null is stored as an empty
// name.
void previewSetFile(const char* fileName) {
  state().fileName = fileName != nullptr ? fileName : "";
}

// Null when no preview is open; the pointer is valid only until the dialog closes.
PreviewFont* previewFont() {
  return state().font.get();
}

int previewRowIndex() {
  return state().rowIndex;
}

const PreviewGrid& previewGrid() {
  return state().grid;
}

INT_PTR fontPreviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  // The shared control handling sees each message first, and its result is the answer wherever the
  // cases below do not give their own.
  LRESULT result =
      shellDialogControl(instance, dialog, message, wParam, lParam, previewControlFlags);
  PreviewState& s = state();
  switch (message) {
    case WM_INITDIALOG:
      setUp(dialog);
      return result;
    case WM_PAINT: {
      if (s.closing) return result;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dialog, &ps);
      drawGrid(dialog, dc);
      EndPaint(dialog, &ps);
      return TRUE;
    }
    case WM_MOVE:
      // Set-up centres the dialog while it is still hidden; the visibility test keeps such moves
      // from drawing.
      if (!s.closing && IsWindowVisible(dialog)) redraw(dialog);
      return result;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case previewNextRow:
          stepTo(dialog, s.rowIndex + 1);
          return TRUE;
        case previewPreviousRow:
          stepTo(dialog, s.rowIndex - 1);
          return TRUE;
        case previewFirstRow:
          stepTo(dialog, 0);
          return TRUE;
        case IDCANCEL:
          PostMessageA(dialog, WM_CLOSE, 0, 0);
          return TRUE;
        default:
          return result;
      }
    case WM_CLOSE:
      close(dialog);
      return TRUE;
    case WM_DESTROY:
      s.font.reset();  // also when the dialog goes without being closed
      return result;
    default:
      return result;
  }
}

INT_PTR previewRun(HINSTANCE instance, HWND owner, const char* fileName) {
  // Must come before the dialog starts, since set-up reads the stored name during WM_INITDIALOG.
  previewSetFile(fileName);
  return dialogFromTemplate(instance, owner, nullptr, fontPreviewProc, previewTemplateId, 0, false);
}

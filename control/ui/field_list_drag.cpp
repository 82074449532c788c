// The field list's drag gesture: the inner list box, subclassed, reports a drag of more than two
// pixels to the control (1025 on each move, 1026 at the release), which passes it to its parent.
#include <cstdlib>
#include <memory>
#include <new>

#include "field_list.h"
#include "platform/controls.h"

namespace qz::fieldlist {

namespace {

// Turns mouse messages of the inner list box into drag notifications for the control. dragAttach
// puts dragProc in front of the list box's own procedure and keeps a DragState in the control's
// window data, where dragOf finds it on each message. A press in a non-empty list starts the
// gesture, movement beyond the distance below makes it a drag, and the release reports the drop. A
// cancel or a loss of capture ends it without a drop.
constexpr int kDragDistance = 2;

DragState* dragOf(HWND control) {
  return reinterpret_cast<DragState*>(GetWindowLongPtrA(control, kDragSlot));
}

LPARAM screenPosition(HWND list, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(list, &p);
  return MAKELPARAM(p.x, p.y);
}

void notify(HWND control, HWND list, UINT message, LPARAM lParam) {
  SendMessageA(control, message, static_cast<WPARAM>(GetWindowLongPtrA(list, GWLP_ID)),
               screenPosition(list, lParam));
}

void endPress(DragState& d, HWND list) {
  d.pressed = false;
  d.dragging = false;
  if (GetCapture() == list) ReleaseCapture();
}

// The list box gets the button's down and up together, so the row is selected at once and its own
// mouse tracking is over before this code takes the capture.
void press(DragState& d, HWND list, WPARAM wParam, LPARAM lParam) {
  CallWindowProcA(d.previous, list, WM_LBUTTONDOWN, wParam, lParam);
  CallWindowProcA(d.previous, list, WM_LBUTTONUP, wParam & ~WPARAM{MK_LBUTTON}, lParam);
  d.press = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  d.pressed = true;
  d.dragging = false;
  SetCapture(list);
}

void move(DragState& d, HWND control, HWND list, LPARAM lParam) {
  if (!d.dragging) {
    int dx = std::abs(GET_X_LPARAM(lParam) - d.press.x);
    int dy = std::abs(GET_Y_LPARAM(lParam) - d.press.y);
    // A press at x 10 is still a click at 12 and becomes a drag at 13; once set, the flag stays,
    // even if the pointer returns.
    d.dragging = dx > kDragDistance || dy > kDragDistance;
  }
  if (d.dragging) notify(control, list, fieldListDragMove, lParam);
}

void release(DragState& d, HWND control, HWND list, LPARAM lParam) {
  bool dropped = d.dragging;
  d.pressed = false;  // before the capture goes, so that losing it ends nothing more
  d.dragging = false;
  if (GetCapture() == list) ReleaseCapture();
  // Sent last, since the receiver may do anything, even destroy the control; the drag state is not
  // touched after it.
  if (dropped) notify(control, list, fieldListDragDrop, lParam);
}

LRESULT dragProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetParent(list);
  DragState* d = dragOf(control);
  if (!d) return DefWindowProcA(list, message, wParam, lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
      if (SendMessageA(list, LB_GETCOUNT, 0, 0) <= 0) break;
      press(*d, list, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      if (!d->pressed) break;
      move(*d, control, list, lParam);
      return 0;
    case WM_LBUTTONUP:
      if (!d->pressed) break;
      release(*d, control, list, lParam);
      return 0;
    case WM_CANCELMODE:
      endPress(*d, list);
      break;
    case WM_CAPTURECHANGED:
      if (d->pressed && reinterpret_cast<HWND>(lParam) != list) {
        d->pressed = false;
        d->dragging = false;
      }
      break;
    default:
      break;
  }
  return CallWindowProcA(d->previous, list, message, wParam, lParam);
}

}  // namespace

bool dragAttach(HWND control, HWND list) {
  std::unique_ptr<DragState> d(new (std::nothrow) DragState);
  if (!d) return false;
  d->previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(list, GWLP_WNDPROC));
  SetWindowLongPtrA(control, kDragSlot, reinterpret_cast<LONG_PTR>(d.release()));
  // The state is in its slot before the procedure changes, as dragProc without it would hand
  // messages to DefWindowProcA.
  SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dragProc));
  return true;
}

void dragDetach(HWND control) {
  std::unique_ptr<DragState> d(dragOf(control));
  SetWindowLongPtrA(control, kDragSlot, 0);
}

}  // namespace qz::fieldlist

// The field list window: its class and use count, the inner owner-drawn list box, and the
// messages the control handles, passes to the list box or forwards to its parent.
#include <memory>
#include <new>

#include "field_list.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/input.h"
#include "ui_env.h"

namespace qz::fieldlist {

namespace {

// Runs the window that hosts the inner list box. fieldListInit registers the class and counts its
// uses, and fieldListTerm removes it when the last use ends. On WM_CREATE the control allocates
// its FieldList, keeps it in its window data and builds the list box. fieldListProc then hands
// some messages on to the list box, answers its measuring and drawing requests, and passes its
// notifications to the parent. WM_NCDESTROY frees the state.
int& classUses() {
  static int uses = 0;
  return uses;
}

// The list box takes the control's own id through cs.hMenu and starts 2 pixels in on each side,
// leaving the margin that paintBorder draws on.
HWND makeList(HWND control, const CREATESTRUCTA& cs) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT |
                LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_NOTIFY;
  if (!ui::taskBarWindow()) style |= WS_BORDER;
  HWND list = CreateWindowExA(0, "listbox", "", style, 2, 2, cs.cx - 4, cs.cy - 4, control,
                              cs.hMenu, cs.hInstance, nullptr);
  if (!list) return nullptr;
  LRESULT font = SendMessageA(GetParent(control), WM_GETFONT, 0, 0);
  if (font) SendMessageA(list, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return list;
}

LRESULT create(HWND control, const CREATESTRUCTA* cs) {
  if (!cs) return -1;
  std::unique_ptr<FieldList> fl(new (std::nothrow) FieldList);
  if (!fl) return -1;
  fl->control = control;
  fl->cellFrames = cs->style & fieldListStyleCellFrames;
  FieldList* state = fl.get();
  // Stored before the list box exists: when a later step answers -1, the window is destroyed and
  // WM_NCDESTROY frees the state from its slot.
  SetWindowLongPtrA(control, kStateSlot, reinterpret_cast<LONG_PTR>(fl.release()));
  state->list = makeList(control, *cs);
  if (!state->list) return -1;
  if ((cs->style & fieldListStyleDrag) && !dragAttach(control, state->list)) return -1;
  return 0;
}

void destroy(HWND control) {
  // The list box, a child, is gone by WM_NCDESTROY, so its procedure no longer needs the drag
  // state freed here.
  dragDetach(control);
  std::unique_ptr<FieldList> fl(
      reinterpret_cast<FieldList*>(GetWindowLongPtrA(control, kStateSlot)));
  SetWindowLongPtrA(control, kStateSlot, 0);
}

bool passedToList(UINT message) {
  switch (message) {
    case WM_SETREDRAW:
    case WM_SETFONT:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_GETCURSEL:
    case LB_GETCOUNT:
      return true;
    default:
      return false;
  }
}

LRESULT measure(FieldList& fl, MEASUREITEMSTRUCT* mis) {
  if (mis && mis->itemData != 0 && layoutCells(fl)) {
    mis->itemHeight = static_cast<UINT>(fl.rowHeight);
    mis->itemWidth = static_cast<UINT>(fl.clientWidth);
  }
  return TRUE;
}

LRESULT command(HWND control, WPARAM wParam) {
  // The parent sees the control's id and handle in place of the list box's; the notification code
  // in the high word stays.
  WPARAM wp = MAKEWPARAM(GetWindowLongPtrA(control, GWLP_ID), HIWORD(wParam));
  SendMessageA(GetParent(control), WM_COMMAND, wp, reinterpret_cast<LPARAM>(control));
  return 0;
}

LRESULT keyToItem(HWND control, WPARAM wParam, LPARAM lParam) {
  // -1 lets the list box act on the key as usual; -2, answered for Delete, keeps it from acting,
  // whatever the parent returned.
  if (LOWORD(wParam) != VK_DELETE) return -1;
  SendMessageA(GetParent(control), WM_VKEYTOITEM, wParam, lParam);
  return -2;
}

LRESULT fieldListProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return create(control, reinterpret_cast<const CREATESTRUCTA*>(lParam));
  if (message == WM_NCDESTROY) {
    destroy(control);
    return DefWindowProcA(control, message, wParam, lParam);
  }
  auto* fl = reinterpret_cast<FieldList*>(GetWindowLongPtrA(control, kStateSlot));
  // fl->list is null while makeList runs, so what the list box sends during its own creation goes
  // to the default procedure.
  if (!fl || !fl->list) return DefWindowProcA(control, message, wParam, lParam);
  if (message == WM_SETFONT) fl->light.reset();  // made again from the new font
  if (passedToList(message)) return SendMessageA(fl->list, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
      MoveWindow(fl->list, 2, 2, LOWORD(lParam) - 4, HIWORD(lParam) - 4, TRUE);
      return 0;
    case WM_SETFOCUS:
      SetFocus(fl->list);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(fl->list);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paintBorder(control);
      return 0;
    case WM_MEASUREITEM:
      return measure(*fl, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM:
      if (lParam) drawItem(*fl, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_VKEYTOITEM:
      return keyToItem(control, wParam, lParam);
    case WM_COMMAND:
      return reinterpret_cast<HWND>(lParam) == fl->list ? command(control, wParam) : 0;
    case fieldListDragMove:
    case fieldListDragDrop:
      SendMessageA(GetParent(control), message, wParam, lParam);
      return 0;
    default:
      return DefWindowProcA(control, message, wParam, lParam);
  }
}

}  // namespace

}  // namespace qz::fieldlist

using namespace qz::fieldlist;

extern "C" int fieldListInit(HINSTANCE program) {
  if (!controlsRegisterClasses()) return 0;  // the inner list box's class
  WNDCLASSA existing{};
  // A class already there still counts as a use, so each successful call needs its own
  // fieldListTerm.
  if (GetClassInfoA(program, kClassName, &existing)) {
    ++classUses();
    return 1;
  }
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = fieldListProc;
  // The system zeroes these bytes at creation, so the slots read as null until they are set.
  wc.cbWndExtra = kWindowData;
  wc.hInstance = program;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (!RegisterClassA(&wc)) return 0;
  ++classUses();
  return 1;
}

extern "C" void fieldListTerm(HINSTANCE program) {
  if (classUses() == 0) return;
  if (--classUses() == 0) {
    WNDCLASSA existing{};
    if (GetClassInfoA(program, kClassName, &existing)) UnregisterClassA(kClassName, program);
  }
}

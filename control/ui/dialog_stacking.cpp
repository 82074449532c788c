// The product's stacking order: registered windows with flag 8 above all others, those with flag
// 2 above the plain ones, kept so whenever a registered window changes its place.
#include "dialog_registry.h"
#include "guard.h"

using namespace qz::dlg;

namespace {

constexpr UINT kPlaceOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

struct Facts {
  bool any8 = false;
  bool any2 = false;
  bool own8 = false;
  bool own2 = false;
};

Facts collect(HWND moving) {
  Facts f;
  for (const Entry& e : dialogControl().entries) {
    f.any8 = f.any8 || (e.flags & dlgCtrlAboveAll);
    f.any2 = f.any2 || (e.flags & dlgCtrlAbovePlain);
  }
  DWORD own = 0;
  registeredFlags(moving, &own);
  f.own8 = own & dlgCtrlAboveAll;
  f.own2 = own & dlgCtrlAbovePlain;
  return f;
}

// A window of the moving one's (a child or an owned popup) of a class without class styles is
// no place to stack at: the top is taken instead.
HWND stackingPlace(HWND moving, HWND after) {
  if (after == HWND_TOP) return after;
  bool ours = GetParent(after) == moving || GetWindow(after, GW_OWNER) == moving;
  return ours && GetClassLongPtrA(after, GCL_STYLE) == 0 ? HWND_TOP : after;
}

// Places the registered windows `pick` chooses, walking down from `start`, one below the other
// after `after`; answers the last one placed (after itself when none was).
template <class Pick>
HWND placeBelow(HDWP& batch, HWND start, HWND after, Pick pick) {
  for (HWND w = start; w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    DWORD flags = 0;
    if (!registeredFlags(w, &flags) || !pick(flags)) continue;
    batch = DeferWindowPos(batch, w, after, 0, 0, 0, 0, kPlaceOnly);
    after = w;
  }
  return after;
}

HWND below(HWND after) {
  return after == HWND_TOP ? GetTopWindow(nullptr) : GetWindow(after, GW_HWNDNEXT);
}

// Puts the flag-8 windows, and unless the moving window has flag 2 the flag-2 windows, above the
// moving one; it then goes below the last of them.
void keepAbove(HWND moving, WINDOWPOS& position, const Facts& f) {
  HWND after = stackingPlace(moving, position.hwndInsertAfter);
  const bool fromTop = after == HWND_TOP;
  HDWP batch = BeginDeferWindowPos(static_cast<int>(dialogControl().entries.size()));
  if (f.any8)
    after = placeBelow(batch, below(after), after,
                       [](DWORD flags) { return (flags & dlgCtrlAboveAll) != 0; });
  if (!f.own2)
    after = placeBelow(
        batch, fromTop ? GetTopWindow(nullptr) : below(after), after,
        [](DWORD flags) { return (flags & dlgCtrlAbovePlain) && !(flags & dlgCtrlAboveAll); });
  EndDeferWindowPos(batch);
  position.hwndInsertAfter = after;
}

void notifyStacking() {
  DialogControl& dc = dialogControl();
  for (const Entry& e : dc.entries) {
    if (e.window != nullptr && (e.flags & dlgCtrlStackNotify))
      PostMessageA(e.window, dlgCtrlStackingChanged, 0, 0);
  }
}

}  // namespace

extern "C" LRESULT dlgCtrlWindowPosChanging(HWND window, WINDOWPOS* position) {
  return qz::guarded(LRESULT{0}, [&] {
    DialogControl& dc = dialogControl();
    if (position == nullptr || dc.entries.empty() || (position->flags & SWP_NOZORDER) ||
        position->hwndInsertAfter == HWND_BOTTOM || dc.stackingDepth > 0)
      return LRESULT{0};
    Running running(dc.stackingDepth);  // its own moves bring it back
    Facts f = collect(window);
    if (f.own8) {
      if (IsIconic(window)) position->hwndInsertAfter = HWND_TOP;
    } else if (f.any8 || (!f.own2 && f.any2)) {
      keepAbove(window, *position, f);
    }
    notifyStacking();
    return LRESULT{0};
  });
}

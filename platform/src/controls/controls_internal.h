// Shared pieces of the control classes: per-window state tables, notifications, colours, fonts,
// drawing helpers and the window scroll bar that list boxes use.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/controls.h"
#include "platform/input.h"

namespace platform::controls {

// The state of each control window, made at creation and dropped at WM_NCDESTROY.
template <class T>
class ControlTable {
 public:
  T* find(HWND window) {
    auto it = map_.find(window);
    return it == map_.end() ? nullptr : it->second.get();
  }
  T* create(HWND window) {
    auto& slot = map_[window];
    slot = std::make_unique<T>();
    return slot.get();
  }
  void erase(HWND window) { map_.erase(window); }

 private:
  std::unordered_map<HWND, std::unique_ptr<T>> map_;
};

// Class procedures (registered by controlsRegisterClasses).
LRESULT staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT comboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr char kComboListClass[] = "ComboLBox";

// WM_COMMAND (id, code) from control to its parent.
void notifyParent(HWND control, int code);
int controlId(HWND control);
RECT clientRect(HWND window);
bool pointIn(const RECT& r, POINT p);
POINT pointFromLParam(LPARAM lParam);

// Sets the default colours of kind (WM_CTLCOLORSTATIC, WM_CTLCOLORLISTBOX ...) into dc, then asks
// owner; answers the owner's brush, or the system brush of `fallback` when it answers none.
HBRUSH controlBrush(HWND owner, UINT message, HDC dc, HWND control, int fallback);

// Selects font into dc when it is not null; answers the previous font (null when none was set).
HFONT selectFont(HDC dc, HFONT font);
// The cell height of the font (the system font for null).
int fontHeight(HFONT font);

void fillSys(HDC dc, const RECT& r, int colour);
// A one-pixel ring: light colour on the top and left, dark on the bottom and right.
void drawRing(HDC dc, const RECT& r, int light, int dark);
// A filled triangle pointing up or down, centred in r.
void drawArrowGlyph(HDC dc, const RECT& r, bool down, int colour);

// The window's vertical scroll bar (in window coordinates: (0, 0) is the window's top-left).
RECT scrollBarRect(HWND window);
void scrollBarPaint(HWND window);
// A press on the bar: starts tracking (capture, repeat timer); false when the point misses it.
bool scrollBarPress(HWND window, POINT windowPoint);
bool scrollBarTracking(HWND window);
void scrollBarMove(HWND window, POINT windowPoint);
void scrollBarRelease(HWND window);
void scrollBarCancel(HWND window);
void scrollBarTimer(HWND window);
inline constexpr UINT_PTR kScrollTimer = 0x5C01;
void scrollBarForget(HWND window);
// A client point in window coordinates.
POINT windowPointFromClient(HWND window, POINT client);

}  // namespace platform::controls

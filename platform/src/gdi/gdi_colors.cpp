// System colours: the default scheme, run-time changes and the brushes that follow them.
#include <array>

#include "gdi_internal.h"

namespace gdi {
namespace {

constexpr std::array<COLORREF, gdiSysColorCount> defaultScheme = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(223, 223, 223),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
};

std::array<COLORREF, gdiSysColorCount>& scheme() {
  static std::array<COLORREF, gdiSysColorCount> colors = defaultScheme;
  return colors;
}

void (*colorChangeHook)() = nullptr;

}  // namespace

BrushObject* sysColorBrush(int index) {
  static std::array<HBRUSH, gdiSysColorCount> brushes{};
  if (index < 0 || index >= gdiSysColorCount) return nullptr;
  HBRUSH& slot = brushes[static_cast<size_t>(index)];
  if (slot == nullptr) {
    auto brush = std::make_unique<BrushObject>();
    brush->sysColor = index;
    slot = addBrush(std::move(brush), true);
  }
  return findBrush(slot);
}

}  // namespace gdi

using namespace gdi;

DWORD GetSysColor(int index) {
  if (index < 0 || index >= gdiSysColorCount) return 0;
  return scheme()[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index) {
  return sysColorBrush(index);
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (indexes == nullptr || colors == nullptr))) return FALSE;
  for (int i = 0; i < count; ++i)
    if (indexes[i] >= 0 && indexes[i] < gdiSysColorCount)
      scheme()[static_cast<size_t>(indexes[i])] = colors[i] & 0xFFFFFF;
  if (colorChangeHook != nullptr) colorChangeHook();
  return TRUE;
}

void gdiResetSysColors() {
  scheme() = defaultScheme;
  if (colorChangeHook != nullptr) colorChangeHook();
}

void gdiSetSysColorChangeHook(void (*hook)()) {
  colorChangeHook = hook;
}

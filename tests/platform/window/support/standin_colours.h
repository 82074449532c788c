// What the window tests take from the drawing family: FillRect with system-colour brushes
// (index + 1) and those colours as the classic scheme has them, as 0x00RRGGBB.
#pragma once

#include <cstdint>

#include "platform/types.h"

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

inline constexpr int kColourDesktop = 1;
inline constexpr int kColourWindow = 5;
inline constexpr int kColourHighlight = 13;
inline constexpr int kColourButtonFace = 15;

inline std::uint32_t standinSysColour(int index) {
  switch (index) {
    case kColourDesktop:
      return 0x008080;
    case kColourWindow:
      return 0xFFFFFF;
    case kColourHighlight:
      return 0x000080;
    case kColourButtonFace:
      return 0xC0C0C0;
    default:
      return 0x000000;
  }
}

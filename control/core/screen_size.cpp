// The physical size of the screen from the device facts of the screen's context.
#include "screen_size.h"

#include "platform/gdi.h"
#include "platform/window.h"

namespace qz {
namespace {

int screenFact(int index) {
  HDC screen = GetDC(nullptr);
  int value = screen != nullptr ? GetDeviceCaps(screen, index) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return value;
}

}  // namespace

int screenWidthMm() {
  return screenFact(HORZSIZE);
}

int screenHeightMm() {
  return screenFact(VERTSIZE);
}

}  // namespace qz

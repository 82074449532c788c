// A top-level window's icons on the display: its own (WM_SETICON) or else its class's, the
// largest picture first.
#include <algorithm>

#include "window/gdi_seam.h"
#include "window/window_state.h"

namespace platform::win {

namespace {

// Picks a top-level window's big and small icons, copies the pixels of each into a Picture of its
// own, and hands the display an array of views into those copies. The views point into the local
// vector, so it has to stay unchanged until setIcons returns.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

bool pictureOf(HICON icon, Picture* out) {
  if (!icon || !gdiIconSizeOf(icon, &out->width, &out->height) || out->width <= 0 ||
      out->height <= 0)
    return false;
  out->argb.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height));
  return gdiIconArgb(icon, out->argb.data(), out->argb.size());
}

}  // namespace

void surfaceIcons(Window* top) {
  if (!top || !top->surfaceId) return;
  const WindowClass* c = top->windowClass;
  HICON big = top->bigIcon ? top->bigIcon : c ? c->icon : nullptr;
  HICON small = top->smallIcon ? top->smallIcon : c ? c->iconSmall : nullptr;
  std::vector<Picture> pictures;
  for (HICON icon : {big, small}) {
    Picture p;
    // When both handles name the same icon, the second pass is skipped if the first one read it.
    // With no big icon, the small one goes alone.
    if (icon && (icon != big || pictures.empty()) && pictureOf(icon, &p))
      pictures.push_back(std::move(p));
  }
  // Widths 16 and 32 are sent as 32, 16; equal widths keep the big icon first.
  if (pictures.size() == 2 && pictures[1].width > pictures[0].width)
    std::swap(pictures[0], pictures[1]);
  std::vector<display::IconImage> images;
  for (const Picture& p : pictures) images.push_back({p.width, p.height, p.argb.data()});
  display::backend().setIcons(top->surfaceId, images.data(), images.size());
}

}  // namespace platform::win

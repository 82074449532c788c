// gd-icon-png: writes the program's icon 55 at a size as a PNG file with transparency, through
// the layer's icon loading (the build makes the desktop's icons with it).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_resources.h"
#include "platform/gdi_surface.h"
#include "platform/resource.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace {

constexpr int programIconId = 55;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gd-icon-png SIZE OUT.png\n");
    return 2;
  }
  int size = std::atoi(argv[1]);
  if (size < 16 || size > 256) {
    std::fprintf(stderr, "gd-icon-png: the size must lie between 16 and 256\n");
    return 2;
  }
  HINSTANCE program = resourceOpenDirectory(glyphdeskResourceDirectory());
  auto icon = static_cast<HICON>(
      LoadImageA(program, MAKEINTRESOURCEA(programIconId), IMAGE_ICON, size, size, 0));
  std::vector<uint32_t> argb(static_cast<size_t>(size) * static_cast<size_t>(size));
  if (!icon || !gdiIconArgb(icon, argb.data(), argb.size())) {
    std::fprintf(stderr, "gd-icon-png: icon %d cannot be made at %d pixels\n", programIconId, size);
    return 1;
  }
  DestroyIcon(icon);
  if (!platform::writePngFile(argv[2], size, size, argb.data(), true)) {
    std::fprintf(stderr, "gd-icon-png: %s cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}

// gd-icon-png: writes the program's icon 55 at a size as a PNG file with transparency, through
// the layer's icon loading (the build makes the desktop's icons with it).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_resources.h"
#include "platform/resource.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace {

constexpr int programIconId = 55;

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool writePng(const std::string& path, int size, const std::vector<uint32_t>& argb) {
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(size) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t pixel = argb[static_cast<size_t>(y * size + x)];
      png_byte* out = &row[static_cast<size_t>(x) * 4];
      out[0] = static_cast<png_byte>(pixel >> 16);
      out[1] = static_cast<png_byte>(pixel >> 8);
      out[2] = static_cast<png_byte>(pixel);
      out[3] = static_cast<png_byte>(pixel >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file.release()) == 0;
}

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
  if (!writePng(argv[2], size, argb)) {
    std::fprintf(stderr, "gd-icon-png: %s cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}

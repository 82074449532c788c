// Pixels written as PNG files: the display backends' screenshots and the command-line tool's
// pictures.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/gdi_surface.h"

namespace platform {

namespace {

// Writes an array of 32-bit pixels to disk as an 8-bit RGB or RGBA PNG through libpng. The file is
// owned by a smart pointer whose deleter closes it, so the early returns need no cleanup of their
// own for it. Rows are repacked one at a time into a single buffer and handed to libpng from top
// to bottom. A failure part way returns false but leaves whatever was already written at the path.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool writePngFile(const char* path, int width, int height, const std::uint32_t* pixels,
                  bool alpha) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const std::size_t channels = alpha ? 4 : 3;
  std::vector<png_byte> row(static_cast<std::size_t>(width) * channels);
  // libpng reports errors by jumping back here. The row buffer is built before this point so that
  // the jump skips no destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels are packed with alpha in the top byte, then red, green and blue; 0x80FF4020 gives
      // the bytes FF 40 20, then 80 when alpha is kept.
      std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      png_byte* out = &row[static_cast<std::size_t>(x) * channels];
      out[0] = static_cast<png_byte>(p >> 16);
      out[1] = static_cast<png_byte>(p >> 8);
      out[2] = static_cast<png_byte>(p);
      if (alpha) out[3] = static_cast<png_byte>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show only here; release keeps the deleter
  // from closing the file twice.
  return std::fclose(file.release()) == 0;
}

}  // namespace platform

// Writes 0x00RRGGBB pixels as an RGB PNG file (the backends' screenshots).
#pragma once

#include <cstdint>

namespace platform {

// `pixels` holds `height` rows of `width` pixels, one after another; false when the file cannot
// be written.
bool writePngFile(const char* path, int width, int height, const std::uint32_t* pixels);

}  // namespace platform

// Writes 0x00RRGGBB pixels as an RGB PNG file (the backends' screenshots).
#pragma once

#include <cstdint>

#include "platform/surface.h"  // writePngFile, public for the command-line tool's pictures

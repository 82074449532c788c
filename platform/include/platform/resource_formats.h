// The compiled resource layouts (base/resource_formats.h) looked up through a module handle.
#pragma once

#include <cstdint>
#include <vector>

#include "base/resource_formats.h"
#include "platform/resource.h"
#include "platform/types.h"

// ---- Lookups through a module handle (resourceFind, then the reader) ----

// The ids of the module's resources of `kind`, increasing; empty for an unknown module.
std::vector<uint32_t> resourceIds(HINSTANCE instance, uint32_t kind);

bool resourceLoadDialog(HINSTANCE instance, uint32_t id, DialogTemplateView& out);
bool resourceLoadMenu(HINSTANCE instance, uint32_t id, MenuView& out);
bool resourceLoadBitmap(HINSTANCE instance, uint32_t id, BitmapView& out);
// The image of icon `id` for `size` pixels: that size, else the smallest larger one, else the
// largest.
bool resourceLoadIcon(HINSTANCE instance, uint32_t id, uint32_t size, IconImageView& out);

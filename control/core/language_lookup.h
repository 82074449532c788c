// Lookups in the loaded language bundle by id: strings, dialog templates and menus.
#pragma once

#include "platform/menu.h"
#include "platform/resource_formats.h"

namespace qz {

constexpr int kStringMissing = -1;

// String `id` copied into buffer (at most size - 1 characters, terminated): the number of
// characters copied, 0 for an empty text, kStringMissing when no bundle is loaded or it has no
// such string (the buffer then empty; nothing is written for a null buffer or a size below 1).
int languageString(unsigned id, char* buffer, int size);

// The template of dialog `id`; false when no bundle is loaded or it has none.
bool languageDialog(unsigned id, DialogTemplateView& out);

// A new menu made from menu `id` (the caller destroys it), or null.
HMENU languageMenu(unsigned id);

}  // namespace qz

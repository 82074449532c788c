// Lookups in the loaded language bundle by id.
#include "language_lookup.h"

#include <algorithm>
#include <cstring>

#include "platform/resource.h"
#include "qzctrl.h"

namespace qz {

int languageString(unsigned id, char* buffer, int size) {
  const char* text = nullptr;
  size_t length = 0;
  const bool found = resourceFindString(localResourceGetInstance(), id, &text, &length);
  // With nowhere to write, the call only tells whether the string exists.
  if (buffer == nullptr || size < 1) return found ? 0 : kStringMissing;
  // One byte is kept for the terminator: a text of 10 characters in a buffer of 8 is cut to 7, and
  // 7 is returned. A missing string copies 0.
  const size_t copied = found ? std::min(length, static_cast<size_t>(size) - 1) : 0;
  if (copied > 0) std::memcpy(buffer, text, copied);
  buffer[copied] = '\0';
  return found ? static_cast<int>(copied) : kStringMissing;
}

bool languageDialog(unsigned id, DialogTemplateView& out) {
  return resourceLoadDialog(localResourceGetInstance(), id, out);
}

HMENU languageMenu(unsigned id) {
  HINSTANCE bundle = localResourceGetInstance();
  // Without a bundle the answer is null and LoadMenuA is not called.
  return bundle != nullptr ? LoadMenuA(bundle, MAKEINTRESOURCEA(id)) : nullptr;
}

}  // namespace qz

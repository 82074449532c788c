// The arguments callers pass to each message text, as declared for the resource compiler.
#include "glyphdesk/shell/message_args.h"

#include <algorithm>

const char* messageDeclaredArgs(uint32_t id) {
  const MessageArgs* end = kMessageArgs + kMessageArgsCount;
  const MessageArgs* it = std::lower_bound(
      kMessageArgs, end, id, [](const MessageArgs& entry, uint32_t key) { return entry.id < key; });
  return it != end && it->id == id ? it->kinds : "";
}

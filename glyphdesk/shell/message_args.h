// The arguments callers pass to each message text, as declared for the resource compiler.
#pragma once

#include <cstddef>
#include <cstdint>

struct MessageArgs {
  uint32_t id;
  const char* kinds;  // 'd' an int, 's' a text, in order
};

// Generated from resources/message_args.txt, sorted by id.
extern const MessageArgs kMessageArgs[];
extern const size_t kMessageArgsCount;

// The argument kinds of message `id`; "" when it is not declared (it then takes none).
const char* messageDeclaredArgs(uint32_t id);

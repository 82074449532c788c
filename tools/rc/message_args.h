// Declarations of the arguments callers pass to each message text, and the check of the
// strings against them.
//
// One declaration a line: an id or a range "first-last", then the argument kinds in order
// (d: an int, s: a text; none for a message without arguments), then optionally max=N, the most
// characters the callers' buffers take (default 260). '#' starts a comment.
//
//   1350 s
//   1352 s s s
//   2850-2866
//   16073 max=19
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rc/resource_script.h"

struct MessageDeclaration {
  std::string args;  // kinds in order, e.g. "sd"
  size_t maxLength = 260;
  int line = 0;
};

struct MessageDeclarations {
  std::string file;
  std::map<uint32_t, MessageDeclaration> byId;
};

inline constexpr size_t kMessageTextMax = 260;

// Parses a declaration file; false with `error` set at the first problem.
bool declarationsParse(std::string_view text, const std::string& file,
                       MessageDeclarations& declarations, ScriptError& error);

// Checks the strings of `script`: each id once, each declared, each within its length, each
// format fitting its declared arguments; with `complete`, every declared id present. Answers
// every problem found.
std::vector<ScriptError> resourcesCheck(const ResourceScript& script,
                                        const MessageDeclarations& declarations, bool complete);

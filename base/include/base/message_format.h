// Checks a message text's printf conversions against the arguments its callers pass.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Argument kinds a caller passes to a message format: 'd' an int, 's' a NUL-terminated text.
// A declaration is the kinds in order, e.g. "sd"; "" for a message without arguments.
//
// The rule: the format's conversions must take a prefix of the declared arguments, each of the
// right kind; a format may use fewer arguments (printf ignores the rest) but never more. Each '*'
// width or precision takes one 'd'. Accepted: %% and %d %i %u %o %x %X (flags - + space 0, '#'
// for o x X, length hh or h) for 'd'; %s (flag '-') for 's'; widths and precisions up to 260.
// Rejected: %n, positional conversions (%1$s), any other conversion, length or flag, and a lone
// '%' at the end.
struct FormatCheck {
  bool ok = true;
  std::string conversion;  // the offending conversion as written, e.g. "%ld"
  std::string reason;      // why it does not fit
};

// Checks `format` against `declared`.
FormatCheck formatCheck(std::string_view format, std::string_view declared);

// True when every character of `declared` is a known argument kind.
bool formatArgsValid(std::string_view declared);

// A width or precision above this is refused: no message text is longer.
inline constexpr unsigned kFormatMaxWidth = 260;

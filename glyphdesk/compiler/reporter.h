// The font compiler's channel to the user: message texts by id, shown as warnings.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

class Reporter {
 public:
  virtual ~Reporter() = default;

  // Message `id` formatted with printf arguments, without the tag, cut to `limit` - 1 characters;
  // a missing id gives the fallback text.
  virtual std::string vformat(unsigned id, size_t limit, va_list args) = 0;
  // Shows a finished text as a warning; it is never used as a format.
  virtual void warningText(const std::string& text) = 0;
  // Composes `id` with one text argument and the tag, and shows it as a warning with no owner.
  virtual void warningUnowned(unsigned id, const char* text) = 0;

  std::string format(unsigned id, size_t limit, ...) {
    va_list args;
    va_start(args, limit);
    std::string text = vformat(id, limit, args);
    va_end(args);
    return text;
  }
};

// Message texts from string ids: the composition every report begins with, with the tag and
// the fallback texts, over any source of strings (no window needed).
#include "glyphdesk/shell/report_text.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/message_format.h"
#include "glyphdesk/shell/message_args.h"

namespace {

// printf into at most `limit` characters; an output error gives an empty text.
std::string formatLimited(size_t limit, const char* format, va_list args) {
  // The extra byte is for the terminator, so vsnprintf can store exactly `limit` characters.
  std::vector<char> buffer(limit + 1);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
  va_end(copy);
  if (length < 0) return {};
  // When the text was cut, length is the size it would have had, so the result is built from the
  // terminated buffer and not from length.
  return std::string(buffer.data());
}

std::string formatOne(size_t limit, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatLimited(limit, format, args);
  va_end(args);
  return text;
}

// The text of string `id` when it exists and its conversions fit `declared`.
bool loadUsable(const StringLoader& strings, uint32_t id, const char* declared, std::string& text) {
  if (!strings.load(id, text)) return false;
  // The cut comes before the check, so formatCheck sees the very format that will be used, even
  // when the cut splits a conversion.
  if (text.size() > kReportTextMax) text.resize(kReportTextMax);
  return formatCheck(text, declared).ok;
}

// Tries the formats in turn. A missing 10100 tries string 352, then 350, and with neither usable
// gives "10100"; a missing 500 starts at 350.
std::string fallbackText(const StringLoader& strings, uint32_t id, size_t limit) {
  std::string format;
  bool usable =
      id >= 10001 && id <= 10254 && loadUsable(strings, kReportFallbackRange, "d", format);
  if (!usable) usable = loadUsable(strings, kReportFallback, "d", format);
  // A rejected string may still be in format, because loadUsable fills it before checking, so it
  // has to be replaced here.
  if (!usable) format = "%d";
  return formatOne(limit, format.c_str(), static_cast<unsigned>(id));
}

}  // namespace

ComposedText reportComposeTextLimited(const StringLoader& strings, uint32_t id, bool withTag,
                                      size_t limit, va_list args) {
  va_list rest;
  // Work goes on in a copy, so the caller's list is not advanced by the va_arg below.
  va_copy(rest, args);
  ComposedText result;
  if (id == kReportLiteral) {
    const char* format = va_arg(rest, const char*);
    result = {format != nullptr ? formatLimited(limit, format, rest) : std::string(), true};
    va_end(rest);
    return result;
  }
  std::string format;
  // The conversions are checked before an argument is read, since a printf format that does not
  // match its arguments is undefined. The fallback path leaves the caller's arguments alone and
  // formats the id only.
  if (!loadUsable(strings, id, messageDeclaredArgs(id), format)) {
    va_end(rest);
    return {fallbackText(strings, id, limit), false};
  }
  result = {formatLimited(limit, format.c_str(), rest), true};
  va_end(rest);
  if (withTag) {
    // The text has at most `limit` characters, so the subtraction leaves at least 1 and cannot
    // wrap. With a limit of 260, a text of 258 leaves room for three characters of the tag, " (Q".
    result.text += formatOne(limit + 1 - result.text.size(), " (QZ%u)", static_cast<unsigned>(id));
  }
  return result;
}

ComposedText reportComposeText(const StringLoader& strings, uint32_t id, bool withTag,
                               va_list args) {
  return reportComposeTextLimited(strings, id, withTag, kReportTextMax, args);
}

int reportVFormat(const StringLoader& strings, char* buffer, size_t size, uint32_t id,
                  va_list args) {
  if (size == 0 || buffer == nullptr) return 0;
  ComposedText composed = reportComposeText(strings, id, false, args);
  // One byte is kept for the terminator: a buffer of 10 takes at most 9 characters. The text was
  // already cut to kReportTextMax, however large the buffer is.
  size_t length = std::min(composed.text.size(), size - 1);
  std::memcpy(buffer, composed.text.data(), length);
  buffer[length] = '\0';
  return composed.found ? 1 : 0;
}

int reportFormat(const StringLoader& strings, char* buffer, size_t size, uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  int found = reportVFormat(strings, buffer, size, id, args);
  va_end(args);
  return found;
}

// Message texts from string ids: the composition every report begins with, with the tag and
// the fallback texts, over any source of strings (no window needed).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// A source of message texts by string id.
class StringLoader {
 public:
  virtual ~StringLoader() = default;
  // True with the text of string `id`, false when there is none (an empty text is found).
  virtual bool load(uint32_t id, std::string& text) const = 0;
};

// The id that makes the first argument the format itself.
inline constexpr uint32_t kReportLiteral = 0xFFFFFFFF;
// The most characters of a loaded format and of a composed text before its tag.
inline constexpr size_t kReportTextMax = 260;
// String ids of the fallback formats: 352 for missing ids 10001 to 10254, 350 for the others.
inline constexpr uint32_t kReportFallback = 350;
inline constexpr uint32_t kReportFallbackRange = 352;

struct ComposedText {
  std::string text;
  bool found = false;  // the id's string (or the literal format) was used, not a fallback
};

// Composes message `id` with the caller's `args`:
// - kReportLiteral: the first argument is the format, the rest its arguments; never a tag.
// - a string of the bundle whose conversions fit the arguments declared for `id`: formatted,
//   then with `withTag` followed by " (QZ<id>)", the whole cut to kReportTextMax + 1 characters.
// - otherwise (missing, or a format that does not fit): 352 (for 10001-10254, when usable), else
//   350, else "%d", formatted with the id alone; never a tag.
// The formatted text is cut to kReportTextMax characters.
ComposedText reportComposeText(const StringLoader& strings, uint32_t id, bool withTag,
                               va_list args);
// As reportComposeText with `limit` characters instead of kReportTextMax (tag cut to limit + 1).
ComposedText reportComposeTextLimited(const StringLoader& strings, uint32_t id, bool withTag,
                                      size_t limit, va_list args);

// Composes `id` without the tag into `buffer` of `size` bytes: at most size - 1 characters,
// always terminated; size 0 leaves the buffer untouched and answers 0. Answers 1 when the id's
// string (or the literal format) was used, 0 for a fallback text.
int reportFormat(const StringLoader& strings, char* buffer, size_t size, uint32_t id, ...);
int reportVFormat(const StringLoader& strings, char* buffer, size_t size, uint32_t id,
                  va_list args);

// Line-level INI parsing shared by the profile reader and the profile model.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ini {

enum class LineKind { blank, section, key, other };

struct ParsedLine {
  LineKind kind = LineKind::blank;
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // key value, trimmed
};

ParsedLine parseLine(std::string_view line);
std::string_view trim(std::string_view s);
bool equalNoCase(std::string_view a, std::string_view b);
std::string lowered(std::string_view s);

// Calls f(line, eol) for every line of text; eol is "\n", "\r\n" or "" for a last line without one.
template <class F>
void forEachLine(std::string_view text, F f) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      f(text.substr(pos), std::string_view());
      return;
    }
    size_t end = nl;
    if (end > pos && text[end - 1] == '\r') --end;
    f(text.substr(pos, end - pos), text.substr(end, nl + 1 - end));
    pos = nl + 1;
  }
}

// Copies value into buffer cut to size - 1 characters (and at an embedded zero); returns the count.
unsigned copyCut(std::string_view value, char* buffer, unsigned size);

// Signed decimal as the profile functions read it: optional sign, digits; saturated to int.
int parseDecimal(std::string_view value);

// Names as a list of zero-terminated strings followed by one more zero; cut to fit size.
unsigned copyNameList(const std::string* names, size_t count, char* buffer, unsigned size);

}  // namespace platform::ini

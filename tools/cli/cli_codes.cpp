// Ranges of codes as the command line writes them: "0x20-0x7E,0xA0-0x24F".
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/cli/cli.h"

namespace {

// A code in decimal or, after "0x", in hexadecimal: 0 to 0xFFFF.
bool parseCode(std::string_view text, uint32_t& code) {
  unsigned base = 10;
  // A bare "0x" keeps base 10 and then fails on its x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  uint32_t value = 0;
  for (char c : text) {
    // Anything that is no digit becomes 99, above either base, while a to f are refused by the
    // same test in decimal.
    unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                     : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                     : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                            : 99;
    if (digit >= base) return false;
    value = value * base + digit;
    // Tested after each digit, so the value stays small enough that a long run of digits cannot
    // wrap around.
    if (value > 0xFFFF) return false;
  }
  code = value;
  return true;
}

}  // namespace

// Ranges keep the order given and are neither sorted nor merged. On false, `ranges` may hold those
// read before the error.
bool cliParseCodes(std::string_view text, CodeRanges& ranges) {
  ranges.clear();
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (comma != std::string_view::npos && text.empty()) return false;  // a trailing comma
    size_t dash = item.find('-');
    CodeRange range{};
    if (!parseCode(item.substr(0, dash), range.first)) return false;
    range.last = range.first;
    if (dash != std::string_view::npos && !parseCode(item.substr(dash + 1), range.last)) {
      return false;
    }
    if (range.last < range.first) return false;
    ranges.push_back(range);
  }
  // Empty text never enters the loop and is refused here.
  return !ranges.empty();
}

std::string cliCodesText(const CodeRanges& ranges) {
  std::string text;
  for (const CodeRange& range : ranges) {
    // Two full 32-bit codes take 21 characters and the terminator, so 24 bytes suffice. The text
    // 32-126 comes back as 0x20-0x7E.
    char item[24];
    if (range.first == range.last) {
      std::snprintf(item, sizeof item, "0x%X", range.first);
    } else {
      std::snprintf(item, sizeof item, "0x%X-0x%X", range.first, range.last);
    }
    text += (text.empty() ? "" : ",") + std::string(item);
  }
  return text;
}

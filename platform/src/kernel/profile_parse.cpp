// Line-level INI parsing: sections, keys, comments; name comparison and value copying.
#include "profile_parse.h"

#include <climits>
#include <cstring>

namespace platform::ini {

// Breaks INI lines into kind, name and value, and supplies the comparison, number and buffer-copy
// rules used on them. Parsing returns views into the caller's text, so results live only as long
// as that text. Case folding covers ASCII letters only and does not depend on the locale;
// equalNoCase and lowered share it, so scans and index lookups agree.
std::string_view trim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
  size_t e = s.size();
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

ParsedLine parseLine(std::string_view line) {
  ParsedLine out;
  std::string_view t = trim(line);
  if (t.empty()) return out;
  if (t[0] == '[') {
    size_t close = t.find(']');
    out.kind = LineKind::section;
    // Text after ']' is ignored and a missing ']' takes the rest of the line: "[ a ] x" and "[a"
    // both name "a".
    out.name = trim(close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1));
    return out;
  }
  // The first '=' splits the line, so "k=a=b" has the value "a=b".
  size_t eq = t.find('=');
  if (t[0] == ';' || eq == std::string_view::npos) {
    out.kind = LineKind::other;
    return out;
  }
  out.name = trim(t.substr(0, eq));
  if (out.name.empty()) {
    out.kind = LineKind::other;
    return out;
  }
  out.kind = LineKind::key;
  out.value = trim(t.substr(eq + 1));
  return out;
}

static char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

unsigned copyCut(std::string_view value, char* buffer, unsigned size) {
  if (buffer == nullptr || size == 0) return 0;
  size_t n = value.size();
  const void* zero = std::memchr(value.data(), 0, n);
  if (zero != nullptr) n = static_cast<size_t>(static_cast<const char*>(zero) - value.data());
  // One byte is kept for the terminator: "hello" with size 4 copies "hel" and returns 3.
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<unsigned>(n);
}

int parseDecimal(std::string_view value) {
  size_t i = 0;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  long long n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // Clamping after each digit keeps n from overflowing on long input. The cap is one above
    // INT_MAX so that "-2147483648" is still exact, while "2147483648" becomes INT_MAX below.
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(n);
}

unsigned copyNameList(const std::string* names, size_t count, char* buffer, unsigned size) {
  if (buffer == nullptr || size == 0) return 0;
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  unsigned pos = 0;
  bool cut = false;
  for (size_t i = 0; i < count; ++i) {
    std::string_view name(names[i].c_str());
    // A name goes in whole or not at all, with room left for the closing zero. "ab" and "c" fill
    // size 6 exactly and return 5; with size 5, "c" is dropped and 3 is returned.
    if (pos + name.size() + 1 > size - 1) {
      cut = true;
      break;
    }
    std::memcpy(buffer + pos, name.data(), name.size());
    pos += static_cast<unsigned>(name.size());
    buffer[pos++] = '\0';
  }
  buffer[pos] = '\0';
  if (!cut) return pos;
  std::memset(buffer + pos, 0, size - pos);
  // A cut list reports size - 2 however much was copied, which is how the caller recognises it.
  return size - 2;
}

}  // namespace platform::ini

// Checks a message text's printf conversions against the arguments its callers pass.
#include "base/message_format.h"

#include <cctype>
#include <cstring>

namespace {

// One conversion as written, taken apart.
struct Conversion {
  std::string flags;
  bool widthStar = false;
  bool precisionStar = false;
  // Holds a width written as digits; it stays 0 when there is none or when '*' takes it from an
  // argument.
  unsigned long width = 0;
  unsigned long precision = 0;
  bool hasPrecision = false;
  std::string length;
  char kind = 0;
};

struct Cursor {
  std::string_view text;
  size_t pos = 0;
  bool atEnd() const { return pos >= text.size(); }
  // The NUL at the end matches no digit, '*', '.' or '$', so those tests need no bounds check of
  // their own.
  char peek() const { return atEnd() ? '\0' : text[pos]; }
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads decimal digits; saturates far above any accepted value.
unsigned long readNumber(Cursor& in) {
  unsigned long value = 0;
  while (isDigit(in.peek())) {
    // Once the value reaches 100000 the remaining digits are consumed but not added: 1234567 reads
    // as 123456, still far above kFormatMaxWidth, and the multiplication cannot overflow.
    if (value < 100000) value = value * 10 + static_cast<unsigned long>(in.peek() - '0');
    ++in.pos;
  }
  return value;
}

// Skips digits followed by '$' (a positional argument); true when there were some.
bool skipPositional(Cursor& in) {
  size_t p = in.pos;
  while (p < in.text.size() && isDigit(in.text[p])) ++p;
  // The cursor moves only when a '$' follows the digits. In "%10d" the 10 is left in place for
  // readNumber to take as the width.
  if (p == in.pos || p >= in.text.size() || in.text[p] != '$') return false;
  in.pos = p + 1;
  return true;
}

FormatCheck fail(std::string_view conversion, std::string reason) {
  return FormatCheck{false, std::string(conversion), std::move(reason)};
}

// Takes one conversion apart after its '%'; answers a reason when it cannot be read.
std::string parseConversion(Cursor& in, Conversion& c) {
  // A positional argument is only noted here and refused at the end, so that the cursor passes the
  // whole conversion and the caller can quote "%1$s" in full.
  bool positional = skipPositional(in);
  while (!in.atEnd() && std::strchr("-+ #0'I", in.peek()) != nullptr) c.flags += in.text[in.pos++];
  if (in.peek() == '*') {
    ++in.pos;
    c.widthStar = true;
    positional = skipPositional(in) || positional;
  } else {
    c.width = readNumber(in);
  }
  if (in.peek() == '.') {
    ++in.pos;
    c.hasPrecision = true;
    if (in.peek() == '*') {
      ++in.pos;
      c.precisionStar = true;
      positional = skipPositional(in) || positional;
    } else {
      // A '.' without digits gives precision 0, which is also what printf takes it to mean.
      c.precision = readNumber(in);
    }
  }
  while (!in.atEnd() && std::strchr("hlLqjzt", in.peek()) != nullptr) c.length += in.text[in.pos++];
  if (in.atEnd()) return "the conversion is incomplete";
  c.kind = in.text[in.pos++];
  if (positional) return "positional arguments are not allowed";
  return {};
}

// Answers a reason when the flags, length or sizes of `c` do not suit its kind.
std::string checkShape(const Conversion& c) {
  if (c.width > kFormatMaxWidth || c.precision > kFormatMaxWidth)
    return "a width or precision above " + std::to_string(kFormatMaxWidth) + " is not allowed";
  for (char flag : c.flags) {
    if (flag == '\'' || flag == 'I') return std::string("flag '") + flag + "' is not allowed";
  }
  if (c.kind == 's') {
    if (c.flags.find_first_not_of('-') != std::string::npos)
      return "only the flag '-' applies to %s";
    if (!c.length.empty()) return "a length modifier on %s would read a wide text";
    return {};
  }
  // h and hh are fine because a short or char passed to a variadic function is promoted to int
  // anyway.
  if (c.length != "" && c.length != "h" && c.length != "hh")
    return "length modifier '" + c.length + "' reads a wider value than the int callers pass";
  bool hexOrOctal = c.kind == 'o' || c.kind == 'x' || c.kind == 'X';
  if (c.flags.find('#') != std::string::npos && !hexOrOctal)
    return std::string("flag '#' does not apply to %") + c.kind;
  return {};
}

char argumentKindOf(char conversion) {
  if (conversion == 's') return 's';
  if (std::strchr("diuoxX", conversion) != nullptr) return 'd';
  return 0;
}

std::string kindName(char kind) {
  return kind == 's' ? "a text" : "a number";
}

// Consumes one declared argument of `wanted` kind; answers a reason when it does not fit.
std::string takeArgument(std::string_view declared, size_t& next, char wanted) {
  // next counts from 0 and the message from 1: with "s" declared, the %d of "%s %d" finds next at
  // 1 and is told that it needs argument 2 but callers pass only 1.
  if (next >= declared.size()) {
    return "it needs argument " + std::to_string(next + 1) + " but callers pass only " +
           std::to_string(declared.size());
  }
  // The increment comes before the message below, so next is already the argument's number counted
  // from 1.
  char passed = declared[next++];
  if (passed != wanted) {
    return "argument " + std::to_string(next) + " is " + kindName(passed) +
           ", the conversion takes " + kindName(wanted);
  }
  return {};
}

}  // namespace

bool formatArgsValid(std::string_view declared) {
  return declared.find_first_not_of("ds") == std::string_view::npos;
}

// Walks the format once and stops at the first misfit. next runs on across conversions, which
// makes them consume the declared kinds in order: for "%*d %s" against "dds", the '*' takes
// argument 1, the d argument 2 and the s argument 3.
FormatCheck formatCheck(std::string_view format, std::string_view declared) {
  Cursor in{format};
  size_t next = 0;
  while (!in.atEnd()) {
    size_t start = in.pos;
    if (in.text[in.pos++] != '%') continue;
    // Only an immediate "%%" is a literal percent sign. "%5%" goes on to parseConversion and is
    // refused as conversion '%'.
    if (in.peek() == '%') {
      ++in.pos;
      continue;
    }
    Conversion c;
    std::string reason = parseConversion(in, c);
    std::string_view written = format.substr(start, in.pos - start);
    if (!reason.empty()) return fail(written, reason);
    // Tested ahead of argumentKindOf, which would give %n the general reason for unknown
    // conversions.
    if (c.kind == 'n') return fail(written, "%n writes to memory and is never allowed");
    char wanted = argumentKindOf(c.kind);
    if (wanted == 0)
      return fail(written, std::string("conversion '") + c.kind + "' is not allowed");
    reason = checkShape(c);
    // printf fetches the width, then the precision, then the value, so the declared arguments must
    // be taken in that order.
    if (reason.empty() && c.widthStar) reason = takeArgument(declared, next, 'd');
    if (reason.empty() && c.precisionStar) reason = takeArgument(declared, next, 'd');
    if (reason.empty()) reason = takeArgument(declared, next, wanted);
    if (!reason.empty()) return fail(written, reason);
  }
  return {};
}

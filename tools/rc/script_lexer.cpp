// Tokens of resource scripts and declaration files: names, numbers, texts and punctuation.
#include "tools/rc/script_lexer.h"

#include <cstdio>
#include <cstring>

namespace {

bool isNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c) {
  return isNameStart(c) || (c >= '0' && c <= '9');
}

// Returns -1 for a character that is no hexadecimal digit. The '\0' that peek() gives past the end
// counts as one of those, so digit loops stop there without a bounds check of their own.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes a text may hold: printable characters, tab and line feed.
bool byteAllowed(unsigned value) {
  return value >= 0x20 || value == '\t' || value == '\n';
}

std::string codePointName(uint32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

}  // namespace

// Line counting happens only here. A comment stops in front of its line feed, which the next pass
// then counts, and no token that is read successfully contains a raw line feed.
void ScriptLexer::skipSpaceAndComments() {
  while (pos_ < source_.size()) {
    char c = source_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++pos_;
    } else if (c == '#') {
      while (pos_ < source_.size() && source_[pos_] != '\n') ++pos_;
    } else {
      return;
    }
  }
}

bool ScriptLexer::next(Token& token, std::string& error) {
  skipSpaceAndComments();
  // readText appends to the value, so the token must start empty. Its default kind, end, is also
  // the answer when the source is used up, and further calls then give it again.
  token = Token{};
  token.line = line_;
  if (pos_ >= source_.size()) return true;
  char c = source_[pos_];
  if (c == '"') return readText(token, error);
  if (c >= '0' && c <= '9') return readNumber(token, error);
  if (isNameStart(c)) {
    size_t start = pos_;
    while (isNameChar(peek())) ++pos_;
    token.kind = TokenKind::name;
    token.value = std::string(source_.substr(start, pos_ - start));
    return true;
  }
  // A minus sign is a token of its own, so -5 arrives as '-' and then the number 5; joining them
  // is left to the parser.
  if (std::strchr("{}(),|-=", c) != nullptr) {
    ++pos_;
    token.kind = TokenKind::punct;
    token.value = std::string(1, c);
    return true;
  }
  error = (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
              ? "unexpected byte in the script"
              : std::string("unexpected character '") + c + "'";
  return false;
}

bool ScriptLexer::readNumber(Token& token, std::string& error) {
  int base = 10;
  if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
    base = 16;
    pos_ += 2;
    if (hexValue(peek()) < 0) {
      error = "a hexadecimal number needs digits after 0x";
      return false;
    }
  }
  uint64_t value = 0;
  while (true) {
    int digit =
        base == 16 ? hexValue(peek()) : (peek() >= '0' && peek() <= '9' ? peek() - '0' : -1);
    if (digit < 0) break;
    // The value is at most UINT32_MAX before each step, so 64 bits hold the product and the sum.
    // 4294967295 is accepted and 4294967296 is refused before it could be cut to 32 bits.
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > UINT32_MAX) {
      error = "number too large";
      return false;
    }
    ++pos_;
  }
  // Without this check 12ab would be split into the number 12 and the name ab.
  if (isNameChar(peek())) {
    error = std::string("unexpected character '") + peek() + "' after a number";
    return false;
  }
  token.kind = TokenKind::number;
  token.number = static_cast<uint32_t>(value);
  return true;
}

bool ScriptLexer::readText(Token& token, std::string& error) {
  ++pos_;  // opening quote
  token.kind = TokenKind::text;
  while (true) {
    if (pos_ >= source_.size() || peek() == '\n') {
      error = "text not closed by '\"' on its line";
      return false;
    }
    char c = peek();
    if (c == '"') {
      ++pos_;
      return true;
    }
    // Both readers either move past what they read or fail, so the loop ends at the quote, the
    // line's end or an error.
    bool ok = c == '\\' ? readEscape(token.value, error) : readUtf8(token.value, error);
    if (!ok) return false;
  }
}

bool ScriptLexer::readEscape(std::string& out, std::string& error) {
  char c = peek(1);
  // This may step past the end when the backslash is the last byte. peek() gave '\0' in that case,
  // so the switch fails below and nothing is read from there.
  pos_ += 2;
  switch (c) {
    case '"':
      out += '"';
      return true;
    case '\\':
      out += '\\';
      return true;
    case 'n':
      out += '\n';
      return true;
    case 't':
      out += '\t';
      return true;
    case 'x': {
      int high = hexValue(peek());
      int low = hexValue(peek(1));
      if (high < 0 || low < 0) {
        error = "\\x needs two hexadecimal digits";
        return false;
      }
      pos_ += 2;
      // For \xE9 this is 14 * 16 + 9 = 233, stored as that single byte.
      unsigned value = static_cast<unsigned>(high * 16 + low);
      if (!byteAllowed(value)) {
        error = "a text may not hold control characters other than tab and line feed";
        return false;
      }
      out += static_cast<char>(value);
      return true;
    }
    default:
      error = c == '\0' || c == '\n' ? "text not closed by '\"' on its line"
                                     : std::string("unknown escape '\\") + c + "'";
      return false;
  }
}

bool ScriptLexer::readUtf8(std::string& out, std::string& error) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(peek(i)); };
  unsigned char lead = byte(0);
  uint32_t cp = lead;
  size_t length = 1;
  if (lead >= 0x80) {
    // The lead byte gives the length and the top bits of the code point. 0x80 to 0xBF are
    // continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and lead bytes above 0xF4
    // would exceed U+10FFFF; a length of 0 marks them as invalid.
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2, cp = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3, cp = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4, cp = lead & 0x07u;
    else
      length = 0;
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9. A sequence
    // cut off by the end of the source fails too, as peek() returns '\0' there.
    for (size_t i = 1; length != 0 && i < length; ++i) {
      if ((byte(i) & 0xC0) != 0x80)
        length = 0;
      else
        cp = (cp << 6) | (byte(i) & 0x3Fu);
    }
    if (length == 0) {
      error = "the script is not valid UTF-8";
      return false;
    }
    if (cp > 0xFF) {
      error = "character " + codePointName(cp) + " is outside the 8-bit character set (ISO 8859-1)";
      return false;
    }
  }
  // Unlike the \x escape, a character written directly may not be 0x7F or lie in 0x80 to 0x9F, the
  // control range of ISO 8859-1.
  if (!byteAllowed(cp) || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
    error = "a text may not hold control characters (use \\t or \\n)";
    return false;
  }
  // The position moves by the length in the source while one byte is stored, so a two-byte é
  // becomes a single character of the text.
  pos_ += length;
  out += static_cast<char>(cp);
  return true;
}

// Tokens of resource scripts and declaration files: names, numbers, texts and punctuation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class TokenKind { end, name, number, text, punct };

struct Token {
  TokenKind kind = TokenKind::end;
  std::string value;    // a name, a text's 8-bit bytes, or the punctuation character
  uint32_t number = 0;  // the value of a number
  int line = 0;
};

// Reads tokens from UTF-8 source. Comments run from '#' to the end of the line. Texts are
// double-quoted with the escapes \" \\ \n \t and \xHH; their characters are stored in the 8-bit
// character set (ISO 8859-1), and a character outside it is an error.
class ScriptLexer {
 public:
  explicit ScriptLexer(std::string_view source) : source_(source) {}

  // Reads the next token; false with `error` set when the source is malformed.
  bool next(Token& token, std::string& error);
  int line() const { return line_; }

 private:
  bool readText(Token& token, std::string& error);
  bool readEscape(std::string& out, std::string& error);
  bool readUtf8(std::string& out, std::string& error);
  bool readNumber(Token& token, std::string& error);
  void skipSpaceAndComments();
  char peek(size_t ahead = 0) const {
    return pos_ + ahead < source_.size() ? source_[pos_ + ahead] : '\0';
  }

  std::string_view source_;
  size_t pos_ = 0;
  int line_ = 1;
};

// The parse of one resource script: the lexer with one token of look-ahead, and the helpers
// every block kind shares.
#pragma once

#include <cstdint>
#include <string>

#include "tools/rc/resource_script.h"
#include "tools/rc/script_lexer.h"

struct Parser {
  ScriptLexer lexer;
  const std::string& file;
  ResourceScript& script;
  ScriptError& error;
  Token token;

  bool fail(int line, std::string message) {
    error = ScriptError{file, line, std::move(message)};
    return false;
  }
  bool advance() {
    std::string message;
    if (lexer.next(token, message)) return true;
    return fail(lexer.line(), std::move(message));
  }
  bool isPunct(char c) const { return token.kind == TokenKind::punct && token.value[0] == c; }
  bool isName(const char* name) const {
    return token.kind == TokenKind::name && token.value == name;
  }
  bool expectPunct(char c, const char* what) {
    if (!isPunct(c)) return fail(token.line, std::string("expected '") + c + "' " + what);
    return advance();
  }
  // True at the '}' that closes a block (consumed); false at the end of the source (an error).
  bool blockEnds(bool& ended, const std::string& block) {
    ended = isPunct('}');
    if (ended) return advance();
    if (token.kind == TokenKind::end) return fail(token.line, block + " not closed by '}'");
    return true;
  }
};

// A resource id, 1 to kResourceIdMax.
bool parseId(Parser& p, uint32_t& id);
// A number from `low` to `high`, named `what` in errors.
bool parseNumber(Parser& p, const char* what, uint32_t low, uint32_t high, uint32_t& value);
// A number that may take a leading '-', from `low` to `high`.
bool parseSigned(Parser& p, const char* what, int32_t low, int32_t high, int32_t& value);
// A text of at most `max` characters, named `what` in errors.
bool parseText(Parser& p, const char* what, size_t max, std::string& text);

// The block parsers, each at its keyword; each appends its resources to the script.
bool parseDialog(Parser& p);
bool parseMenu(Parser& p);
bool parseBitmap(Parser& p);
bool parseIcon(Parser& p);
bool parseVersion(Parser& p);

// Resource scripts: the parsed resources of one or more script files.
#include "tools/rc/resource_script.h"

#include "platform/resource.h"
#include "tools/rc/script_lexer.h"

namespace {

// The parse of one file: the lexer, one token of look-ahead and the first error.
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
  bool expectPunct(char c, const char* what) {
    if (!isPunct(c)) return fail(token.line, std::string("expected '") + c + "' " + what);
    return advance();
  }
};

bool parseId(Parser& p, uint32_t& id) {
  if (p.token.kind != TokenKind::number) return p.fail(p.token.line, "expected a resource id");
  if (p.token.number < 1 || p.token.number > kResourceIdMax)
    return p.fail(p.token.line, "resource id " + std::to_string(p.token.number) +
                                    " is outside 1 to " + std::to_string(kResourceIdMax));
  id = p.token.number;
  return p.advance();
}

// `strings { id "text" ... }`; adjacent texts after one id are joined.
bool parseStrings(Parser& p) {
  if (!p.advance() || !p.expectPunct('{', "after 'strings'")) return false;
  while (!p.isPunct('}')) {
    if (p.token.kind == TokenKind::end)
      return p.fail(p.token.line, "'strings' block not closed by '}'");
    ResourceItem item;
    item.kind = resourceKindString;
    item.file = p.file;
    item.line = p.token.line;
    if (!parseId(p, item.id)) return false;
    if (p.token.kind != TokenKind::text)
      return p.fail(p.token.line, "expected the text of string " + std::to_string(item.id));
    while (p.token.kind == TokenKind::text) {
      item.data += p.token.value;
      if (!p.advance()) return false;
    }
    p.script.items.push_back(std::move(item));
  }
  return p.advance();
}

struct BlockKind {
  const char* keyword;
  bool (*parse)(Parser&);
};

const BlockKind kBlockKinds[] = {
    {"strings", parseStrings},
};

}  // namespace

std::string scriptErrorText(const ScriptError& error) {
  std::string text = error.file;
  if (error.line > 0) text += ":" + std::to_string(error.line);
  return text + ": " + error.message;
}

bool scriptParse(std::string_view source, const std::string& file, ResourceScript& script,
                 ScriptError& error) {
  Parser p{ScriptLexer(source), file, script, error, {}};
  if (!p.advance()) return false;
  while (p.token.kind != TokenKind::end) {
    if (p.token.kind != TokenKind::name) return p.fail(p.token.line, "expected a resource kind");
    const BlockKind* kind = nullptr;
    for (const BlockKind& candidate : kBlockKinds) {
      if (p.token.value == candidate.keyword) kind = &candidate;
    }
    if (kind == nullptr)
      return p.fail(p.token.line, "unknown resource kind '" + p.token.value + "' (known: strings)");
    if (!kind->parse(p)) return false;
  }
  return true;
}

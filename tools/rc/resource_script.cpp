// Resource scripts: the parsed resources of one or more script files.
#include "tools/rc/resource_script.h"

#include "platform/resource.h"
#include "tools/rc/script_lexer.h"
#include "tools/rc/script_parser.h"

// Turns script text into ResourceItems by recursive descent with one current token. scriptParse
// looks up each block's keyword in a table and calls that kind's parser, which reads from the
// shared Parser and adds to its script. The small value parsers at the top are shared with other
// parsers, including the one for id declarations. They check the current token, store the value
// only if it is acceptable, and then advance. False travels straight up to the caller, so parsing
// ends at the first error.
bool parseNumber(Parser& p, const char* what, uint32_t low, uint32_t high, uint32_t& value) {
  if (p.token.kind != TokenKind::number)
    return p.fail(p.token.line, std::string("expected ") + what);
  if (p.token.number < low || p.token.number > high)
    return p.fail(p.token.line, std::string(what) + " " + std::to_string(p.token.number) +
                                    " is outside " + std::to_string(low) + " to " +
                                    std::to_string(high));
  value = p.token.number;
  return p.advance();
}

bool parseId(Parser& p, uint32_t& id) {
  // Tested here although parseNumber tests it too, so that the two messages read well: "expected a
  // resource id" and "resource id 0 is outside 1 to ...".
  if (p.token.kind != TokenKind::number) return p.fail(p.token.line, "expected a resource id");
  return parseNumber(p, "resource id", 1, kResourceIdMax, id);
}

bool parseSigned(Parser& p, const char* what, int32_t low, int32_t high, int32_t& value) {
  // The minus sign is a token of its own, so it is consumed before the number is read.
  bool negative = p.isPunct('-');
  if (negative && !p.advance()) return false;
  if (p.token.kind != TokenKind::number)
    return p.fail(p.token.line, std::string("expected ") + what);
  // Works in 64 bits so that the range test sees the true value: 3000000000 is refused there
  // instead of wrapping in the cast to int32_t below.
  int64_t number = negative ? -static_cast<int64_t>(p.token.number) : p.token.number;
  if (number < low || number > high)
    return p.fail(p.token.line, std::string(what) + " " + std::to_string(number) + " is outside " +
                                    std::to_string(low) + " to " + std::to_string(high));
  value = static_cast<int32_t>(number);
  return p.advance();
}

bool parseText(Parser& p, const char* what, size_t max, std::string& text) {
  if (p.token.kind != TokenKind::text) return p.fail(p.token.line, std::string("expected ") + what);
  // A text of exactly `max` passes.
  if (p.token.value.size() > max)
    return p.fail(p.token.line, std::string(what) + " has " + std::to_string(p.token.value.size()) +
                                    " characters; at most " + std::to_string(max) + " fit");
  text = p.token.value;
  return p.advance();
}

namespace {

// `strings { id "text" ... }`; adjacent texts after one id are joined.
bool parseStrings(Parser& p) {
  if (!p.advance() || !p.expectPunct('{', "after 'strings'")) return false;
  while (!p.isPunct('}')) {
    // Without this test a missing '}' would be reported as a missing resource id.
    if (p.token.kind == TokenKind::end)
      return p.fail(p.token.line, "'strings' block not closed by '}'");
    ResourceItem item;
    item.kind = resourceKindString;
    item.file = p.file;
    // Recorded before parseId advances, so the item carries the line of its id even when its text
    // starts further down.
    item.line = p.token.line;
    if (!parseId(p, item.id)) return false;
    if (p.token.kind != TokenKind::text)
      return p.fail(p.token.line, "expected the text of string " + std::to_string(item.id));
    // Joins with nothing in between: `5 "ab" "cd"` gives "abcd", so any space must be inside the
    // quotes.
    while (p.token.kind == TokenKind::text) {
      item.data += p.token.value;
      if (!p.advance()) return false;
    }
    p.script.items.push_back(std::move(item));
  }
  return p.advance();
}

// Ties a keyword to its parser. The parser starts with the keyword as the current token and must
// finish on the token after its block, because scriptParse reads the next keyword from there.
struct BlockKind {
  const char* keyword;
  bool (*parse)(Parser&);
};

// The message for an unknown kind in scriptParse lists these keywords by hand, so the two must
// change together.
const BlockKind kBlockKinds[] = {
    {"strings", parseStrings}, {"dialog", parseDialog}, {"menu", parseMenu},
    {"bitmap", parseBitmap},   {"icon", parseIcon},     {"version", parseVersion},
};

}  // namespace

// Gives "a.rc:12: message", or "a.rc: message" when the line is 0.
std::string scriptErrorText(const ScriptError& error) {
  std::string text = error.file;
  if (error.line > 0) text += ":" + std::to_string(error.line);
  return text + ": " + error.message;
}

// Adds to `script` without clearing it, which lets several files build up one script. After a
// failure, the items read before the error are still in it.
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
      return p.fail(p.token.line, "unknown resource kind '" + p.token.value +
                                      "' (known: strings, dialog, menu, bitmap, icon, version)");
    if (!kind->parse(p)) return false;
  }
  return true;
}

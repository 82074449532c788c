// Declarations of the arguments callers pass to each message text, and the check of the
// strings against them.
#include "tools/rc/message_args.h"

#include "base/message_format.h"
#include "base/resource_directory.h"
#include "tools/rc/script_lexer.h"

namespace {

// Reads argument declarations into a map by message id and holds the strings of a script against
// it. declarationsParse cuts the text into lines and parseLine reads one of them; a range is
// stored as one entry per id. resourcesCheck needs that map: it walks the script's resources and
// passes strings to checkString, which compares length and format. Parsing stops at its first
// problem, with lineFail filling the error and returning false for the caller to hand on, whereas
// checking gathers its problems in a list.
bool lineFail(ScriptError& error, const std::string& file, int line, std::string message) {
  error = ScriptError{file, line, std::move(message)};
  return false;
}

// Reads the tokens of one line into `first`, `last` and `declaration`.
bool parseLine(std::string_view text, int line, const std::string& file, uint32_t& first,
               uint32_t& last, MessageDeclaration& declaration, ScriptError& error) {
  // The lexer sees a single line, so a declaration cannot run on to the next one, and errors take
  // their line number from the caller.
  ScriptLexer lexer(text);
  Token token;
  std::string message;
  auto next = [&] { return lexer.next(token, message) || lineFail(error, file, line, message); };
  if (!next()) return false;
  // A line without tokens succeeds with `first` still 0 from the caller, which makes
  // declarationsParse store nothing.
  if (token.kind == TokenKind::end) return true;
  if (token.kind != TokenKind::number) return lineFail(error, file, line, "expected a message id");
  // A single id is a range of one: `1350 s` gives 1350 to 1350.
  first = last = token.number;
  if (!next()) return false;
  if (token.kind == TokenKind::punct && token.value == "-") {
    if (!next()) return false;
    if (token.kind != TokenKind::number || token.number < first)
      return lineFail(error, file, line, "expected the last id of the range");
    last = token.number;
    if (!next()) return false;
  }
  // Since `last` is not below `first`, testing the outer ends covers the ids between them. This
  // keeps 0 free as the mark of an empty line and bounds the loop that expands the range.
  if (first < 1 || last > kResourceIdMax)
    return lineFail(error, file, line,
                    "message ids run from 1 to " + std::to_string(kResourceIdMax));
  // Takes one letter a token: `1352 s s s` gives "sss", while a joined `sss` ends the loop and is
  // refused as unexpected.
  for (; token.kind == TokenKind::name && (token.value == "d" || token.value == "s");) {
    declaration.args += token.value;
    if (!next()) return false;
  }
  if (token.kind == TokenKind::name && token.value == "max") {
    // The chain reads the '=' and then the number in that order, and a failure at any step gives
    // the same max= message.
    if (!next() || token.kind != TokenKind::punct || token.value != "=" || !next() ||
        token.kind != TokenKind::number || token.number < 1 || token.number > kMessageTextMax)
      return lineFail(error, file, line,
                      "max= takes a length from 1 to " + std::to_string(kMessageTextMax));
    declaration.maxLength = token.number;
    if (!next()) return false;
  }
  // Also refuses argument kinds written after max=, since the loop for them is over by then.
  if (token.kind != TokenKind::end)
    return lineFail(error, file, line,
                    "unexpected '" + token.value + "' (argument kinds are d and s, then max=N)");
  return true;
}

// Spaces out the kinds for messages: "sd" becomes "arguments: s d".
std::string describeArgs(const std::string& args) {
  if (args.empty()) return "no arguments";
  std::string text;
  for (char kind : args) text += std::string(text.empty() ? "" : " ") + kind;
  return "arguments: " + text;
}

}  // namespace

bool declarationsParse(std::string_view text, const std::string& file,
                       MessageDeclarations& declarations, ScriptError& error) {
  declarations.file = file;
  int line = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view lineText = text.substr(0, end);
    // Moves past the '\n', or empties the view after the last line to end the loop. A '\n' at the
    // very end adds no further line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++line;
    uint32_t first = 0;
    uint32_t last = 0;
    MessageDeclaration declaration;
    declaration.line = line;
    if (!parseLine(lineText, line, file, first, last, declaration, error)) return false;
    // `2850-2866` stores 17 entries with the same arguments and line. On a clash, ids stored
    // before it stay in the map although the result is false.
    for (uint32_t id = first; first != 0 && id <= last; ++id) {
      auto [it, added] = declarations.byId.emplace(id, declaration);
      if (!added)
        return lineFail(error, file, line,
                        "message " + std::to_string(id) + " is already declared on line " +
                            std::to_string(it->second.line));
    }
  }
  return true;
}

namespace {

void checkString(const ResourceItem& item, const MessageDeclarations& declarations,
                 std::vector<ScriptError>& problems) {
  std::string name = "string " + std::to_string(item.id);
  auto it = declarations.byId.find(item.id);
  if (it == declarations.byId.end()) {
    problems.push_back({item.file, item.line,
                        name + " is not declared in " + declarations.file +
                            " (declare the arguments its callers pass)"});
    // Without a declaration there is neither a length nor an argument list to compare with.
    return;
  }
  const MessageDeclaration& declared = it->second;
  // A length equal to the maximum passes. There is no return here, so an overlong string still has
  // its format checked.
  if (item.data.size() > declared.maxLength) {
    problems.push_back({item.file, item.line,
                        name + " has " + std::to_string(item.data.size()) +
                            " characters; at most " + std::to_string(declared.maxLength) +
                            " are shown"});
  }
  FormatCheck check = formatCheck(item.data, declared.args);
  if (!check.ok) {
    problems.push_back({item.file, item.line,
                        name + ": conversion \"" + check.conversion +
                            "\" does not fit: " + check.reason + " (" + declarations.file +
                            " line " + std::to_string(declared.line) + ", " +
                            describeArgs(declared.args) + ")"});
  }
}

}  // namespace

std::vector<ScriptError> resourcesCheck(const ResourceScript& script,
                                        const MessageDeclarations& declarations, bool complete) {
  std::vector<ScriptError> problems;
  // Keyed by kind and id together, so a string and a bitmap may share a number. The pointers stay
  // valid because script.items does not change during the walk.
  std::map<std::pair<uint32_t, uint32_t>, const ResourceItem*> seen;
  for (const ResourceItem& item : script.items) {
    auto [it, added] = seen.emplace(std::make_pair(item.kind, item.id), &item);
    // The first definition stays in `seen`; a repeated one is reported and not examined further.
    if (!added) {
      problems.push_back({item.file, item.line,
                          "resource " + std::to_string(item.id) + " is already defined at " +
                              it->second->file + ":" + std::to_string(it->second->line)});
      continue;
    }
    if (item.kind == resourceKindString) checkString(item, declarations, problems);
  }
  if (!complete) return problems;
  // Ranges were expanded while parsing, so each missing id of a range is a problem of its own,
  // pointing at the shared line.
  for (const auto& [id, declared] : declarations.byId) {
    if (seen.count({resourceKindString, id}) == 0) {
      problems.push_back(
          {declarations.file, declared.line,
           "string " + std::to_string(id) + " is declared but no script defines it"});
    }
  }
  return problems;
}

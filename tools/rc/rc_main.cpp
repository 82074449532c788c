// gd-rc, the resource compiler: checks resource scripts against the declared message arguments
// and the declared dialog, menu and picture ids (every declared one must be defined, so no
// translation ships incomplete), and writes them as C++ data for a resource directory, or
// writes the table of declared arguments.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rc/bundle_writer.h"
#include "tools/rc/message_args.h"
#include "tools/rc/resource_ids.h"
#include "tools/rc/resource_script.h"

namespace {

// Turns the command line into one generated C++ source file. parseOptions fills an Options, which
// run and its helpers then read without changing. run loads the declarations first, because the
// signature table is made from them and a bundle is checked against them. For a bundle it then
// gathers the scripts into one ResourceScript, prints the problems checkAll finds and generates
// source only when there are none. Writing comes last, so a failure in loading or checking leaves
// an existing output as it was. The exit status is 2 for a bad command line and 1 when loading or
// checking fails.
const char kUsage[] =
    "usage: gd-rc [--args FILE] [--ids FILE] [--incomplete] [--symbol NAME] --bundle OUT.cpp "
    "SCRIPT...\n"
    "       gd-rc --args FILE --signatures OUT.cpp\n"
    "  --args FILE        the arguments callers pass to each message text (needed for strings)\n"
    "  --ids FILE         the dialogs, menus and pictures with the ids they must carry\n"
    "  --incomplete       for test bundles only: declared messages and resources may be missing\n"
    "                     (by default the scripts must define every one; --complete says so)\n"
    "  --symbol NAME      the entry point answering the directory (default qzResourceDirectory)\n"
    "  --bundle OUT.cpp   write the resource directory's data\n"
    "  --signatures OUT   write the table of declared arguments\n";

struct Options {
  std::string args;
  std::string ids;
  std::string bundle;
  std::string signatures;
  std::string symbol = QZ_RESOURCE_DIRECTORY_SYMBOL;
  bool complete = true;
  std::vector<std::string> scripts;
};

// Accepts ASCII letters, digits and underscores with no leading digit, because the name becomes an
// identifier in the generated source: "dir_2" passes, "2dir" and the empty string do not.
bool symbolValid(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Later options override earlier ones, while scripts accumulate in the order given. False means
// the caller should print the usage text.
bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option that needs a value but stands last matches none of the value branches. It then
    // falls through to the final else, because it starts with '-', and is refused. When a value is
    // present it is taken as it stands, even if it begins with '-'.
    bool hasValue = i + 1 < argc;
    if (arg == "--args" && hasValue)
      options.args = argv[++i];
    else if (arg == "--bundle" && hasValue)
      options.bundle = argv[++i];
    else if (arg == "--signatures" && hasValue)
      options.signatures = argv[++i];
    else if (arg == "--ids" && hasValue)
      options.ids = argv[++i];
    else if (arg == "--symbol" && hasValue)
      options.symbol = argv[++i];
    else if (arg == "--complete" || arg == "--incomplete")
      options.complete = arg == "--complete";
    else if (!arg.empty() && arg[0] != '-')
      options.scripts.push_back(arg);
    else
      return false;
  }
  // Exactly one output must be named: giving both or neither makes the two empty() results equal.
  bool one = options.bundle.empty() != options.signatures.empty();
  if (!options.signatures.empty() && options.args.empty()) return false;
  // A bundle needs at least one script; checkAll relies on this when it uses scripts[0].
  return one && symbolValid(options.symbol) && (options.bundle.empty() || !options.scripts.empty());
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  // An empty file sets the fail bit on `buffer`, not on `in`, so it reads successfully as empty
  // text.
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

// Writes `text` under a temporary name beside `path` and renames it into place, so a failed
// run never leaves a partial output.
bool writeFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing here flushes the remaining data while the result can still be tested. Left to the
    // destructor, a write that fails at the flush, as on a full disk, would go unnoticed. The test
    // below also catches a file that could not be opened.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) std::filesystem::remove(temporary, ec);
  return !ec;
}

void report(const ScriptError& error) {
  std::fprintf(stderr, "%s\n", ("gd-rc: " + scriptErrorText(error)).c_str());
}

// Every script is parsed into the same `script`, so resources from several files end up in one
// list, in command-line order. The first unreadable or malformed file stops the loading.
bool loadScripts(const Options& options, ResourceScript& script) {
  for (const std::string& path : options.scripts) {
    std::string text;
    ScriptError error;
    if (!readFile(path, text)) {
      report({path, 0, "cannot read the file"});
      return false;
    }
    if (!scriptParse(text, path, script, error)) {
      report(error);
      return false;
    }
  }
  return true;
}

bool loadArgs(const Options& options, MessageDeclarations& declarations) {
  std::string text;
  ScriptError error;
  declarations.file = options.args;
  // Without --args the declarations stay empty and this still succeeds; checkAll decides whether
  // they were needed.
  if (options.args.empty()) return true;
  if (!readFile(options.args, text)) {
    report({options.args, 0, "cannot read the file"});
    return false;
  }
  if (declarationsParse(text, options.args, declarations, error)) return true;
  report(error);
  return false;
}

bool loadIds(const Options& options, ResourceDeclarations& declarations) {
  std::string text;
  ScriptError error;
  // With no --ids the list stays empty, so idDeclarationsCheck has nothing to compare and finds no
  // problems.
  if (options.ids.empty()) return true;
  if (!readFile(options.ids, text)) {
    report({options.ids, 0, "cannot read the file"});
    return false;
  }
  if (idDeclarationsParse(text, options.ids, declarations, error)) return true;
  report(error);
  return false;
}

// The scripts' problems: strings against the message declarations (strings need --args),
// dialogs, menus and pictures against the id declarations.
std::vector<ScriptError> checkAll(const Options& options, const ResourceScript& script,
                                  const MessageDeclarations& args,
                                  const ResourceDeclarations& ids) {
  std::vector<ScriptError> problems;
  bool hasStrings = false;
  for (const ResourceItem& item : script.items) hasStrings |= item.kind == resourceKindString;
  // Without declared arguments the strings cannot be checked, so one problem replaces the whole of
  // resourcesCheck. Completeness of messages is asked for only when --args was given.
  if (hasStrings && options.args.empty())
    problems.push_back({options.scripts[0], 0, "the scripts define strings; give --args"});
  else
    problems = resourcesCheck(script, args, options.complete && !options.args.empty());
  // Runs even after string problems were found, so one run reports both groups.
  std::vector<ScriptError> more = idDeclarationsCheck(ids, scriptLookup(script), options.complete);
  problems.insert(problems.end(), more.begin(), more.end());
  return problems;
}

int run(const Options& options) {
  MessageDeclarations args;
  ResourceDeclarations ids;
  if (!loadArgs(options, args) || !loadIds(options, ids)) return 1;
  // Starts out as the --signatures case; the bundle branch below replaces both the output path and
  // the source.
  std::string output = options.signatures;
  std::string source =
      signatureSource(args, std::filesystem::path(options.args).filename().string());
  if (!options.bundle.empty()) {
    ResourceScript script;
    if (!loadScripts(options, script)) return 1;
    std::vector<ScriptError> problems = checkAll(options, script, args, ids);
    for (const ScriptError& problem : problems) report(problem);
    if (!problems.empty()) return 1;
    output = options.bundle;
    // Only file names go into the origin text, so "a/x.rc" and "b/y.rc" become "x.rc, y.rc" and
    // the directories do not affect the generated source.
    std::string origin;
    for (const std::string& path : options.scripts)
      origin += (origin.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
    source = bundleSource(script, origin, options.symbol);
  }
  if (!writeFile(output, source)) {
    report({output, 0, "cannot write the file"});
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return run(options);
}

// gd-rc, the resource compiler: checks resource scripts against the declared message arguments
// and writes them as C++ data for a bundle, or writes the table of declared arguments.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rc/bundle_writer.h"
#include "tools/rc/message_args.h"
#include "tools/rc/resource_script.h"

namespace {

const char kUsage[] =
    "usage: gd-rc --args FILE [--complete] --bundle OUT.cpp SCRIPT...\n"
    "       gd-rc --args FILE --signatures OUT.cpp\n"
    "  --args FILE        the arguments callers pass to each message text\n"
    "  --complete         every declared message must be defined by the scripts\n"
    "  --bundle OUT.cpp   write the bundle's resource data\n"
    "  --signatures OUT   write the table of declared arguments\n";

struct Options {
  std::string args;
  std::string bundle;
  std::string signatures;
  bool complete = false;
  std::vector<std::string> scripts;
};

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--args" && hasValue)
      options.args = argv[++i];
    else if (arg == "--bundle" && hasValue)
      options.bundle = argv[++i];
    else if (arg == "--signatures" && hasValue)
      options.signatures = argv[++i];
    else if (arg == "--complete")
      options.complete = true;
    else if (!arg.empty() && arg[0] != '-')
      options.scripts.push_back(arg);
    else
      return false;
  }
  bool one = options.bundle.empty() != options.signatures.empty();
  return !options.args.empty() && one && (options.bundle.empty() || !options.scripts.empty());
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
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

int run(const Options& options) {
  std::string text;
  MessageDeclarations declarations;
  ScriptError error;
  if (!readFile(options.args, text)) {
    report({options.args, 0, "cannot read the file"});
    return 1;
  }
  if (!declarationsParse(text, options.args, declarations, error)) {
    report(error);
    return 1;
  }
  std::string output = options.signatures;
  std::string source =
      signatureSource(declarations, std::filesystem::path(options.args).filename().string());
  if (!options.bundle.empty()) {
    ResourceScript script;
    if (!loadScripts(options, script)) return 1;
    std::vector<ScriptError> problems = resourcesCheck(script, declarations, options.complete);
    for (const ScriptError& problem : problems) report(problem);
    if (!problems.empty()) return 1;
    output = options.bundle;
    std::string origin;
    for (const std::string& path : options.scripts)
      origin += (origin.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
    source = bundleSource(script, origin);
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

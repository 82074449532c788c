// Shared pieces of the command-line tool's commands.
#pragma once

#include <string>
#include <vector>

#include "glyphdesk/compiler/reporter.h"

inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

struct CompileOptions {
  std::string outputDirectory = ".";
  bool rebuildIndex = false;
  bool progress = false;  // a progress line, also when stderr is not a terminal
  bool quiet = false;     // no per-file lines
  std::vector<std::string> files;
};

// The language bundle's texts, with warnings printed to stderr.
Reporter& cliReporter();
// Message `id` of the bundle formatted with printf arguments.
std::string cliMessage(unsigned id, ...);
void cliError(const std::string& text);

int cliCompile(const CompileOptions& options);
int cliIndex(const std::string& directory);
int cliInfo(const std::string& path, bool json);

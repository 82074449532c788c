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

// What the preview command draws: every row, one row (numbered as the preview window shows it)
// or a sample text (UTF-8), into a PNG file (empty: the FON's name with .png).
struct PreviewOptions {
  std::string file;
  std::string output;
  bool hasRow = false;
  int row = 0;
  bool hasText = false;
  std::string text;
};

int cliCompile(const CompileOptions& options);
int cliPreview(const PreviewOptions& options);
int cliIndex(const std::string& directory);
int cliInfo(const std::string& path, bool json);

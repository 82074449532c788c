// Shared pieces of the command-line tool's commands.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/core/core.h"
#include "compiler/reporter.h"

inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;

struct CompileOptions {
  std::string outputDirectory = ".";
  bool rebuildIndex = false;
  bool progress = false;     // a progress line, also when stderr is not a terminal
  bool quiet = false;        // no per-file lines
  int jobs = 1;              // threads that read and convert files
  bool selectCodes = false;  // only the codes of `codes` are compiled
  CodeRanges codes;
  std::vector<std::string> files;
};

// String ids of the reasons the tool gives for a file it did not handle.
inline constexpr unsigned messageCannotOpen = 1370;    // %s: the reason
inline constexpr unsigned messageCannotCreate = 1371;  // %s, %s: the output file, the reason
inline constexpr unsigned messageTooLarge = 1372;
inline constexpr unsigned messageNotWritten = 1373;  // %s, %s: the output file, the reason
inline constexpr unsigned messageRejected = 1374;
inline constexpr unsigned messageNotTried = 1375;
inline constexpr unsigned messageTooLargeFitting = 1376;  // %s: the --codes value that fits
inline constexpr unsigned messageIndexNotWritten = 1380;  // %s, %s: the index, the reason
inline constexpr unsigned messageCannotList = 1381;       // %s, %s: the directory, the reason
inline constexpr unsigned messageNotFon = 1382;           // %s: the file
inline constexpr unsigned messageCannotRead = 1383;       // %s, %s: the file, the reason

// The language bundle's texts, with warnings printed to stderr.
Reporter& cliReporter();
// The same texts, with warnings kept in `warnings` (for a file compiled on another thread, whose
// warnings are shown when its turn comes).
std::unique_ptr<Reporter> cliCollectingReporter(std::vector<std::string>& warnings);
// Message `id` of the bundle formatted with printf arguments.
std::string cliMessage(unsigned id, ...);
// A short reason: the text of `reason` (a FailureReason of the short kind) when it is set, else
// the system's error text.
std::string cliReason(int reason, int systemError);
// Writes "glyphdesk-cli: " and `text` made safe for the terminal to stderr.
void cliError(const std::string& text);

// Takes the locale's encoding for the terminal texts below.
void cliTerminalInit();
// Bytes meant in the locale's encoding (file names, messages): control characters escaped (\e,
// \n, \r, \t, \xNN), bytes that are no character of the encoding shown as \xNN.
std::string terminalText(std::string_view bytes);
// ISO 8859-1 bytes (property texts): control characters escaped as above, every other byte shown
// as its character in the locale's encoding, or as \xNN where the encoding lacks it.
std::string terminalLatin1(std::string_view bytes);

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

// "0x20-0x7E,0xA0-0x24F": ranges of codes, each a code or two joined by a minus, written in
// decimal or (0x) hexadecimal, up to 0xFFFF; false for anything else.
bool cliParseCodes(std::string_view text, CodeRanges& ranges);
// The same text for ranges, in hexadecimal.
std::string cliCodesText(const CodeRanges& ranges);

int cliCompile(const CompileOptions& options);
int cliPreview(const PreviewOptions& options);
// Rebuilds `directory`/fonts.dir reading its fonts on `threads` threads.
int cliIndex(const std::string& directory, int threads);
int cliInfo(const std::string& path, bool json);

// Rebuilds a font directory's fonts.dir index from its FON, PCF and BDF files.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "compiler/core/core.h"
#include "compiler/source/source.h"

// The kinds of font file one pass of the rebuild indexes, in the order of the passes.
enum class FontFileKind { fon, pcf, bdf };

// The base names entered during one rebuild.
struct DuplicateList {
  std::unordered_set<std::string> names;
  // False when the name was entered before.
  bool add(const std::string& name);
};

// Copies `length` bytes lowercasing A-Z, 0xC0-0xD6 and 0xD8-0xDE; NUL-terminates. In place is fine.
void latin1ToLower(char* destination, const char* source, size_t length);
// The kind a file name's extension asks for (".fon", ".pcf", ".bdf", also compressed sources),
// compared without regard to case; false for other files.
bool fontFileKindOf(const std::string& fileName, FontFileKind& kind);
// True when the BDF or PCF file has a non-empty string FONT property, copied to `name` (512 bytes).
// `failure` (when given) says why the file could not be opened.
bool sourceFontReadName(RunContext& run, const char* path, FontFileKind kind, char* name,
                        FontSourceFailure* failure = nullptr);

// Why a rebuild failed: the step, the path it concerns and the system's error number.
struct FontsDirFailure {
  enum class Step { none, listing, reading, writing };
  Step step = Step::none;
  int systemError = 0;
  std::string path;  // the directory listed, the font file read, or fonts.dir written
};

// One pass: appends an entry line to `index` for every file of `kind` in `directory`; answers
// the count appended, or -1 when the directory cannot be listed or a file cannot be read for want
// of descriptors or memory (with `failure` set, when given). The names are read on up to
// `threads` threads, each with its own run (sharing `run`'s fault plan); the lines, the count and
// the failure are those of one thread.
int fontsDirScan(RunContext& run, FontFileKind kind, const std::string& directory,
                 std::string& index, DuplicateList& duplicates, FontsDirFailure* failure = nullptr,
                 int threads = 1);
// Writes `directory`/fonts.dir anew (atomically); true on success, with the entry count. On
// failure the old fonts.dir stays as it was. An empty directory names none (false). `faults`
// (tests) makes the rebuild's allocations and file operations fail. The font files are read on up
// to `threads` threads; the index is the same for any count.
bool fontsDirRebuild(const std::string& directory, int* entries = nullptr,
                     FontsDirFailure* failure = nullptr, FaultPlan* faults = nullptr,
                     int threads = 1);

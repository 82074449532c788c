// Rebuilds a font directory's fonts.dir index from its FON, PCF and BDF files.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "glyphdesk/compiler/font_source.h"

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
bool sourceFontReadName(const char* path, FontFileKind kind, char* name,
                        FontSourceFailure* failure = nullptr);

// Why a rebuild failed: the step, the path it concerns and the system's error number.
struct FontsDirFailure {
  enum class Step { none, listing, reading, writing };
  Step step = Step::none;
  int systemError = 0;
  std::string path;  // the directory listed, the font file read, or fonts.dir written
};

// One pass: writes an entry for every file of `kind` in `directory`; answers the count written,
// or -1 when the directory cannot be listed, a file cannot be read for want of descriptors or
// memory, or a write fails (with `failure` set, when given).
int fontsDirScan(FontFileKind kind, const std::string& directory, std::FILE* index,
                 DuplicateList& duplicates, FontsDirFailure* failure = nullptr);
// Writes `directory`/fonts.dir anew (atomically); true on success, with the entry count. On
// failure the old fonts.dir stays as it was. An empty directory names none (false).
bool fontsDirRebuild(const std::string& directory, int* entries = nullptr,
                     FontsDirFailure* failure = nullptr);

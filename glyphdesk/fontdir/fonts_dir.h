// Rebuilds a font directory's fonts.dir index from its FON, PCF and BDF files.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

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
bool sourceFontReadName(const char* path, FontFileKind kind, char* name);
// One pass: writes an entry for every file of `kind` in `directory`; answers the count written.
int fontsDirScan(FontFileKind kind, const std::string& directory, std::FILE* index,
                 DuplicateList& duplicates);
// Writes `directory`/fonts.dir anew (atomically); true on success, with the entry count.
bool fontsDirRebuild(const std::string& directory, int* entries = nullptr);

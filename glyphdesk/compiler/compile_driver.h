// The compile driver: reads BDF or PCF fonts and writes each as a FON file into a directory.
#pragma once

#include "glyphdesk/compiler/output_file.h"
#include "glyphdesk/compiler/reporter.h"
#include "glyphdesk/compiler/result_codes.h"

// Message ids of the driver's reports.
inline constexpr unsigned messageFontRejected = 1350;      // %s: the file name
inline constexpr unsigned messageFontRejectedLine = 1351;  // %d: the line
inline constexpr unsigned messageSameOutputName = 1352;    // %s, %s, %s: sources, output name
inline constexpr unsigned messageOwnOutput = 1353;         // %s, %s: the source, its output
inline constexpr unsigned messageWriteFailed = 118;        // with the text below
inline constexpr const char* textWriteFailed = "Could not write to font file";

// Compiles names[1] .. names[count - 1] (names[0] is ignored) into `targetDirectory`, in order,
// stopping at the first file that fails; answers its code, or that of the last file (85), or 0
// when count is at most 1; an empty target names no directory (88). Every FON is written under a
// temporary name and renamed into place only when complete. The names are not modified. The
// caller empties the atom table afterwards.
int fontCompile(int count, const char* const* names, const char* targetDirectory,
                Reporter& reporter);
// The same over the given file system (tests make its operations fail).
int fontCompile(int count, const char* const* names, const char* targetDirectory,
                Reporter& reporter, OutputFileSystem& files);

// Whether a path names a BDF file: its file name (after the last separator) contains ".bdf" in
// any case.
bool compileIsBdfName(const char* path);

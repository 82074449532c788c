// The compile driver: reads BDF or PCF fonts and writes each as a FON file into a directory.
#pragma once

#include <string>

#include "compiler/core/core.h"
#include "compiler/reporter.h"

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
// run's diagnostics are cleared first and tell why the last file failed; the caller empties the
// run's atom table afterwards.
int fontCompile(RunContext& run, int count, const char* const* names, const char* targetDirectory,
                Reporter& reporter);

// One font file of a compile up to its last step: read and converted into its FON image.
struct FontCompileStep {
  ResultCode result = resultSuccess;  // of the file so far
  std::string input;
  bool identified = false;  // the input's device and inode are known
  uint64_t inputDevice = 0, inputInode = 0;
  std::string directory;  // where the FON file goes
  std::string fileName;
  std::string output;                 // its path
  bool outputSeenFree = false;        // the last look at the output found nothing under its name
  std::unique_ptr<ByteWriter> image;  // the FON file's bytes, while they wait to be written
  CodeRanges fittingCodes;            // for a font too large: the codes from its first that fit
};

// What fontCompilePrepare does beyond fontCompile.
struct FontCompileOptions {
  const CodeRanges* codes = nullptr;  // compile only these codes of the font (else every code)
  bool findFittingCodes = false;      // for a font too large: find the codes that fit
};

// Does for the one file at `path` what fontCompile does, all but looking at its output and
// writing its FON file (a rejected font is reported); the run's diagnostics are cleared first and
// tell why the file failed. Several threads may prepare files at once, each with its own run and
// reporter, and leave everything in the target directory to one.
FontCompileStep fontCompilePrepare(RunContext& run, const char* path, const char* targetDirectory,
                                   Reporter& reporter, const FontCompileOptions& options = {});
// The last step: the prepared image written under a temporary name and renamed over the output.
// Answers the file's result: 85, 88 or 91 (reported) when the file cannot be made, written or
// renamed (the run's diagnostics say why), or the failure the step had. The image is dropped.
ResultCode fontCompileCommit(RunContext& run, FontCompileStep& step, Reporter& reporter);
// Whether the step's output is its input itself (which fontCompile refuses before reading it).
bool fontCompileWritesItsInput(FontCompileStep& step);
// Refuses such a step as fontCompile does (reported; 88, the diagnostics say why); the image
// is dropped.
ResultCode fontCompileRefuseOwnOutput(RunContext& run, FontCompileStep& step, Reporter& reporter);

// Whether a path names a BDF file: its file name (after the last separator) contains ".bdf" in
// any case.
bool compileIsBdfName(const char* path);

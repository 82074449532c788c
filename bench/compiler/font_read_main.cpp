// Reads each font file given with the compiler's BDF or PCF reader (for whole-process timing).
// With -r N the files are read N times over and the median pass is printed as bytes of source a
// second, the reading alone (process start and exit left out).
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compiler/bdf/bdf.h"
#include "compiler/core/core.h"
#include "compiler/pcf/pcf.h"
#include "compiler/source/source.h"

namespace {

// Reads every file once; the glyphs read, or -1 when one could not be read.
long readAll(RunContext& run, int count, char** files) {
  long glyphs = 0;
  for (int i = 0; i < count; ++i) {
    FontSourcePtr source = fontSourceOpen(run, files[i]);
    FontRecordPtr record = fontRecordAlloc(run);
    if (!source || !record) return -1;
    bool bdf = std::strstr(files[i], ".bdf") != nullptr;
    ResultCode result = bdf ? bdfReadFont(run, *record, *source, compilerGlyphFormat)
                            : pcfReadFont(run, *record, *source, compilerGlyphFormat);
    if (result != resultSuccess) {
      std::fprintf(stderr, "%s: not read (%d)\n", files[i], result);
      return -1;
    }
    glyphs += record->font->numChars;
    record.reset();
    atomsFree(run);
  }
  return glyphs;
}

}  // namespace

int main(int argc, char** argv) {
  int at = 1, passes = 1;
  if (argc > 2 && std::strcmp(argv[1], "-r") == 0) {
    passes = std::max(1, std::atoi(argv[2]));
    at = 3;
  }
  memInit();
  RunContext run;
  long glyphs = 0;
  std::vector<double> seconds;
  for (int pass = 0; pass < passes; ++pass) {
    auto start = std::chrono::steady_clock::now();
    glyphs = readAll(run, argc - at, argv + at);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (glyphs < 0) return 1;
  }
  if (passes == 1) {
    std::printf("%ld glyphs\n", glyphs);
    return 0;
  }
  double bytes = 0;
  for (int i = at; i < argc; ++i) {
    struct stat status {};
    if (::stat(argv[i], &status) == 0) bytes += static_cast<double>(status.st_size);
  }
  std::sort(seconds.begin(), seconds.end());
  double median = seconds[seconds.size() / 2];
  std::printf("%ld glyphs, %.0f bytes: median pass %.2f ms (fastest %.2f ms), %.0f MB/s\n", glyphs,
              bytes, median * 1e3, seconds.front() * 1e3, bytes / median / 1e6);
  return 0;
}

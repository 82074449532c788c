// Reads each font file given with the compiler's BDF or PCF reader (for whole-process timing).
// With -r N the files are read N times over and the median pass is printed as bytes of source a
// second, the reading alone (process start and exit left out). With -c (before -r) the files are
// loaded into memory first and each font read is also built into its FON image in memory: the
// compute of a compile without the file system.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "compiler/bdf/bdf.h"
#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "compiler/pcf/pcf.h"
#include "compiler/source/source.h"

namespace {

// The bytes of each file, for -c.
using Contents = std::vector<std::vector<uint8_t>>;

bool loadAll(int count, char** files, Contents& contents) {
  for (int i = 0; i < count; ++i) {
    std::FILE* file = std::fopen(files[i], "rb");
    if (file == nullptr) return false;
    std::vector<uint8_t>& bytes = contents.emplace_back();
    uint8_t chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
  }
  return true;
}

// The FON image of a read font, built and dropped; false when it could not be built.
bool buildImage(RunContext& run, const char* path, FontRecord& record) {
  SnfFont font;
  ByteWriter image(run);
  bool built = snfFontBuild(run, record, font) == resultSuccess &&
               fonBuildImage(run, path, font, image) == resultSuccess;
  snfFontRelease(font);
  return built;
}

// Reads every file once (from `contents` when loaded); the glyphs read, or -1 when one could not
// be read or built.
long readAll(RunContext& run, int count, char** files, const Contents& contents) {
  long glyphs = 0;
  for (int i = 0; i < count; ++i) {
    bool loaded = !contents.empty();
    FontSourcePtr source = loaded
                               ? fontSourceOpenMemory(run, contents[static_cast<size_t>(i)].data(),
                                                      contents[static_cast<size_t>(i)].size(),
                                                      fontSourceCodecForName(files[i]))
                               : fontSourceOpen(run, files[i]);
    FontRecordPtr record = fontRecordAlloc(run);
    if (!source || !record) return -1;
    bool bdf = std::strstr(files[i], ".bdf") != nullptr;
    ResultCode result = bdf ? bdfReadFont(run, *record, *source, compilerGlyphFormat)
                            : pcfReadFont(run, *record, *source, compilerGlyphFormat);
    if (result != resultSuccess) {
      std::fprintf(stderr, "%s: not read (%d)\n", files[i], result);
      return -1;
    }
    if (loaded && !buildImage(run, files[i], *record)) {
      std::fprintf(stderr, "%s: not built\n", files[i]);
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
  bool compute = argc > 1 && std::strcmp(argv[1], "-c") == 0;
  if (compute) ++at;
  if (argc > at + 1 && std::strcmp(argv[at], "-r") == 0) {
    passes = std::max(1, std::atoi(argv[at + 1]));
    at += 2;
  }
  memInit();
  RunContext run;
  Contents contents;
  if (compute && !loadAll(argc - at, argv + at, contents)) return 1;
  long glyphs = 0;
  std::vector<double> seconds;
  for (int pass = 0; pass < passes; ++pass) {
    auto start = std::chrono::steady_clock::now();
    glyphs = readAll(run, argc - at, argv + at, contents);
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

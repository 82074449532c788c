// Reads each font file given with the compiler's BDF or PCF reader (for whole-process timing).
#include <cstdio>
#include <cstring>

#include "compiler/bdf/bdf.h"
#include "compiler/core/core.h"
#include "compiler/pcf/pcf.h"
#include "compiler/source/source.h"

int main(int argc, char** argv) {
  memInit();
  long glyphs = 0;
  RunContext run;
  for (int i = 1; i < argc; ++i) {
    FontSourcePtr source = fontSourceOpen(run, argv[i]);
    FontRecordPtr record = fontRecordAlloc(run);
    if (!source || !record) return 1;
    bool bdf = std::strstr(argv[i], ".bdf") != nullptr;
    ResultCode result = bdf ? bdfReadFont(run, *record, *source, compilerGlyphFormat)
                            : pcfReadFont(run, *record, *source, compilerGlyphFormat);
    if (result != resultSuccess) {
      std::fprintf(stderr, "%s: not read (%d)\n", argv[i], result);
      return 1;
    }
    glyphs += record->font->numChars;
    record.reset();
    atomsFree(run);
  }
  std::printf("%ld glyphs\n", glyphs);
  return 0;
}

// The process-wide reader diagnostics.
#include "glyphdesk/compiler/result_codes.h"

ReaderDiagnostics& readerDiagnostics() {
  static ReaderDiagnostics diagnostics;
  return diagnostics;
}

// Fuzz target: resource scripts and declaration files through the parser, the checks and the
// bundle writer, and the raw input through the printf check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/message_format.h"
#include "tools/rc/bundle_writer.h"
#include "tools/rc/message_args.h"
#include "tools/rc/resource_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  formatCheck(input, "sdsd");

  MessageDeclarations declarations;
  ScriptError error;
  declarationsParse(input, "fuzz.txt", declarations, error);
  declarations = {};
  declarationsParse("100\n350 d\n1350 s\n1351 d\n1352 s s s\n16073 max=19\n", "args.txt",
                    declarations, error);

  ResourceScript script;
  if (scriptParse(input, "fuzz.rsc", script, error)) {
    if (resourcesCheck(script, declarations, true).empty()) bundleSource(script, "fuzz.rsc");
  }
  return 0;
}

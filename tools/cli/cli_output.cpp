// The command-line tool's reporter: the language bundle beside the program, stderr as the sink.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "glyphdesk/shell/bundle_reporter.h"
#include "platform/resource.h"
#include "tools/cli/cli.h"

namespace {

// This limit goes to `vformat` with each message that `cliMessage` formats.
constexpr size_t messageLimit = 1044;

// A failed load still returns the null handle, and `cliReporter` builds its reporter on it.
HINSTANCE loadBundle() {
  HINSTANCE bundle = LoadLibraryA(resourceBundleName("us").c_str());
  if (bundle == nullptr) {
    std::fprintf(stderr,
                 "glyphdesk-cli: the language bundle %s is missing; messages show as numbers\n",
                 resourceBundleName("us").c_str());
  }
  return bundle;
}

}  // namespace

// The text is escaped before printing, so a line feed inside a file name shows as \n and the
// message stays on one line.
void cliError(const std::string& text) {
  std::fprintf(stderr, "glyphdesk-cli: %s\n", terminalText(text).c_str());
}

Reporter& cliReporter() {
  // The static is built on the first call, so the bundle loads once and a missing one is announced
  // once.
  static BundleReporter reporter(loadBundle(), [](const std::string& text) { cliError(text); });
  return reporter;
}

std::string cliMessage(unsigned id, ...) {
  va_list args;
  va_start(args, id);
  std::string text = cliReporter().vformat(id, messageLimit, args);
  va_end(args);
  return text;
}

// A nonzero `reason` wins; `systemError` is read as an errno value only when `reason` is 0.
std::string cliReason(int reason, int systemError) {
  if (reason != 0) return cliMessage(static_cast<unsigned>(reason));
  return std::strerror(systemError);
}

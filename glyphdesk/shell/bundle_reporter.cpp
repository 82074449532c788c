// The compiler's reporter over a loaded language bundle: texts from the bundle's strings,
// warnings handed to a sink (stderr for the command-line tool, boxes for the program).
#include "glyphdesk/shell/bundle_reporter.h"

#include <algorithm>

bool BundleStrings::load(uint32_t id, std::string& text) const {
  const char* found = nullptr;
  size_t length = 0;
  if (!resourceFindString(bundle_, id, &found, &length)) return false;
  text.assign(found, std::min(length, kReportTextMax));
  return true;
}

std::string resourceBundleName(std::string_view suffix) {
  return "qzres" + std::string(suffix) + kModuleSuffix;
}

std::string BundleReporter::vformat(unsigned id, size_t limit, va_list args) {
  if (limit == 0) return {};
  return reportComposeTextLimited(strings_, id, false, limit - 1, args).text;
}

void BundleReporter::warningText(const std::string& text) {
  if (sink_) sink_(text);
}

namespace {

std::string composeTagged(const StringLoader& strings, uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  std::string text = reportComposeText(strings, id, true, args).text;
  va_end(args);
  return text;
}

}  // namespace

void BundleReporter::warningUnowned(unsigned id, const char* text) {
  // The id is taken as a 16-bit value, so it is never the literal marker.
  warningText(composeTagged(strings_, id & 0xFFFFu, text != nullptr ? text : ""));
}

// The compiler's reporter over a loaded language bundle: texts from the bundle's strings,
// warnings handed to a sink (stderr for the command-line tool, boxes for the program).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "compiler/reporter.h"
#include "glyphdesk/shell/report_text.h"
#include "platform/resource.h"

// The strings of a loaded bundle (none when the handle is null).
class BundleStrings : public StringLoader {
 public:
  explicit BundleStrings(HINSTANCE bundle) : bundle_(bundle) {}
  bool load(uint32_t id, std::string& text) const override;

 private:
  HINSTANCE bundle_;
};

// The file name of the language bundle with `suffix`: "qzres" + suffix + ".so".
std::string resourceBundleName(std::string_view suffix);

using WarningSink = std::function<void(const std::string& text)>;

class BundleReporter : public Reporter {
 public:
  // `bundle` stays owned by the caller and must outlive the reporter.
  BundleReporter(HINSTANCE bundle, WarningSink sink) : strings_(bundle), sink_(std::move(sink)) {}

  std::string vformat(unsigned id, size_t limit, va_list args) override;
  void warningText(const std::string& text) override;
  void warningUnowned(unsigned id, const char* text) override;

 private:
  BundleStrings strings_;
  WarningSink sink_;
};

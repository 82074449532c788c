// Texts of the language library for the main window.
#include "glyphdesk/shell/program_text.h"

#include "glyphdesk/shell/bundle_reporter.h"
#include "glyphdesk/shell/report_text.h"

std::string programText(const ProgramState& state, unsigned id) {
  char text[kReportTextMax + 1];
  reportFormat(BundleStrings(state.language), text, sizeof text, id);
  return text;
}

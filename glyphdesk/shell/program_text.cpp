// Texts of the language library for the main window.
#include "glyphdesk/shell/program_text.h"

#include "glyphdesk/shell/report.h"
#include "glyphdesk/shell/report_text.h"

std::string programText(unsigned id) {
  char text[kReportTextMax + 1];
  reportFormat(text, sizeof text, id);
  return text;
}

// Opening a file in the user's text editor, with the failure reported in a box.
#include "glyphdesk/shell/text_editor.h"

#include <string>
#include <vector>

#include "glyphdesk/shell/report.h"
#include "glyphdesk/shell/shell_utils.h"
#include "qzctrl.h"

void textEditorOpen(HWND owner, const char* path) {
  char setting[kReportTextMax + 1] = "";
  registryGetString(textEditorKeyword, setting);
  stringTrim(setting);
  std::string file = path != nullptr ? path : "";
  std::vector<std::string> command = textEditorCommand(setting, file);
  DWORD error = 0;
  if (!command.empty() && processLaunch(command, &error) == launchStarted) return;
  std::string editor = command.empty() ? std::string(setting) : command[0];
  reportError(owner, messageEditorNotStarted, editor.c_str(), file.c_str());
}

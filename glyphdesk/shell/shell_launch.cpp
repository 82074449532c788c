// Starting programs from an argument vector, and the argument vector of the text editor.
#include <strings.h>

#include "glyphdesk/shell/shell_utils.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace {

int launchCode(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return launchNotFound;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return launchNoMemory;
    case ERROR_BAD_FORMAT:
      return launchBadFormat;
    default:
      return launchOtherError;
  }
}

// The Windows editors the settings may still name; each stands for the desktop's opener.
bool namesWindowsEditor(const std::vector<std::string>& words) {
  if (words.size() != 1) return false;
  const std::string& word = words[0];
  size_t slash = word.find_last_of("/\\");
  std::string name = slash == std::string::npos ? word : word.substr(slash + 1);
  for (const char* editor : {"notepad.exe", "write.exe", "wordpad.exe"}) {
    if (::strcasecmp(name.c_str(), editor) == 0) return true;
  }
  return false;
}

// The full path of a bare program name in the absolute directories of $PATH; the name itself
// when it names a directory or is not found there.
std::string searchProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  std::string found(MAX_PATH + 1, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD length = SearchPathA(nullptr, name.c_str(), nullptr, static_cast<DWORD>(found.size()),
                               found.data(), nullptr);
    if (length == 0) return name;
    if (length < found.size()) return found.substr(0, length);
    found.assign(length, '\0');
  }
  return name;
}

}  // namespace

int processLaunch(const std::vector<std::string>& arguments, DWORD* error) {
  DWORD code = ERROR_FILE_NOT_FOUND;
  if (!arguments.empty() && !arguments[0].empty()) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    code = platform::processCreate(arguments[0].c_str(), argv.data(), nullptr) ? 0 : GetLastError();
  }
  if (error != nullptr) *error = code;
  return code == 0 ? launchStarted : launchCode(code);
}

std::vector<std::string> commandSplit(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::vector<std::string> textEditorCommand(const std::string& setting, const std::string& path) {
  std::vector<std::string> words = commandSplit(setting);
  if (words.empty() || namesWindowsEditor(words)) words = {textEditorOpener};
  if (words[0].empty()) return {};
  words[0] = searchProgram(words[0]);
  words.push_back(!path.empty() && path[0] == '-' ? "./" + path : path);
  return words;
}

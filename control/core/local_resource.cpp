// The language resources: loading the language bundle of the "Language" setting, its handle,
// the language's number and suffix, and the bundle's name.
#include "local_resource.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "glyphdesk/shell/shell_utils.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/resource.h"
#include "qzctrl.h"
#include "settings_store.h"

namespace {

// Chooses a language bundle, loads it as a shared library and counts its uses, all on the one
// LocalResourceState behind state(). localResourceInit takes suffix and number from
// localResourceGetLanguage, turns the suffix into a path and falls back to English when that file
// is missing; further init calls only raise the count. localResourceTerm lowers the count and
// unloads at zero. While a bundle is loaded the language is answered from the state, otherwise
// from the setting, read afresh. localResourceSetName exchanges the handle and needs a loaded
// bundle.
struct Language {
  const char* setting;
  const char* suffix;  // null: the setting as read
  int number;
};

// Searched without regard to case. "ENU" gives the suffix "us" and number 2; "DEU" gives number 5
// and stays "DEU" until languageFileSuffix lowers it for the file name.
constexpr Language kLanguages[] = {
    {"enu", "us", 2},     {"eng", "us", 2},     {"jpn", "jp", 29},    {"dan", nullptr, 0},
    {"nld", nullptr, 1},  {"fin", nullptr, 3},  {"fra", nullptr, 4},  {"frc", nullptr, 4},
    {"deu", nullptr, 5},  {"grk", nullptr, 6},  {"isl", nullptr, 7},  {"ita", nullptr, 8},
    {"nor", nullptr, 9},  {"ptg", nullptr, 10}, {"sve", nullptr, 11}, {"esn", nullptr, 12},
    {"esp", nullptr, 12},
};

constexpr int kEnglish = 2;
constexpr char kEnglishSuffix[] = "us";
constexpr char kLibraryName[] = "qzres";
constexpr size_t kSuffixLimit = 8;

// A non-null library goes with a loadCount above zero. While library is null, suffix and number do
// not count as the current language.
struct LocalResourceState {
  int loadCount = 0;
  HMODULE library = nullptr;
  std::string suffix = kEnglishSuffix;
  int number = kEnglish;
  std::string name;
  std::string bundleDirectory;  // of the program that loaded the bundle
};

LocalResourceState& state() {
  static LocalResourceState s;
  return s;
}

// Plain ranges, unlike isalpha, give the same answer in every locale and accept negative char
// values.
bool asciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The language number of a valid setting; the suffix it gives replaces it in `suffix`.
int languageOf(std::string& suffix) {
  for (const Language& l : kLanguages) {
    if (::strcasecmp(suffix.c_str(), l.setting) != 0) continue;
    if (l.suffix != nullptr) suffix = l.suffix;
    return l.number;
  }
  // A valid setting outside the table, such as "xyz", keeps its suffix but gets the English
  // number. "us" ends here too, since the table lists it as a suffix and not as a setting.
  return kEnglish;
}

std::string moduleFileName(HINSTANCE module) {
  char name[qz::kValueBuffer];
  return GetModuleFileNameA(module, name, sizeof name) != 0 ? name : "";
}

// A path as the loader is given it: "\" read as "/", a relative one inside `directory`.
std::string pathIn(const std::string& directory, const char* path) {
  std::string p(path != nullptr ? path : "");
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  // With the directory "/opt/app/", "sub\x.so" becomes "/opt/app/sub/x.so". An empty path stays
  // empty instead of turning into the bare directory.
  return !p.empty() && p[0] != '/' ? directory + p : p;
}

// The box of a bundle that cannot be loaded; the caption names the program.
void notFoundBox(HINSTANCE program, const std::string& path) {
  std::string text = "Error: NOT FOUND " + path;
  MessageBoxA(nullptr, text.c_str(), moduleFileName(program).c_str(), MB_OK | MB_ICONERROR);
}

void recordLoaded(HMODULE library, std::string bundleDirectory) {
  LocalResourceState& s = state();
  s.library = library;
  s.name = kLibraryName;
  s.bundleDirectory = std::move(bundleDirectory);
  ++s.loadCount;
}

}  // namespace

namespace qz {

bool languageSuffixValid(const char* setting) {
  if (setting == nullptr) return false;
  size_t n = 0;
  for (; setting[n] != '\0'; ++n) {
    // Eight letters pass; a ninth character is refused at n == 8. Since only letters pass, a
    // setting cannot bring a "/" or "." into the bundle's path.
    if (n == kSuffixLimit || !asciiLetter(setting[n])) return false;
  }
  return n > 0;
}

std::string languageFileSuffix(const char* suffix) {
  std::string s(suffix != nullptr ? suffix : "");
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string languageBundleName(const char* suffix) {
  return kLibraryName + languageFileSuffix(suffix) + kModuleSuffix;
}

std::string languageBundleDirectory(HINSTANCE program) {
  const std::string directory = directoryOfModule(program);
  constexpr std::string_view kBin = "/bin/";
  // "/usr/local/bin/" loses its last 5 characters and becomes "/usr/local/lib/glyphdesk/". The
  // strict size test leaves out "/bin/" itself, which has no prefix.
  if (directory.size() > kBin.size() && directory.ends_with(kBin)) {
    std::string installed = directory.substr(0, directory.size() - kBin.size()) + "/lib/glyphdesk/";
    if (platform::directoryExists(installed)) return installed;
  }
  return directory;
}

void localResourceReset() {
  LocalResourceState& s = state();
  // Freed whatever the use count is, and before the assignment below drops the handle.
  if (s.library != nullptr) FreeLibrary(s.library);
  s = LocalResourceState{};
}

}  // namespace qz

extern "C" int localResourceGetLanguage(char* buffer) {
  LocalResourceState& s = state();
  std::string suffix = s.suffix;
  int number = s.number;
  if (s.library == nullptr) {
    char setting[qz::kValueBuffer];
    registryGetString(2102, setting);
    suffix = qz::languageSuffixValid(setting) ? setting : kEnglishSuffix;
    number = languageOf(suffix);
  }
  // At most nine bytes are written: a suffix of up to eight letters and its zero.
  if (buffer != nullptr) std::memcpy(buffer, suffix.c_str(), suffix.size() + 1);
  return number;
}

extern "C" int localResourceInit(HINSTANCE program) {
  LocalResourceState& s = state();
  if (s.library != nullptr) {
    ++s.loadCount;
    return 1;
  }
  char suffix[qz::kValueBuffer];
  int number = localResourceGetLanguage(suffix);
  const std::string directory = qz::languageBundleDirectory(program);
  std::string path = directory + qz::languageBundleName(suffix);
  if (!fileExists(path.c_str())) {
    // Number and suffix change along with the path, so that localResourceGetLanguage later reports
    // the bundle really loaded: "jpn" without its qzresjp file gives "us" and 2.
    number = kEnglish;
    std::strcpy(suffix, kEnglishSuffix);
    path = directory + qz::languageBundleName(suffix);
  }
  HMODULE library = LoadLibraryA(path.c_str());
  if (library == nullptr) {
    notFoundBox(program, path);
    return 0;
  }
  // Recorded only after the load has succeeded, so a failed init leaves the state as it was and
  // can be repeated.
  s.suffix = suffix;
  s.number = number;
  recordLoaded(library, directory);
  return 1;
}

extern "C" int localResourceInitForZephra(HINSTANCE program, const char* path) {
  LocalResourceState& s = state();
  // The use count is shared with localResourceInit: once either has loaded a bundle, `path` is
  // ignored. Unlike there, a file that cannot be loaded has no English substitute.
  if (s.library != nullptr) {
    ++s.loadCount;
    return 1;
  }
  const std::string directory = qz::languageBundleDirectory(program);
  const std::string file = pathIn(directory, path);
  HMODULE library = LoadLibraryA(file.c_str());
  if (library == nullptr) {
    notFoundBox(program, file);
    return 0;
  }
  recordLoaded(library, directory);
  return 1;
}

extern "C" void localResourceTerm() {
  LocalResourceState& s = state();
  // A surplus call returns before the decrement, so the count never goes below zero.
  if (s.loadCount <= 0 || --s.loadCount > 0) return;
  FreeLibrary(s.library);
  s.library = nullptr;
  s.name.clear();
}

extern "C" HINSTANCE localResourceGetInstance() {
  return state().library;
}

extern "C" char* localResourceGetName(char* buffer) {
  if (buffer == nullptr) return nullptr;
  const LocalResourceState& s = state();
  size_t n = s.library == nullptr ? 0 : std::min(s.name.size(), qz::kNameLimit);
  std::memcpy(buffer, s.name.data(), n);
  buffer[n] = '\0';
  return buffer + n;
}

extern "C" int localResourceSetName(const char* path) {
  LocalResourceState& s = state();
  if (s.library == nullptr || path == nullptr || std::strlen(path) > qz::kNameLimit) return 0;
  // Loaded before the state changes, so a failure keeps the current bundle. The use count stays
  // the same, as this is an exchange and not a further use.
  HMODULE library = LoadLibraryA(pathIn(s.bundleDirectory, path).c_str());
  if (library == nullptr) return 0;
  s.library = library;  // the bundle loaded before stays loaded: its resources may be in use
  s.name = path;
  return 1;
}

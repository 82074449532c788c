// The places of a program's files in the build tree and once installed, and the user's own
// directory for what the programs write.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "module_table.h"
#include "platform/files.h"
#include "platform/module.h"

namespace {

// Derives the places of a program's files from the directory its executable runs in, and finds or
// makes the directory for the user's data. Nothing is cached, so each call looks at the system
// again.
constexpr std::string_view binDirectory = "/bin/";

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

}  // namespace

platform::InstallLayout platform::installLayout() {
  InstallLayout layout;
  std::string directory = executableDirectory();
  layout.executableDirectory = layout.programDirectory = layout.bundleDirectory = directory;
  // /opt/x/bin/ goes on with the prefix /opt/x, while /bin/ alone has no prefix and keeps the
  // build tree layout.
  if (directory.size() <= binDirectory.size() || !directory.ends_with(binDirectory)) return layout;
  std::string prefix = directory.substr(0, directory.size() - binDirectory.size());
  std::string shared = prefix + "/share/glyphdesk/";
  // A bin directory without the shared directory beside it is still treated as a build tree.
  if (!platform::directoryExists(shared)) return layout;
  layout.installed = true;
  layout.programDirectory = shared;
  layout.bundleDirectory = prefix + "/lib/glyphdesk/";
  return layout;
}

std::string platform::userDataDirectory() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string base = data != nullptr && data[0] == '/' ? std::string(data) : std::string();
  if (base.empty()) {
    std::string home = homeDirectory();
    // A home that is missing or just / gives no data directory, and the caller gets an empty
    // string.
    if (home.size() <= 1) return {};
    base = home + "/.local/share";
  }
  std::string directory = base + "/glyphdesk/";
  if (!platform::directoryExists(directory) && !platform::directoryCreateAll(directory, 0700)) {
    return {};
  }
  return directory;
}

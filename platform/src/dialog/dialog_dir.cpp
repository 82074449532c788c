// Directory listings into a dialog's list box: files matching a pattern without regard to case,
// subdirectories as "[name]", drives as "[-x-]", the path in a static; and reading them back.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/dialog_state.h"
#include "dialog/drives_state.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace platform::dlg {

namespace {

// Fills a list box from a directory and turns the chosen entry back into path text. DlgDirListA
// splits its spec into directory and pattern, makes that directory the process's current one and
// lists "." from there, so relative paths used afterwards start from it too. The entry's kind is
// carried by its brackets alone: fillList writes them and DlgDirSelectExA parses them, so the two
// must change together.
bool lessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Splits a native spec into the directory to enter ("" for the current one) and the pattern.
void splitSpec(const std::string& spec, std::string* dir, std::string* pattern) {
  struct stat st {};
  bool wild = spec.find_first_of("*?") != std::string::npos;
  if (!wild && !spec.empty() && ::stat(spec.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    *dir = spec;
    *pattern = "*.*";
    return;
  }
  std::size_t slash = spec.rfind('/');
  *dir = slash == std::string::npos ? "" : slash == 0 ? "/" : spec.substr(0, slash);
  *pattern = slash == std::string::npos ? spec : spec.substr(slash + 1);
  if (pattern->empty()) *pattern = "*.*";
}

struct Listing {
  std::vector<std::string> files;
  std::vector<std::string> directories;
};

// Whether a file is listed: read-write files unless DDL_EXCLUSIVE, the other kinds when asked.
bool fileWanted(const std::string& name, const struct stat& st, UINT type) {
  bool hidden = name[0] == '.';
  // Judged by the owner's write bit, not by whether this process may write.
  bool readOnly = !(st.st_mode & S_IWUSR);
  bool system = !S_ISREG(st.st_mode);
  if (hidden && !(type & DDL_HIDDEN)) return false;
  if (system && !(type & DDL_SYSTEM)) return false;
  if (readOnly && !(type & DDL_READONLY)) return false;
  // Past this point every special kind the file has was asked for. DDL_EXCLUSIVE then also drops
  // plain files: with DDL_HIDDEN added, ".profile" is listed and a writable "notes.txt" is not.
  if (!(type & DDL_EXCLUSIVE)) return true;
  return (hidden && (type & DDL_HIDDEN)) || (system && (type & DDL_SYSTEM)) ||
         (readOnly && (type & DDL_READONLY));
}

Listing listDirectory(const std::string& pattern, UINT type, bool atRoot) {
  Listing out;
  // Reads the current directory, so the caller must have changed into the wanted one first.
  DIR* dir = ::opendir(".");
  if (!dir) return out;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || (name == ".." && atRoot)) continue;
    struct stat st {};
    // stat follows links: a link to a directory is listed as a directory, and one that leads
    // nowhere is skipped.
    if (::stat(name.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      bool hidden = name[0] == '.' && name != "..";
      // Directories are not matched against the pattern, so one can still move through the tree
      // while filtering for "*.txt".
      if ((type & DDL_DIRECTORY) && (!hidden || (type & DDL_HIDDEN)))
        out.directories.push_back(name);
    } else if (platform::wildcardMatch(pattern.c_str(), name.c_str()) &&
               fileWanted(name, st, type)) {
      out.files.push_back(name);
    }
  }
  ::closedir(dir);
  std::sort(out.files.begin(), out.files.end(), lessNoCase);
  std::sort(out.directories.begin(), out.directories.end(), lessNoCase);
  return out;
}

void fillList(HWND list, const Listing& listing, UINT type) {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  auto add = [list](const std::string& text) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  };
  for (const std::string& f : listing.files) add(f);
  for (const std::string& d : listing.directories) add("[" + d + "]");
  if (type & DDL_DRIVES) {
    for (const Drive& d : drivesList()) add(std::string("[-") + d.letter + "-]");
  }
}

}  // namespace

}  // namespace platform::dlg

using namespace platform::dlg;

int DlgDirListA(HWND dialog, char* pathSpec, int listId, int staticId, UINT fileType) {
  std::string spec = pathSpec && *pathSpec ? pathSpec : "*.*";
  // Leaves 4096 bytes beyond the spec's length, as the native path may be longer than the drive
  // path.
  std::vector<char> native(spec.size() + 4096);
  if (!platform::drivePathToNative(spec.c_str(), native.data(), native.size())) return 0;
  std::string dir, pattern;
  splitSpec(native.data(), &dir, &pattern);
  if (!dir.empty() && ::chdir(dir.c_str()) != 0) return 0;
  std::string cwd = platform::currentDirectory();
  // For these flags listDirectory would find nothing to list, so the directory isn't read at all.
  bool exclusiveDrivesOnly = (fileType & DDL_EXCLUSIVE) && (fileType & DDL_DRIVES) &&
                             !(fileType & (DDL_DIRECTORY | DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM));
  if (HWND list = listId ? GetDlgItem(dialog, listId) : nullptr) {
    Listing listing;
    if (!exclusiveDrivesOnly) listing = listDirectory(pattern, fileType, cwd == "/");
    fillList(list, listing, fileType);
  }
  if (staticId) SetDlgItemTextA(dialog, staticId, cwd.c_str());
  // The pattern goes back into the caller's buffer only where it fits the text it came in.
  if (pathSpec && std::strlen(pathSpec) >= pattern.size())
    std::memcpy(pathSpec, pattern.c_str(), pattern.size() + 1);
  return 1;
}

BOOL DlgDirSelectExA(HWND dialog, char* buffer, int size, int listId) {
  // Cleared first, so that every failure with a usable buffer leaves an empty string.
  if (buffer && size > 0) buffer[0] = '\0';
  HWND list = GetDlgItem(dialog, listId);
  if (!list || !buffer || size <= 0) return FALSE;
  // A multiple-selection list answers its caret item.
  LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (index < 0) return FALSE;
  LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return FALSE;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  BOOL isDirectory = FALSE;
  // Drives are tested before directories because "[-c-]" fits both forms. It becomes "c:", while
  // "[docs]" becomes "docs/"; a plain file name passes unchanged.
  if (text.size() == 5 && text.compare(0, 2, "[-") == 0 && text.compare(3, 2, "-]") == 0) {
    text = std::string(1, text[2]) + ":";
    isDirectory = TRUE;
  } else if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2) + "/";
    isDirectory = TRUE;
  }
  // Longer text is cut to size - 1 characters; the return value tells the kind of entry, not
  // whether it fitted.
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return isDirectory;
}

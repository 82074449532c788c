// The browser's listings: a pane's files, the drives, and a directory list's path and
// subdirectories, each made into the hidden scratch list or the pane's own list.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "platform/dialog.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace {

// A listing request the platform call may write its pattern back into.
std::vector<char> listingRequest(const std::string& text) {
  std::vector<char> request(text.begin(), text.end());
  // A vector built from the characters alone has no terminator, and the listing call reads a C
  // string, so the null is added here.
  request.push_back(0);
  return request;
}

// Copies the texts out in index order, so the caller can work from the result while the list
// itself is refilled. An item whose length query fails (a negative answer) is left out.
std::vector<std::string> listTexts(HWND list) {
  std::vector<std::string> texts;
  auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    auto length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    // LB_GETTEXT writes a terminating null after the text, so the buffer has one byte more than
    // the length; the resize below drops it again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    texts.push_back(std::move(text));
  }
  return texts;
}

// The whole pattern must match, ignoring case: "*.BDF" counts, "a*.bdf" does not.
bool isSourcePattern(const std::string& pattern) {
  return strcasecmp(pattern.c_str(), "*.bdf") == 0 || strcasecmp(pattern.c_str(), "*.pcf") == 0;
}

// The plain files of the current directory that match `pattern` (and, for a source pattern, its
// compressed forms), in the list's order.
std::vector<std::string> matchingFiles(const std::string& pattern) {
  std::vector<std::string> patterns{pattern};
  if (isSourcePattern(pattern)) {
    // For "*.bdf" the set becomes "*.bdf", "*.bdf.Z" and "*.bdf.gz".
    patterns.push_back(pattern + ".Z");
    patterns.push_back(pattern + ".gz");
  }
  std::vector<std::string> names;
  WIN32_FIND_DATAA found{};
  // Every entry is enumerated once and tested against all the patterns here, instead of one search
  // per pattern.
  HANDLE search = FindFirstFileA("*", &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  constexpr DWORD notPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    // In a do-while loop, continue goes to the FindNextFileA condition, so a skipped entry still
    // advances the search.
    if ((found.dwFileAttributes & notPlain) != 0) continue;
    for (const std::string& p : patterns) {
      if (platform::wildcardMatch(p.c_str(), found.cFileName)) {
        names.emplace_back(found.cFileName);
        // One match is enough; without the break a name that fits two patterns would be listed
        // twice.
        break;
      }
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // Names that differ only in case compare equal and keep the order in which the search found
  // them.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  return names;
}

// Packs two values into the item data: the picture in the high 16 bits, the number in the low 16.
// Picture 2 with number 3 gives 0x00020003. The cast to 16 bits keeps a large or negative number
// from spilling into the picture.
void addEntry(HWND list, const std::string& text, int picture, int number) {
  auto index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index < 0) return;
  auto data =
      static_cast<LPARAM>(static_cast<uint32_t>(picture) << 16 | static_cast<uint16_t>(number));
  SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

// "/" and the components of an absolute path.
std::vector<std::string> pathEntries(const std::string& path) {
  // "/usr/share" gives "/", "usr", "share". Doubled or trailing slashes add no empty component,
  // and an empty path still gives "/", so the result has at least one entry.
  std::vector<std::string> entries{"/"};
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) entries.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// Counts whole rows only: a client area 100 high with items 16 high gives 6. A failed or zero item
// height answers 0 and avoids the division.
int visibleRows(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  auto height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  return height > 0 ? (client.bottom - client.top) / height : 0;
}

// Gives the letter and its mount point, and for a remote drive also the connection's name in lower
// case and in brackets. If the connection cannot be read, the text stays without it.
std::string driveEntryText(char letter) {
  std::string root = std::string(1, letter) + ":\\";
  std::string text = std::string(1, letter) + ":  " + driveMountPoint(letter);
  if (GetDriveTypeA(root.c_str()) != DRIVE_REMOTE) return text;
  char remote[65];
  DWORD size = sizeof remote;
  std::string local{static_cast<char>(std::toupper(static_cast<unsigned char>(letter))), ':'};
  if (WNetGetConnectionA(local.c_str(), remote, &size) == NO_ERROR) {
    std::string name = remote;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    text += "  (" + name + ")";
  }
  return text;
}

}  // namespace

// Drops one trailing slash, so "/mnt/c/" becomes "/mnt/c", but a lone "/" is kept. A drive with no
// native path gives an empty string.
std::string driveMountPoint(char letter) {
  std::string root = std::string(1, letter) + ":\\";
  char mountPoint[4096];
  if (!platform::drivePathToNative(root.c_str(), mountPoint, sizeof mountPoint)) return {};
  std::string path = mountPoint;
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool fileListFill(HWND mainWindow, int listId, int pathId, const std::string& pattern,
                  const std::string& directory) {
  // This changes the current directory of the whole process, and matchingFiles reads that
  // directory, so it must come first. On failure the list and the path text are left as they were.
  if (!SetCurrentDirectoryA(directory.c_str())) return false;
  std::vector<std::string> names = matchingFiles(pattern);
  HWND list = GetDlgItem(mainWindow, listId);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : names) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // Nothing was painted while redraw was off, so the whole list is marked for painting.
  InvalidateRect(list, nullptr, TRUE);
  SetDlgItemTextA(mainWindow, pathId, platform::currentDirectory().c_str());
  return true;
}

// Answers the highest drive index found, with a as 0, or -1 when the listing holds no drive.
int driveListFill(HWND selector, HWND scratch) {
  SendMessageA(selector, CB_RESETCONTENT, 0, 0);
  SendMessageA(scratch, LB_RESETCONTENT, 0, 0);
  std::vector<char> request = listingRequest("*.*");
  DlgDirListA(GetParent(scratch), request.data(), GetDlgCtrlID(scratch), 0,
              DDL_DRIVES | DDL_EXCLUSIVE);
  char currentDrive = platform::driveOfPath(platform::currentDirectory().c_str());
  int highest = -1;
  for (const std::string& entry : listTexts(scratch)) {
    // A drive is listed as "[-c-]": five characters with the letter at position 2. Other entries
    // are passed over.
    if (entry.size() != 5 || entry.compare(0, 2, "[-") != 0) continue;
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(entry[2])));
    int index = letter - 'a';
    // Taken before the type check, so a drive left out of the selector still counts towards the
    // answer.
    highest = std::max(highest, index);
    std::string root = std::string(1, letter) + ":\\";
    UINT type = GetDriveTypeA(root.c_str());
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR) continue;
    std::string text = driveEntryText(letter);
    auto at = SendMessageA(selector, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) continue;
    // Drive type in the high word, drive index in the low word: a fixed disk (3) at c (2) gives
    // 0x00030002.
    SendMessageA(selector, CB_SETITEMDATA, static_cast<WPARAM>(at),
                 static_cast<LPARAM>(type << 16 | static_cast<UINT>(index)));
    if (letter == currentDrive) SendMessageA(selector, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  return highest;
}

// Puts the path's components first, each numbered by its depth, then the subdirectories, which all
// carry the next depth. For "/usr/share" the numbers are 0, 1 and 2, and each subdirectory gets 3.
void directoryListFill(HWND list, HWND scratch, const std::string& path) {
  std::string shown =
      path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
  SetWindowTextA(list, shown.c_str());
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  SendMessageA(scratch, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> entries = pathEntries(shown);
  auto count = static_cast<int>(entries.size());
  for (int i = 0; i < count; ++i) {
    addEntry(list, entries[static_cast<size_t>(i)],
             i + 1 < count ? picturePathEntry : pictureShownDirectory, i);
  }
  std::vector<char> request = listingRequest(pathJoin(shown, "*.*"));
  // The listing goes to the scratch list because the call clears the list it fills and puts names
  // in brackets. If it fails, the path entries remain alone.
  if (DlgDirListA(GetParent(scratch), request.data(), GetDlgCtrlID(scratch), 0,
                  DDL_DIRECTORY | DDL_EXCLUSIVE)) {
    for (const std::string& entry : listTexts(scratch)) {
      // "[fonts]" becomes "fonts"; anything shorter than three characters could hold no name
      // between its brackets.
      if (entry.size() < 3 || entry.front() != '[' || entry.back() != ']') continue;
      std::string name = entry.substr(1, entry.size() - 2);
      if (name == "." || name == "..") continue;
      addEntry(list, name, pictureSubdirectory, count);
    }
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  auto total = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  if (total > visibleRows(list)) {
    // When not everything fits, the parent of the shown directory goes to the top: with three path
    // entries that is index 1. Shorter paths start at the root.
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(count >= 3 ? count - 2 : 0), 0);
  }
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
}

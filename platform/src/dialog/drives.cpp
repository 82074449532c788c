// Drives: the mounted file systems that hold files, read from the mount table, the root first
// and then by mount point, each under a letter from "c" on, typed by the file system's kind.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/drives_state.h"
#include "platform/dialog.h"

namespace platform::dlg {

namespace {

// Presents mounted file systems as lettered drives and answers the Win32 drive queries from them.
// drivesList does the main work: it parses the mount table, filters and types the entries, sorts
// them and gives out letters. It runs afresh for each query, so a letter can pass to another mount
// point when something is mounted or unmounted in between. The only state kept is the text set by
// driveSetMountTable, which stands in for the system's table until it is reset.
constexpr char kFirstLetter = 'c';

std::optional<std::string>& mountTableOverride() {
  static std::optional<std::string> text;
  return text;
}

// Mount table fields escape blanks and backslashes as \ooo.
std::string unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // For example, \040 gives 0*64 + 4*8 + 0 = 32, a blank. A backslash without three digits after
    // it is copied as it is.
    if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(field[i + 1]) &&
        std::isdigit(field[i + 2]) && std::isdigit(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      // Together with the loop's own step this passes all four characters of the escape.
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool oneOf(const std::string& s, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&s](const char* n) { return s == n; });
}

// Matches whole path components: "/run" holds "/run" and "/run/user" but not "/runtime". The
// directory must have no trailing slash, so "/" does not work here and driveOfPath treats the root
// separately.
bool below(const std::string& path, const char* dir) {
  std::size_t n = std::strlen(dir);
  return path.compare(0, n, dir) == 0 && (path.size() == n || path[n] == '/');
}

// Kinds are compared as whole names, which is why "cgroup2" has its own entry. With squashfs
// listed, mounted squashfs images get no letter.
bool pseudoKind(const std::string& kind) {
  return oneOf(kind, {"proc",        "sysfs",      "devtmpfs",        "devpts",     "cgroup",
                      "cgroup2",     "securityfs", "debugfs",         "tracefs",    "pstore",
                      "bpf",         "mqueue",     "hugetlbfs",       "configfs",   "fusectl",
                      "binfmt_misc", "autofs",     "efivarfs",        "rpc_pipefs", "nsfs",
                      "selinuxfs",   "squashfs",   "fuse.gvfsd-fuse", "fuse.portal"});
}

// Mount points of the system's own state, never drives (removable media under /run/media are).
bool systemPlace(const std::string& path) {
  // Must come before the "/run" test, which would otherwise reject these media too.
  if (below(path, "/run/media")) return false;
  return below(path, "/proc") || below(path, "/sys") || below(path, "/dev") ||
         below(path, "/run") || below(path, "/snap") || below(path, "/boot/efi");
}

// The flag belongs to the whole disk, so the partition part is cut off first: "sdb1" becomes
// "sdb", and "mmcblk0p1" becomes "mmcblk0". A device without such a flag file counts as not
// removable.
bool removableDevice(const std::string& device) {
  if (device.compare(0, 5, "/dev/") != 0) return false;
  std::string name = device.substr(5);
  if (name.compare(0, 6, "mmcblk") == 0 || name.compare(0, 4, "nvme") == 0) {
    std::size_t p = name.rfind('p');
    if (p != std::string::npos && p > 0) name = name.substr(0, p);
  } else {
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
  }
  std::ifstream in("/sys/block/" + name + "/removable");
  int flag = 0;
  return in && (in >> flag) && flag == 1;
}

// The order decides: optical drives usually carry the removable flag as well, so they are
// recognised before it is read. Whatever no test claims is a fixed disk.
UINT kindOf(const std::string& device, const std::string& kind) {
  if (oneOf(kind, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "9p", "ceph",
                   "glusterfs", "fuse.glusterfs", "davfs", "fuse.davfs2", "afs", "ncpfs"}))
    return DRIVE_REMOTE;
  if (oneOf(kind, {"iso9660", "udf"}) || device.compare(0, 7, "/dev/sr") == 0 ||
      device.compare(0, 10, "/dev/cdrom") == 0)
    return DRIVE_CDROM;
  if (oneOf(kind, {"tmpfs", "ramfs"})) return DRIVE_RAMDISK;
  if (removableDevice(device)) return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string mountTableText() {
  if (mountTableOverride()) return *mountTableOverride();
  std::ifstream in("/proc/self/mounts");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<Drive> drivesList() {
  std::vector<Drive> found;
  std::istringstream lines(mountTableText());
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, place, kind;
    if (!(fields >> device >> place >> kind)) continue;
    // Unescaping has to wait until the line is split, or a blank inside a name would end the field
    // early.
    device = unescape(device);
    place = unescape(place);
    if (place.empty() || place[0] != '/' || pseudoKind(kind) || systemPlace(place)) continue;
    // A single file can be a mount point too, and is no drive. The root is accepted without a
    // check.
    if (place != "/" && !isDirectory(place)) continue;
    // A later line for the same place covers the earlier mount, so the earlier entry is replaced.
    std::erase_if(found, [&place](const Drive& d) { return d.path == place; });  // the top mount
    found.push_back({0, place, kindOf(device, kind), device});
  }
  // The root is added when the table does not give it, so the list is never empty and "c" is
  // always the root.
  if (std::none_of(found.begin(), found.end(), [](const Drive& d) { return d.path == "/"; }))
    found.push_back({0, "/", DRIVE_FIXED, ""});
  std::sort(found.begin(), found.end(), [](const Drive& a, const Drive& b) {
    return (a.path == "/") != (b.path == "/") ? a.path == "/" : a.path < b.path;
  });
  // From "c" to "z" there are 24 letters. Cutting after the sort keeps the root and drops the
  // mount points that sort last.
  if (found.size() > static_cast<std::size_t>('z' - kFirstLetter + 1))
    found.resize(static_cast<std::size_t>('z' - kFirstLetter + 1));
  for (std::size_t i = 0; i < found.size(); ++i)
    found[i].letter = static_cast<char>(kFirstLetter + static_cast<int>(i));
  return found;
}

std::optional<Drive> driveByLetter(char letter) {
  letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (const Drive& d : drivesList()) {
    if (d.letter == letter) return d;
  }
  return std::nullopt;
}

// "x:" at the start of a path: the letter, else 0.
char driveLetterOf(const char* path) {
  if (!path || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':') return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
}

}  // namespace platform::dlg

using namespace platform::dlg;

// Turns a drive path into a native one without checking that the target exists. With drive d at
// /mnt/data, "D:\docs\a.txt" becomes "/mnt/data/docs/a.txt"; a path without a letter only has its
// slashes changed. An unknown letter or a buffer too small returns false and leaves the buffer
// untouched.
bool platform::drivePathToNative(const char* path, char* out, std::size_t size) {
  if (!path || !out || size == 0) return false;
  std::string result;
  const char* rest = path;
  if (char letter = driveLetterOf(path)) {
    std::optional<Drive> d = driveByLetter(letter);
    if (!d) return false;
    result = d->path;
    rest = path + 2;
  }
  for (const char* p = rest; *p; ++p) {
    char c = *p == '\\' ? '/' : *p;
    // Drops repeated slashes, including the one after a drive mounted at "/": "c:\tmp" gives
    // "/tmp", not "//tmp".
    if (c == '/' && !result.empty() && result.back() == '/') continue;
    // Supplies the missing separator in "d:docs", which is thus taken from the drive's root.
    if (c != '/' && !result.empty() && result.back() != '/' && p == rest) result += '/';
    result += c;
  }
  if (result.size() + 1 > size) return false;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return true;
}

// The longest mount point holding the path wins. With c at "/" and d at "/mnt/data", the path
// "/mnt/data/x" matches both and gets d, 9 characters against 1.
char platform::driveOfPath(const char* nativePath) {
  if (!nativePath || nativePath[0] != '/') return 0;
  std::string path = nativePath;
  char best = 0;
  std::size_t bestLength = 0;
  for (const Drive& d : drivesList()) {
    bool holds = d.path == "/" || below(path, d.path.c_str());
    if (holds && d.path.size() >= bestLength) {
      best = d.letter;
      bestLength = d.path.size();
    }
  }
  return best;
}

void platform::driveSetMountTable(const char* mountsText) {
  if (mountsText)
    mountTableOverride() = std::string(mountsText);
  else
    mountTableOverride().reset();
}

// Null asks about the drive of the current directory, a native path must equal a mount point
// exactly, and anything else must be a bare root: "d:", "d:\" or "d:/". A longer path such as
// "d:\docs" is refused.
UINT GetDriveTypeA(const char* root) {
  char letter = driveLetterOf(root);
  if (!root) {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return DRIVE_UNKNOWN;
    letter = platform::driveOfPath(cwd);
  } else if (root[0] == '/') {
    for (const Drive& d : drivesList()) {
      if (d.path == root) return d.type;
    }
    return DRIVE_NO_ROOT_DIR;
  } else if (!letter || (root[2] && ((root[2] != '\\' && root[2] != '/') || root[3]))) {
    return DRIVE_NO_ROOT_DIR;
  }
  std::optional<Drive> d = driveByLetter(letter);
  return d ? d->type : DRIVE_NO_ROOT_DIR;
}

DWORD GetLogicalDrives() {
  DWORD mask = 0;
  // Bit 0 stands for "a", so drives c and d give 4 + 8 = 12.
  for (const Drive& d : drivesList()) mask |= 1u << (d.letter - 'a');
  return mask;
}

DWORD GetLogicalDriveStringsA(DWORD size, char* buffer) {
  std::string text;
  for (const Drive& d : drivesList()) {
    text += d.letter;
    text += ":\\";
    text += '\0';
  }
  DWORD length = static_cast<DWORD>(text.size());
  // Drives c and d take 4 characters each with their terminators, 8 in all. A buffer of 9 is
  // needed for the closing null: success returns 8, a smaller or null buffer returns 9 with
  // nothing written.
  if (!buffer || size < length + 1) return length + 1;
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return length;
}

DWORD WNetGetConnectionA(const char* localName, char* remoteName, DWORD* size) {
  char letter = driveLetterOf(localName);
  // Only a bare "x:" is accepted; anything after the colon counts as not connected.
  std::optional<Drive> d = letter && !localName[2] ? driveByLetter(letter) : std::nullopt;
  if (!d || d->type != DRIVE_REMOTE || !size) return ERROR_NOT_CONNECTED;
  // The size includes the terminating null, and is reported back only when the buffer is missing
  // or too small.
  DWORD needed = static_cast<DWORD>(d->source.size() + 1);
  if (!remoteName || *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(remoteName, d->source.c_str(), needed);
  return NO_ERROR;
}

// Registry names, key paths, and the registry-backed profile operations: a value missing for the
// current user is read from the default user's tree; every failure is caught here.
#include "registry_profile.h"

#include <cstring>

namespace qz {
namespace {

// Turns registry names into key paths and offers reads and writes shaped like the INI profile
// functions. Each operation refuses a name that isRegistryName rejects, then lets buildKeyPath
// choose the path, which may also change the root of the key object. Reads start at the current
// user, go on to the default user's tree and end with the caller's default; writes have no such
// second step. A registry exception turns into the default or a failure answer.
constexpr const char* kUserRoot = "Software\\Velmora\\Qz";
// "config" is part of this path, so a registry name makes no difference below HKEY_USERS.
constexpr const char* kDefaultUserRoot = ".Default\\Software\\Velmora\\Qz\\config";

bool hasSeparator(std::string_view s) {
  return s.find_first_of("\\/") != std::string_view::npos;
}

// Found anywhere in the text, but only in all capitals or all small letters.
bool namesUsers(std::string_view s) {
  return s.find("HKEY_USERS") != std::string_view::npos ||
         s.find("hkey_users") != std::string_view::npos;
}

bool namesCurrentUser(std::string_view s) {
  return s.find("HKEY_CURRENT_USER") != std::string_view::npos ||
         s.find("hkey_current_user") != std::string_view::npos;
}

std::string afterLastSeparator(std::string_view s) {
  size_t cut = s.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? s : s.substr(cut + 1));
}

// Cuts the text to size - 1 characters and answers the length without the zero: "config" into 4
// bytes gives "con" and 3.
DWORD copyDefault(const std::string& defaultValue, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  size_t n = defaultValue.size() < size - 1 ? defaultValue.size() : size - 1;
  std::memcpy(buffer, defaultValue.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// As the profile functions do for a null value: the value goes; a missing key or value is no
// failure, a key the caller may not write is.
BOOL deleteValue(CRegistryKey& reg, const std::string& path, const char* key) {
  REGSAM readAccess = reg.access();
  reg.setAccess(KEY_ALL_ACCESS);
  if (reg.open(path.c_str(), false) == 0) {
    reg.setAccess(readAccess);
    // Full access failed, either because the key is missing or because it may not be written. If
    // it opens with the earlier access it exists, so the deletion failed; if not, there was
    // nothing to delete.
    return reg.open(path.c_str(), false) == 0 ? TRUE : FALSE;
  }
  reg.deleteValue(key);
  return TRUE;
}

}  // namespace

bool isRegistryName(const char* name) {
  if (name == nullptr) return false;
  std::string_view s(name);
  // "ini" anywhere marks a file name, so "setup.ini" is refused. "config" passes; "dir/config"
  // does not, as a separator is allowed only along with a root's name.
  if (s.find("ini") != std::string_view::npos) return false;
  return !hasSeparator(s) || namesUsers(s) || namesCurrentUser(s);
}

std::string buildKeyPath(CRegistryKey& key, const char* section, const char* name) {
  std::string n = name != nullptr ? name : "";
  if (hasSeparator(n)) {
    if (namesUsers(n)) {
      // The root must be set before the path is chosen below, since the path depends on it.
      // "HKEY_USERS\abc" leaves "abc" as the name.
      key.setRoot(HKEY_USERS);
      n = afterLastSeparator(n);
    } else if (namesCurrentUser(n)) {
      key.setRoot(HKEY_CURRENT_USER);
      n = afterLastSeparator(n);
    }
  }
  std::string path;
  if (key.root() == HKEY_CURRENT_USER) {
    path = kUserRoot;
    if (!n.empty()) path += "\\" + n;
  } else {
    path = kDefaultUserRoot;
  }
  // For the current user, name "office" and section "Server" give the user root followed by
  // \office\Server.
  if (section != nullptr) path += std::string("\\") + section;
  return path;
}

DWORD regGetProfileString(const char* section, const char* key, const char* defaultValue,
                          char* buffer, DWORD size, const char* name) {
  // A copy, since the caller's default may lie in the buffer that the read overwrites.
  std::string fallback = defaultValue != nullptr ? defaultValue : "";
  if (buffer == nullptr || size == 0) return 0;
  if (!isRegistryName(name)) return copyDefault(fallback, buffer, size);
  try {
    CRegistryKey reg(HKEY_CURRENT_USER);
    DWORD n = size;
    if (reg.readString(buildKeyPath(reg, section, name).c_str(), key, buffer, n)) return n;
    reg.close();
    reg.setRoot(HKEY_USERS);
    // The first read may have changed n, so it gets the full size again. The path is also built
    // anew, because the other root has a different one.
    n = size;
    if (reg.readString(buildKeyPath(reg, section, name).c_str(), key, buffer, n)) return n;
    return copyDefault(fallback, buffer, size);
  } catch (const CRegistryKey::Exception&) {
    copyDefault(fallback, buffer, size);  // never leave the bytes of a failed read
    return 0;
  }
}

int regGetProfileInt(const char* section, const char* key, int defaultValue, const char* name) {
  if (!isRegistryName(name)) return defaultValue;
  try {
    CRegistryKey reg(HKEY_CURRENT_USER);
    DWORD number = 0;
    if (reg.readDword(buildKeyPath(reg, section, name).c_str(), key, number))
      return static_cast<int>(number);
    reg.close();
    reg.setRoot(HKEY_USERS);
    if (reg.readDword(buildKeyPath(reg, section, name).c_str(), key, number))
      return static_cast<int>(number);
    return defaultValue;
  } catch (const CRegistryKey::Exception&) {
    return defaultValue;
  }
}

BOOL regWriteProfileString(const char* section, const char* key, const char* value,
                           const char* name) {
  if (!isRegistryName(name) || key == nullptr) return FALSE;
  try {
    CRegistryKey reg(HKEY_CURRENT_USER);
    std::string path = buildKeyPath(reg, section, name);
    if (value == nullptr) return deleteValue(reg, path, key);
    // The size passed on includes the terminating zero.
    return reg.writeString(path.c_str(), key, value, static_cast<DWORD>(std::strlen(value) + 1));
  } catch (const CRegistryKey::Exception&) {
    return FALSE;
  }
}

BOOL regWriteProfileInt(const char* section, const char* key, int value, const char* name) {
  if (!isRegistryName(name) || key == nullptr) return FALSE;
  try {
    CRegistryKey reg(HKEY_CURRENT_USER);
    return reg.writeDword(buildKeyPath(reg, section, name).c_str(), key, static_cast<DWORD>(value));
  } catch (const CRegistryKey::Exception&) {
    return FALSE;
  }
}

}  // namespace qz

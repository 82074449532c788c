// Conversion of every keyword between an INI file and the registry, the check of a registry
// name, and the INI mapping list.
#include <cstring>
#include <string>

#include "creg.h"
#include "guard.h"
#include "keywords.h"
#include "platform/profile.h"
#include "qzctrl.h"
#include "registry_profile.h"
#include "settings_store.h"

namespace qz {
namespace {

// Copies the keywords of both keyword tables between an INI file and the registry, tests registry
// names and keeps the list that maps INI names to registry names. Both copy functions read each
// keyword twice with different defaults and copy it only when the answers agree, so defaults never
// pass for stored values. The import writes through the settings store, which it first points at
// the INI file and then at the registry; the export reads the registry directly and commits its
// edits at the end.
constexpr const char* kNoEntry1 = "no entry 1";
constexpr const char* kNoEntry2 = "no entry 2";
constexpr const char* kMappingName = "INI mapping";

const char* sectionOf(int id) {
  return keywordSection(id, store().masterMode);
}

void copyIniIntoStore(const platform::ProfileReader& ini) {
  for (const IntKeyword* k = intKeywordsBegin(); k != intKeywordsEnd(); ++k) {
    // An absent entry answers -1 and then -2 and is skipped; a stored -1 answers -1 both times and
    // is copied.
    int a = ini.getInt(sectionOf(k->id), k->name, -1);
    int b = ini.getInt(sectionOf(k->id), k->name, -2);
    if (a == b) registrySetInt(k->id, a);
  }
  for (const StringKeyword* k = stringKeywordsBegin(); k != stringKeywordsEnd(); ++k) {
    char a[kValueBuffer];
    char b[kValueBuffer];
    ini.getString(sectionOf(k->id), k->name, kNoEntry1, a, kReadSize);
    ini.getString(sectionOf(k->id), k->name, kNoEntry2, b, kReadSize);
    // Even a stored text equal to one of the two markers is copied, since it comes back the same
    // from both reads.
    if (std::strcmp(a, b) == 0) registrySetString(k->id, a);
  }
}

void copyRegistryIntoIni(const char* name, platform::ProfileEditor& ini) {
  for (const IntKeyword* k = intKeywordsBegin(); k != intKeywordsEnd(); ++k) {
    // Read by name and not through the store, so locks, the master file and built-in defaults play
    // no part. A value found only in the default user's tree does count as stored.
    int a = regGetProfileInt(sectionOf(k->id), k->name, -1, name);
    int b = regGetProfileInt(sectionOf(k->id), k->name, -2, name);
    if (a == b) ini.write(sectionOf(k->id), k->name, std::to_string(a).c_str());
  }
  for (const StringKeyword* k = stringKeywordsBegin(); k != stringKeywordsEnd(); ++k) {
    char a[kValueBuffer];
    char b[kValueBuffer];
    regGetProfileString(sectionOf(k->id), k->name, kNoEntry1, a, kReadSize, name);
    regGetProfileString(sectionOf(k->id), k->name, kNoEntry2, b, kReadSize, name);
    if (std::strcmp(a, b) == 0) ini.write(sectionOf(k->id), k->name, a);
  }
}

}  // namespace
}  // namespace qz

extern "C" int registryConvertFromIni(const char* iniPath, const char* registryName) {
  return qz::guarded(0, [&] {
    if (iniPath == nullptr || iniPath[0] == '\0') return 0;
    std::string ini = qz::resolveBelow(qz::programDirectory(), iniPath);
    if (!platform::regularFileExists(ini)) return 0;
    // The checks above return before the store is touched. The users path has to be resolved while
    // the store still points at the INI file; it is kept in `users` across the switch to the
    // registry.
    qz::selectIniMethod();
    qz::setRegistryName(ini.c_str());
    std::string users = qz::resolveUsersPath();
    qz::selectRegistryMethod();
    qz::setRegistryName(registryName != nullptr && registryName[0] != '\0' ? registryName
                                                                           : "config");
    qz::copyIniIntoStore(platform::ProfileReader(ini.c_str()));
    // Comes after the copy, so the resolved path replaces whatever the copy wrote for this
    // keyword.
    registrySetString(2081, users.c_str());
    qz::repointStores();
    return 1;
  });
}

extern "C" int registryConvertToIni(const char* registryName, const char* iniPath) {
  return qz::guarded(0, [&] {
    // Kind 1 asks only for an existing key, so a mistyped name creates nothing.
    if (registryIsValidKeyname(registryName, 1) == 0) return 0;
    if (iniPath == nullptr || iniPath[0] == '\0') return 0;
    std::string ini = qz::resolveBelow(qz::programDirectory(), iniPath);
    platform::ProfileEditor editor(ini.c_str(), 0600);
    if (!editor.ok()) return 0;
    qz::copyRegistryIntoIni(registryName, editor);
    if (!editor.commit()) return 0;
    qz::repointStores();
    return 1;
  });
}

// Kind 1 tells whether the key exists. The other kinds tell whether it can be opened with full
// access or created, and kind 3 also demands a proper registry name.
extern "C" int registryIsValidKeyname(const char* registryName, int kind) {
  if (kind == 3 && !qz::isRegistryName(registryName)) return 0;
  try {
    qz::CRegistryKey key(HKEY_CURRENT_USER);
    std::string path = qz::buildKeyPath(key, nullptr, registryName);
    if (kind != 1) key.setAccess(KEY_ALL_ACCESS);
    if (key.open(path.c_str(), false)) return 1;
    if (kind == 1) return 0;
    // A trial: the key is created, closed and deleted again, and the answer is whether the
    // creation worked.
    int created = key.open(path.c_str(), true);
    key.close();
    key.deleteKey(path.c_str());
    return created;
  } catch (...) {
    return 0;
  }
}

extern "C" int registryGetFileMapping(const char* iniName, char* buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = '\0';
  if (iniName == nullptr) return 0;
  return qz::guarded(0, [&] {
    qz::regGetProfileString(nullptr, iniName, qz::kNoEntry1, buffer, qz::kValueBuffer,
                            qz::kMappingName);
    // The marker as default tells a missing mapping from a stored one; it is wiped so that the
    // caller never sees it.
    if (std::strcmp(buffer, qz::kNoEntry1) != 0) return 1;
    buffer[0] = '\0';
    return 0;
  });
}

extern "C" int registrySetFileMapping(const char* iniName, const char* registryName) {
  if (iniName == nullptr) return 0;
  return qz::guarded(0, [&] {
    // A null registryName removes the mapping, because regWriteProfileString deletes on a null
    // value.
    return static_cast<int>(
        qz::regWriteProfileString(nullptr, iniName, registryName, qz::kMappingName));
  });
}

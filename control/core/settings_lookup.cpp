// Layered reads and the writes of the settings store, with the computed built-in defaults.
#include "settings_lookup.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "glyphdesk/shell/shell_utils.h"
#include "guard.h"
#include "keyboard_detect.h"
#include "keywords.h"
#include "local_resource.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "qzctrl.h"
#include "screen_size.h"
#include "settings_store.h"

namespace qz {
namespace {

// The master file, read once per lookup for both the lock and the site value.
class MasterView {
 public:
  // The file is loaded at the first request, so a lookup that needs nothing from it does not read
  // it.
  const platform::ProfileReader& reader() {
    if (!reader_) reader_.emplace(store().masterPath.c_str());
    return *reader_;
  }
  // 0 means unlocked, and is also the answer when there is no separate master file. 2 shuts out
  // both the master file and the store; other nonzero values shut out only the store.
  int lock(const char* name) {
    return store().masterDistinct ? reader().getInt("Security", name, 0) : 0;
  }

 private:
  std::optional<platform::ProfileReader> reader_;
};

// One layered read with the reads its computed default makes (a Server Startup keyword and
// the Server keyword it copies): the master file is loaded once and each registry tree is read
// in one transaction. Nothing outlives the call.
struct LookupPass {
  MasterView master;
  platform::RegistryReadScope registry;
};

int lookupIntIn(LookupPass& pass, int id);
int lookupStringIn(LookupPass& pass, int id, char* buffer);

// Each layer's result is the default of the next, so the last layer read wins. Take a built-in
// default of 5, 7 in the master file and 9 in the store. Outside master mode, lock 0 gives 9, lock
// 1 gives 7 and lock 2 gives 5. In master mode the order turns round: lock 0 gives 7, and 9 only
// if the master file has no entry; locks 1 and 2 give 7 and 5 as before.
int layeredInt(MasterView& master, const char* name, const char* section, int d) {
  StoreState& s = store();
  int k = master.lock(name);
  const char* target = storeTarget();
  if (!s.masterMode) {
    int v = d;
    if (s.masterDistinct && k != 2) v = master.reader().getInt(section, name, v);
    if (s.masterDistinct && k != 0) return v;
    return storeOps().readInt(section, name, v, target);
  }
  int v = d;
  if (k == 0) v = storeOps().readInt(section, name, d, target);
  if (k == 2) return v;
  return master.reader().getInt(section, name, v);
}

// Same layers and locks as layeredInt. The answer is the text's length, and `buffer` must hold
// kValueBuffer characters.
int layeredString(MasterView& master, const char* name, const char* section, const std::string& d,
                  char* buffer) {
  StoreState& s = store();
  int k = master.lock(name);
  const char* target = storeTarget();
  char read[kValueBuffer];
  // Cut to the most that a read returns, so a default obeys the same limit as a stored text.
  std::string v = d.substr(0, kReadSize - 1);
  int n = static_cast<int>(v.size());
  if (!s.masterMode) {
    if (s.masterDistinct && k != 2) {
      // Read into a separate array, because v still supplies the default during the call.
      n = static_cast<int>(master.reader().getString(section, name, v.c_str(), read, kReadSize));
      v = read;
    }
    if (s.masterDistinct && k != 0) {
      copyToValueBuffer(v, buffer);
      return n;
    }
    return static_cast<int>(
        storeOps().readString(section, name, v.c_str(), buffer, kReadSize, target));
  }
  if (k == 0) {
    n = static_cast<int>(storeOps().readString(section, name, d.c_str(), read, kReadSize, target));
    v = read;
  }
  if (k == 2) {
    copyToValueBuffer(v, buffer);
    return n;
  }
  return static_cast<int>(master.reader().getString(section, name, v.c_str(), buffer, kReadSize));
}

int intDefault(LookupPass& pass, const IntKeyword& k) {
  switch (k.kind) {
    case IntDefault::copyOf:
      // For this kind k.value is the id of another keyword, looked up with all its own layers in
      // the same pass. Copies must not form a circle, as nothing else ends the recursion.
      return lookupIntIn(pass, k.value);
    case IntDefault::screenHeightMm:
      return screenHeightMm();
    case IntDefault::screenWidthMm:
      return screenWidthMm();
    case IntDefault::asyncSelectMask:
      return ::osPlatform() == osPlatformWin95 ? 32 : 64;
    case IntDefault::constant:
    case IntDefault::fixed:
      break;
  }
  return k.value;
}

std::string stringDefault(LookupPass& pass, const StringKeyword& k) {
  switch (k.kind) {
    case StrDefault::programDirPlus:
      return programDirectory() + k.text;
    case StrDefault::usersDirPlus:
      return resolveUsersPath() + k.text;
    case StrDefault::keymap:
    case StrDefault::keymapOrEmpty:
      return resolveUsersPath() + keymapFileName();
    case StrDefault::copyOf: {
      char value[kValueBuffer];
      lookupStringIn(pass, k.copyOf, value);
      return value;
    }
    // Only constant gets this far from lookupStringIn, which answers helpFile and usersPath
    // itself.
    case StrDefault::constant:
    case StrDefault::helpFile:
    case StrDefault::usersPath:
      break;
  }
  return k.text;
}

// "HelpFile": a stored file that exists, else the help file of the language beside the program,
// else the English one.
std::string helpFile(MasterView& master) {
  char value[kValueBuffer];
  // The empty default makes "nothing stored" and "stored empty" the same case; both go on to the
  // language's file.
  layeredString(master, "HelpFile", keywordSection(2055, store().masterMode), "", value);
  stringTrim(value);
  const std::string stored = value;
  if (!stored.empty()) {
    std::string path = resolveBelow(programDirectory(), stored.c_str());
    if (platform::regularFileExists(path)) return path;
  }
  char suffix[kValueBuffer];
  // With no bundle loaded this reads keyword 2102 through registryGetString, a nested lookup with
  // a pass of its own.
  localResourceGetLanguage(suffix);
  // The suffix "DEU" gives help/qzdeu.html.
  std::string path = programDirectory() + "help/qz" + languageFileSuffix(suffix) + ".html";
  if (platform::regularFileExists(path)) return path;
  return programDirectory() + "help/qzus.html";
}

int lookupIntIn(LookupPass& pass, int id) {
  const IntKeyword* k = intKeyword(id);
  if (k == nullptr) return 0;
  // A fixed keyword skips every layer, so neither the master file nor the store can change it.
  if (k->kind == IntDefault::fixed) return k->value;
  // The default is computed before the layers are read, even when a stored value then replaces it.
  return layeredInt(pass.master, k->name, keywordSection(id, store().masterMode),
                    intDefault(pass, *k));
}

int lookupStringIn(LookupPass& pass, int id, char* buffer) {
  buffer[0] = '\0';
  const StringKeyword* k = stringKeyword(id);
  if (k == nullptr) return 0;
  // These two kinds are answered whole here: resolveUsersPath and helpFile do their own searching,
  // and the generic layers below are not used.
  if (k->kind == StrDefault::usersPath) return copyToValueBuffer(resolveUsersPath(), buffer);
  if (k->kind == StrDefault::helpFile) return copyToValueBuffer(helpFile(pass.master), buffer);
  std::string d = stringDefault(pass, *k);
  int n = layeredString(pass.master, k->name, keywordSection(id, store().masterMode), d, buffer);
  // For this kind a stored empty text gives way to the computed keymap path; for the plain keymap
  // kind it stays empty.
  if (k->kind == StrDefault::keymapOrEmpty && buffer[0] == '\0')
    return copyToValueBuffer(d, buffer);
  return n;
}

}  // namespace

int keywordLock(const char* name) {
  return MasterView().lock(name);
}

int lookupInt(int id) {
  LookupPass pass;
  return lookupIntIn(pass, id);
}

int lookupString(int id, char* buffer) {
  LookupPass pass;
  return lookupStringIn(pass, id, buffer);
}

std::string lookupString(int id) {
  char buffer[kValueBuffer];
  lookupString(id, buffer);
  return buffer;
}

}  // namespace qz

extern "C" int registryGetInt(int id) {
  return qz::guarded(0, [&] { return qz::lookupInt(id); });
}

extern "C" int registryGetString(int id, char* buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = '\0';
  return qz::guarded(0, [&] { return qz::lookupString(id, buffer); });
}

extern "C" int registrySetInt(int id, int value) {
  return qz::guarded(0, [&] {
    const qz::IntKeyword* k = qz::intKeyword(id);
    if (k == nullptr) return 0;
    qz::StoreState& s = qz::store();
    // Locks bind only outside master mode. A locked keyword is not written and the answer is the
    // lock value itself, so a nonzero answer alone does not prove a write.
    if (!s.masterMode) {
      int lock = qz::keywordLock(k->name);
      if (lock != 0) return lock;
    }
    return qz::storeOps().writeInt(qz::keywordSection(id, s.masterMode), k->name, value,
                                   qz::storeTarget());
  });
}

extern "C" int registrySetString(int id, const char* value) {
  return qz::guarded(0, [&] {
    const qz::StringKeyword* k = qz::stringKeyword(id);
    if (k == nullptr) return 0;
    // Reads return at most kReadSize - 1 characters: a longer value could never be read back.
    if (value != nullptr && ::strnlen(value, qz::kReadSize) >= qz::kReadSize) return 0;
    qz::StoreState& s = qz::store();
    if (!s.masterMode) {
      int lock = qz::keywordLock(k->name);
      if (lock != 0) return lock;
    }
    // A null value is handed on; the registry method takes it as a request to delete the entry.
    return qz::storeOps().writeString(qz::keywordSection(id, s.masterMode), k->name, value,
                                      qz::storeTarget());
  });
}

extern "C" int registryGetRectangle(int id, QzRect* rect) {
  if (rect == nullptr) return 0;
  char text[qz::kValueBuffer];
  registryGetString(id, text);
  char* p = text;
  long values[4] = {0, 0, 0, 0};
  for (long& v : values) {
    char* end = nullptr;
    v = std::strtol(p, &end, 10);
    // Stops at the first text that is no number and leaves the rest at 0: "10 20 x" gives 10, 20,
    // 0, 0. An unknown id reads as empty and gives four zeros.
    if (end == p) break;
    p = end;
  }
  // long may be wider than 32 bits, so a value out of range is brought to the nearest limit:
  // 99999999999 becomes 2147483647 instead of wrapping.
  auto clamp = [](long v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
  };
  *rect = QzRect{clamp(values[0]), clamp(values[1]), clamp(values[2]), clamp(values[3])};
  return rect->bottom;
}

extern "C" int registrySetRectangle(int id, const QzRect* rect) {
  if (rect == nullptr) return 0;
  char text[64];
  // Four numbers of at most 11 characters and 3 spaces make 47 characters, which fit.
  // registryGetRectangle reads them back in this order.
  std::snprintf(text, sizeof(text), "%d %d %d %d", rect->left, rect->top, rect->right,
                rect->bottom);
  return registrySetString(id, text);
}

extern "C" int registryGetKeywordName(int id, char* buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = '\0';
  const char* name = qz::keywordName(id);
  if (name == nullptr) return 0;
  // Assumes that the caller's buffer holds kValueBuffer characters; a longer text is cut, but
  // still terminated.
  std::snprintf(buffer, qz::kValueBuffer, "[%s] %s", qz::keywordSection(id, qz::store().masterMode),
                name);
  return 1;
}

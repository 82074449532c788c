// Security levels of the master file, the master-settings mode, the restart copy of the server
// settings and the version stamp.
#include <cstring>

#include "guard.h"
#include "keywords.h"
#include "platform/profile.h"
#include "qzctrl.h"
#include "settings_lookup.h"
#include "settings_store.h"

namespace qz {
namespace {

// Reads and changes how firmly the master file fixes a keyword, and lets that level steer the
// restart copy. A level rests on two things: the keyword's value in its own section and its lock
// under "Security". registrySetSecurity writes the lock and sets or removes the value,
// registryGetSecurity turns both back into 0 to 3, and registryRestart picks each copy's direction
// from that result. The shared store() state supplies the master path and mode.
constexpr mode_t kMasterFileMode = 0644;

BOOL writeMaster(const char* section, const char* key, const char* value) {
  return platform::profileWriteString(section, key, value, store().masterPath.c_str(),
                                      kMasterFileMode);
}

// Server keyword and its Server Startup copy, in the order the restart takes them.
struct RestartPair {
  int server;
  int startup;
};

constexpr RestartPair kRestartPairs[] = {
    {1121, 1040}, {1049, 1034}, {1075, 1038}, {1070, 1037}, {2083, 2087},
    {1048, 1033}, {2085, 2089}, {2084, 2088}, {1062, 1036}, {2061, 2062},
};

// Only the source id decides between string and integer, so both ids must lie on the same side of
// kFirstStringKeyword.
int copyKeyword(int from, int to) {
  if (from >= kFirstStringKeyword) return registrySetString(to, lookupString(from).c_str());
  return registrySetInt(to, lookupInt(from));
}

}  // namespace
}  // namespace qz

using qz::store;

extern "C" int registryGetSecurity(int id) {
  return qz::guarded(0, [&] {
    const char* name = qz::keywordName(id);
    if (name == nullptr) return 0;
    int lock = qz::keywordLock(name);
    if (lock == 2) return 3;
    if (lock != 0) return 2;  // any other lock keeps user values out, as lock 1 does
    // Without a master file of its own there is no layer that could supply level 1.
    if (!store().masterDistinct) return 0;
    platform::ProfileReader master(store().masterPath.c_str());
    auto value = master.find(qz::keywordSection(id, store().masterMode), name);
    // An empty value counts as no value, so the keyword stays at level 0.
    return value && !value->empty() ? 1 : 0;
  });
}

extern "C" int registrySetSecurity(int id, int level) {
  return qz::guarded(0, [&] {
    const char* name = qz::keywordName(id);
    if (name == nullptr) return 0;
    const char* section = qz::keywordSection(id, store().masterMode);
    if (level == 1 || level == 2) {
      qz::copyKeyword(id, id);
    } else {
      qz::writeMaster(section, name, nullptr);
    }
    // Locks are stored one below their level: level 2 writes "1" and level 3 writes "2", which
    // registryGetSecurity maps back. Other levels pass null, which removes the lock.
    const char* lock = level == 2 ? "1" : level == 3 ? "2" : nullptr;
    return static_cast<int>(qz::writeMaster("Security", name, lock));
  });
}

extern "C" int registryRestart(void) {
  return qz::guarded(0, [&] {
    if (store().masterMode) return 1;
    int result = 1;
    for (const qz::RestartPair& p : qz::kRestartPairs) {
      // A locked server keyword wins over its startup copy: with 1121 at level 2 or 3, its value
      // goes to 1040; at level 0 or 1, 1040 goes to 1121.
      if (registryGetSecurity(p.server) > 1) {
        result = qz::copyKeyword(p.server, p.startup);
      } else {
        result = qz::copyKeyword(p.startup, p.server);
      }
    }
    return result;
  });
}

extern "C" int registryMasterSettings(int on) {
  qz::StoreState& s = store();
  if (on != 0) {
    // The path is still empty when registryInit has not run.
    if (s.masterPath.empty()) s.masterPath = qz::programDirectory() + "qz.ini";
    s.targetIsMaster = true;
    s.masterDistinct = true;
    s.masterMode = true;
    qz::selectIniMethod();
    return 1;
  }
  s.targetIsMaster = false;
  qz::selectRegistryMethod();
  return 0;
}

// The buffer needs room for 261 characters, the longest name and its zero. A null buffer skips the
// name, but the stamp is still written.
extern "C" int registryValidateRegistry(char* buffer) {
  return qz::guarded(0, [&] {
    registryGetRegistryName(buffer);
    return qz::storeOps().writeString("Server", "QZVersion", "6.00.58", qz::storeTarget()) ? 1 : 0;
  });
}

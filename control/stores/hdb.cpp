// Host database: an in-memory index of host and user entries over qzhosts.ini, whose
// "HostList" section names the entries and whose entry sections hold their settings.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <optional>
#include <string>

#include "../core/guard.h"
#include "../core/qzctrl.h"
#include "../core/settings_store.h"
#include "platform/profile.h"

namespace {

// Answers which hosts and users exist from an index in memory, and reads or writes their settings
// in the file itself. A read finds the entry in the index, builds its section name from it and
// opens the file. A change opens the file for editing, rebuilds the index from it, looks up the
// entry, edits, commits, and only then adjusts the index. hdbInit and hdbTerm count the uses of
// the one shared index, and the last hdbTerm empties it.
constexpr size_t kMaxEntryName = 263;
constexpr mode_t kHostFileMode = 0600;

struct UserRecord {
  // No value stands for the host's own entry, the one without a user.
  std::optional<std::string> user;
};

// Hosts are grouped by exact spelling, so "Alpha" and "ALPHA" in the file make two nodes.
struct HostNode {
  std::string host;
  std::list<UserRecord> users;  // newest first
};

struct HostIndex {
  std::list<HostNode> hosts;  // newest first
  int loadCount = 0;
  // Set when the path came from defaultFile(); hdbInit then checks whether that default has moved
  // since.
  bool defaultPath = false;
  std::string path;
};

HostIndex db;

std::string defaultFile() {
  return qz::resolveUsersPath() + "qzhosts.ini";
}

const std::string& filePath() {
  // Used before hdbInit, the default file is taken and kept for later calls.
  if (db.path.empty()) db.path = defaultFile();
  return db.path;
}

// Null and empty both mean the host's own entry, so callers may pass either.
std::optional<std::string> userOf(const char* user) {
  if (user == nullptr || user[0] == '\0') return std::nullopt;
  return std::string(user);
}

// Builds the name that serves both as key under "HostList" and as section name: "alpha" and "bob"
// give "alpha(bob)", and without a user it is "alpha". indexOf takes it apart again.
std::string entryName(const std::string& host, const std::optional<std::string>& user) {
  return user ? host + "(" + *user + ")" : host;
}

// Folds only A to Z, so the result does not depend on the locale and other bytes must match
// exactly.
bool equalNoCaseAZ(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// Both iterators die when db.hosts is replaced, so search after takeIndexFrom, not before.
struct Found {
  std::list<HostNode>::iterator node;
  std::list<UserRecord>::iterator record;
};

std::optional<Found> findEntry(const char* host, const std::optional<std::string>& user) {
  if (host == nullptr) return std::nullopt;
  for (auto n = db.hosts.begin(); n != db.hosts.end(); ++n) {
    if (!equalNoCaseAZ(n->host, host)) continue;
    for (auto r = n->users.begin(); r != n->users.end(); ++r) {
      // The user must match exactly, unlike the host. Without a match the search goes on, because
      // another node may hold the same host in different case.
      if (r->user == user) return Found{n, r};
    }
  }
  return std::nullopt;
}

HostNode* findHostExact(std::list<HostNode>& hosts, const char* host) {
  if (host == nullptr) return nullptr;
  for (HostNode& n : hosts) {
    if (n.host == host) return &n;
  }
  return nullptr;
}

HostNode* findHostExact(const char* host) {
  return findHostExact(db.hosts, host);
}

// Puts the new entry in front, so the last key of the file is listed first. It does not look for
// an existing record; setEntry calls it only after its search found none.
void insertEntry(std::list<HostNode>& hosts, const std::string& host,
                 const std::optional<std::string>& user) {
  HostNode* node = findHostExact(hosts, host.c_str());
  if (node == nullptr) {
    hosts.push_front(HostNode{host, {}});
    node = &hosts.front();
  }
  node->users.push_front(UserRecord{user});
}

void eraseRecord(const Found& f) {
  f.node->users.erase(f.record);
  // A host leaves with its last record, so that no node without users stays in the lists. The
  // Found must not be used afterwards.
  if (f.node->users.empty()) db.hosts.erase(f.node);
}

// Entry names the file can hold and that read back as the same entry.
bool usableNames(const char* host, const char* user) {
  // Parentheses separate host and user in the file: a host "a(b" would read back as host "a" with
  // user "b".
  if (host == nullptr || host[0] == '\0' || std::strpbrk(host, "()") != nullptr) return false;
  if (user != nullptr && std::strpbrk(user, "()") != nullptr) return false;
  return entryName(host, userOf(user)).size() <= kMaxEntryName;
}

// The index of the "HostList" key names, in file order: the host before the first "(", the
// user after it up to the next ")".
std::list<HostNode> indexOf(const std::vector<std::string>& keys) {
  std::list<HostNode> hosts;
  for (const std::string& key : keys) {
    size_t open = key.find('(');
    // Without a "(" open is npos, and substr then takes the whole key as host.
    std::string host = key.substr(0, open);
    std::optional<std::string> user;
    if (open != std::string::npos) {
      // For "alpha(bob)", open is 5 and close is 9, so three characters, "bob", are taken. Without
      // a ")" the rest of the key is the user.
      size_t close = key.find(')', open + 1);
      std::string u =
          key.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
      // "alpha()" therefore becomes the host's own entry.
      if (!u.empty()) user = u;
    }
    // A key such as "(bob)" has no host and is left out.
    if (!host.empty()) insertEntry(hosts, host, user);
  }
  return hosts;
}

// A file is a host database when it has a "HostList" section (empty or not) or no sections.
bool holdsHostList(const platform::ProfileReader& f) {
  std::vector<std::string> sections = f.sectionNames();
  return sections.empty() || std::any_of(sections.begin(), sections.end(), [](const auto& name) {
           return ::strcasecmp(name.c_str(), "HostList") == 0;
         });
}

platform::ProfileEditor editFile() {
  return platform::ProfileEditor(filePath().c_str(), kHostFileMode, platform::ModeRule::always);
}

// Every change first takes the index from the file under its lock, so that entries other
// processes added or deleted since the load are seen.
void takeIndexFrom(const platform::ProfileEditor& f) {
  db.hosts = indexOf(f.keyNames("HostList"));
}

// Creates the entry when needed and writes one setting (null key: none), all in one update of
// the file; the index changes only when the file did.
int setEntry(const char* host, const char* user, const char* key, const char* value) {
  if (!usableNames(host, user)) return 0;
  std::optional<std::string> u = userOf(user);
  platform::ProfileEditor f = editFile();
  if (!f.ok()) return 0;
  takeIndexFrom(f);
  std::optional<Found> found = findEntry(host, u);
  // An existing entry keeps the spelling of the index. Setting "ALPHA" when the file has "alpha"
  // writes to section "alpha" and does not start a second one.
  std::string name = found ? entryName(found->node->host, found->record->user) : entryName(host, u);
  // The key alone makes the entry exist; its value is empty.
  bool ok = found || f.write("HostList", name.c_str(), "");
  if (ok && key != nullptr) ok = f.write(name.c_str(), key, value);
  if (!ok || !f.commit()) return 0;
  if (!found) insertEntry(db.hosts, host, u);
  return 1;
}

template <class Names>
int copyList(const Names& names, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  int pos = 0;
  for (const std::string& n : names) {
    int need = static_cast<int>(n.size()) + 1;
    // Names are copied whole or not at all; copying stops before the first one that does not fit.
    if (need > size - pos) return pos;
    std::memcpy(buffer + pos, n.c_str(), static_cast<size_t>(need));
    pos += need;
  }
  if (pos >= size) return pos;
  buffer[pos++] = '\0';
  return pos;
}

std::list<std::string> namedUsers(const HostNode& node) {
  std::list<std::string> out;
  for (const UserRecord& r : node.users) {
    if (r.user) out.push_back(*r.user);
  }
  return out;
}

}  // namespace

// Each successful call adds one use, reloads included, and needs its own hdbTerm.
extern "C" int hdbInit(const char* path, int reload) {
  return qz::guarded(0, [&] {
    bool loaded = db.loadCount > 0;
    // Only a database opened by default follows the default file; one opened with an explicit path
    // stays with it.
    bool forced =
        loaded && db.defaultPath && ::strcasecmp(defaultFile().c_str(), db.path.c_str()) != 0;
    if (forced || reload != 0) db.hosts.clear();
    // Already loaded and not asked to reload: the use is counted and the path argument is ignored.
    if (loaded && !forced && reload == 0) {
      ++db.loadCount;
      return 1;
    }
    db.defaultPath = path == nullptr;
    db.path = path != nullptr ? std::string(path) : defaultFile();
    // A file that does not exist yet is a valid database and counts as loaded.
    if (!platform::pathExists(db.path)) {
      ++db.loadCount;
      return 1;
    }
    platform::ProfileReader file(db.path.c_str());
    if (!file.exists() || !holdsHostList(file)) return 0;
    try {
      db.hosts = indexOf(file.keyNames("HostList"));
    } catch (const std::bad_alloc&) {
      db.hosts.clear();
      return 0;
    }
    ++db.loadCount;
    return 1;
  });
}

extern "C" void hdbTerm(void) {
  if (db.loadCount <= 0) return;
  // The path outlives the last use, so filePath() goes on naming the same file.
  if (--db.loadCount == 0) db.hosts.clear();
}

// Counts each name with its zero plus the closing zero, matching copyList; an empty index gives 1.
extern "C" int hdbGetHostBufferSize(void) {
  int total = 1;
  for (const HostNode& n : db.hosts) total += static_cast<int>(n.host.size()) + 1;
  return total;
}

extern "C" int hdbGetHostList(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  return qz::guarded(0, [&] {
    std::list<std::string> names;
    for (const HostNode& n : db.hosts) names.push_back(n.host);
    return copyList(names, buffer, size);
  });
}

// The host must be spelled as hdbGetHostList returns it. An unknown host gives -1, while a host
// with only its own entry gives 1, the size of an empty list.
extern "C" int hdbGetUserBufferSize(const char* host) {
  const HostNode* node = findHostExact(host);
  if (db.hosts.empty() || node == nullptr) return -1;
  int total = 1;
  for (const UserRecord& r : node->users) {
    if (r.user) total += static_cast<int>(r.user->size()) + 1;
  }
  return total;
}

extern "C" int hdbGetUserList(const char* host, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // An empty index answers with an empty list, just the closing zero, whatever the host; with
  // other hosts present an unknown one gives 0 and leaves the buffer alone.
  if (db.hosts.empty()) {
    buffer[0] = '\0';
    return 1;
  }
  const HostNode* node = findHostExact(host);
  if (node == nullptr) return 0;
  return qz::guarded(0, [&] { return copyList(namedUsers(*node), buffer, size); });
}

extern "C" int hdbGetHostString(const char* host, const char* user, const char* key, char* buffer,
                                int size, const char* defaultValue) {
  if (buffer == nullptr || size <= 0) return 0;
  const char* fallback = defaultValue != nullptr ? defaultValue : "";
  return qz::guarded(0, [&] {
    std::optional<Found> found = findEntry(host, userOf(user));
    // An unknown entry or null key gives the default, cut to the buffer: size 4 and "abcdef" store
    // "abc" and return 3.
    if (!found || key == nullptr) {
      std::string d(fallback);
      size_t n =
          d.size() < static_cast<size_t>(size) - 1 ? d.size() : static_cast<size_t>(size) - 1;
      std::memcpy(buffer, d.data(), n);
      buffer[n] = '\0';
      return static_cast<int>(n);
    }
    std::string name = entryName(found->node->host, found->record->user);
    // The file is opened for each read, so values changed by other processes are seen, though the
    // entry itself must be in the index.
    platform::ProfileReader f(filePath().c_str());
    return static_cast<int>(
        f.getString(name.c_str(), key, fallback, buffer, static_cast<DWORD>(size)));
  });
}

extern "C" int hdbSetHostString(const char* host, const char* user, const char* key,
                                const char* value) {
  return qz::guarded(0, [&] { return setEntry(host, user, key, value); });
}

extern "C" int hdbGetHostInt(const char* host, const char* user, const char* key,
                             int defaultValue) {
  return qz::guarded(defaultValue, [&] {
    std::optional<Found> found = findEntry(host, userOf(user));
    if (!found || key == nullptr) return defaultValue;
    // The section name takes the index's spelling of the host, which may differ in case from the
    // argument.
    std::string name = entryName(found->node->host, found->record->user);
    return platform::ProfileReader(filePath().c_str()).getInt(name.c_str(), key, defaultValue);
  });
}

extern "C" int hdbSetHostInt(const char* host, const char* user, const char* key, int value) {
  // Numbers are stored as decimal text, so 25 is written as "25".
  return qz::guarded(0, [&] { return setEntry(host, user, key, std::to_string(value).c_str()); });
}

extern "C" int hdbDeleteEntry(const char* host, const char* user) {
  return qz::guarded(0, [&] {
    if (!platform::pathExists(filePath())) {
      db.hosts.clear();  // no file, no entries
      return 1;
    }
    platform::ProfileEditor f = editFile();
    if (!f.ok()) return 0;
    takeIndexFrom(f);
    std::optional<Found> found = findEntry(host, userOf(user));
    // An entry that is already gone counts as deleted, and the file is left unwritten.
    if (!found) return 1;
    std::string name = entryName(found->node->host, found->record->user);
    f.write("HostList", name.c_str(), nullptr);
    // The null key removes the whole section. It goes in the same commit as the list key, so the
    // settings do not stay behind without their entry.
    f.write(name.c_str(), nullptr, nullptr);
    if (!f.commit()) return 0;
    // The record goes only after the commit, so a failed write leaves the entry in the index.
    eraseRecord(*found);
    return 1;
  });
}

extern "C" int hdbOnlyOneUserFor(const char* host) {
  if (host == nullptr || host[0] == '\0' || db.hosts.empty()) return 0;
  const HostNode* node = findHostExact(host);
  // The host's own entry counts as a user here: "alpha" alone gives 1, "alpha" together with
  // "alpha(bob)" gives 0.
  return node != nullptr && node->users.size() == 1 ? 1 : 0;
}

namespace qz {

// Use count and path go too, so the next access works out the default file anew.
void hdbStoreReset() {
  db = HostIndex();
}

}  // namespace qz

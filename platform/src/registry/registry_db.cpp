// Registry trees in SQLite: one connection per tree and process, opened read-only when the
// caller may not write the tree; every write is one immediate transaction, synchronous to disk;
// reads inside a read scope share one read transaction per tree.
#include "registry_db.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>

#include "platform/files.h"

namespace platform::reg {
namespace {

// Stores each registry tree as a table of key paths and a table of values, compared without regard
// to ASCII case. A call gets the tree's connection from connect, which opens or reopens it when
// needed; a read then goes through beginRead, while a write runs its statements as the body of
// inTransaction. Prepared statements live as long as their connection and are borrowed through
// Use. The connections and the scope count are plain globals, so callers must not run these
// functions at the same time.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys(path TEXT PRIMARY KEY COLLATE NOCASE) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS vals(path TEXT NOT NULL COLLATE NOCASE,"
    " name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB,"
    " PRIMARY KEY(path, name)) WITHOUT ROWID;";

// The mask keeps the primary code, so extended codes map like their family: SQLITE_BUSY_SNAPSHOT
// is 517, and 517 & 0xFF is 5, SQLITE_BUSY. SQLITE_ROW and SQLITE_DONE both become success, so a
// caller that must tell them apart does so before mapping.
LONG mapError(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_BUSY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ERROR_BADDB;
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    default:
      return ERROR_REGISTRY_IO_FAILED;
  }
}

struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// One statement use: bound texts, stepped, reset on scope exit.
class Use {
 public:
  explicit Use(sqlite3_stmt* s) : s_(s) {}
  // A SELECT that stopped at a row keeps its read open until it is reset, and a cached statement
  // must be reset before it is bound again.
  ~Use() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  Use& text(int i, const std::string& t) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as path.substr(0, pos) may
    // be passed.
    sqlite3_bind_text(s_, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    return *this;
  }
  int step() { return sqlite3_step(s_); }
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

// An open database with its statements. Without the schema the statements stay null, and connect
// does not hand such a connection out.
struct Connection {
  std::string path;
  pid_t pid = 0;
  bool readOnly = true;
  bool hasSchema = false;
  bool inRead = false;  // a read transaction of the read scope is open
  sqlite3* db = nullptr;
  Stmt keyExists, keyInsert, valueSelect, valueUpsert, valueDelete, valuesDeleteAll, keyDelete,
      subkeyExists, begin, beginRead, commit, rollback;
  ~Connection() {
    Stmt* all[] = {&keyExists,   &keyInsert,       &valueSelect, &valueUpsert,
                   &valueDelete, &valuesDeleteAll, &keyDelete,   &subkeyExists,
                   &begin,       &beginRead,       &commit,      &rollback};
    // Statements must be finalized before the close, because sqlite3_close refuses while any are
    // left and the members are destroyed only after this body. A new Stmt member has to join the
    // list above.
    for (Stmt* s : all) s->reset();
    if (db != nullptr) sqlite3_close(db);
  }
};

// One slot per tree, indexed by the value of RegistryTree.
std::array<std::unique_ptr<Connection>, 3> connections;

// This process's id without a system call per use; a child of fork learns its own.
pid_t knownPid = 0;
void learnPid() {
  knownPid = ::getpid();
}
pid_t processId() {
  static std::once_flag once;
  // The handler runs in the child of each fork, so knownPid is right there before any connection's
  // pid is compared with it.
  std::call_once(once, [] {
    learnPid();
    ::pthread_atfork(nullptr, nullptr, learnPid);
  });
  return knownPid;
}
int readScopes = 0;  // read scopes open in this process

bool systemTree(RegistryTree tree) {
  return tree != RegistryTree::currentUser;
}

// System trees are readable by every user; the user's own tree is private to them.
mode_t fileModeOf(RegistryTree tree) {
  return systemTree(tree) ? 0644 : 0600;
}
mode_t dirModeOf(RegistryTree tree) {
  return systemTree(tree) ? 0755 : 0700;
}

// The directory has to be writable as well, because SQLite creates its journal or write-ahead
// files beside the database.
bool writableFile(const std::string& path) {
  std::string dir = pathDirectoryOf(path);
  return ::access(path.c_str(), W_OK) == 0 && ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
}

// Makes the database file with the tree's mode, and its directory when missing.
LONG createDatabaseFile(RegistryTree tree, const std::string& path) {
  std::string dir = pathDirectoryOf(path);
  if (!dir.empty() && !directoryExists(dir) && !directoryCreateAll(dir, dirModeOf(tree)))
    return errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_REGISTRY_IO_FAILED;
  // O_EXCL leaves a file that another process made in the meantime untouched, and EEXIST then
  // counts as success. The new file stays empty, which SQLite accepts as a new database. The
  // fchmod below restores mode bits that the umask took away.
  int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, fileModeOf(tree));
  if (fd < 0) {
    if (errno == EEXIST) return ERROR_SUCCESS;
    return errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_REGISTRY_IO_FAILED;
  }
  ::fchmod(fd, fileModeOf(tree));
  ::close(fd);
  return ERROR_SUCCESS;
}

int prepare(sqlite3* db, const char* sql, Stmt& out) {
  sqlite3_stmt* s = nullptr;
  // On an error SQLite leaves the statement null, so `out` ends up empty. Only the first statement
  // of the text is compiled.
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  out.reset(s);
  return rc;
}

// The tables must exist by now, since SQLite resolves their names while preparing. On an error the
// rest of the statements stay null and openConnection drops the connection.
int prepareAll(Connection& c) {
  struct {
    const char* sql;
    Stmt* stmt;
  } table[] = {
      {"SELECT 1 FROM keys WHERE path = ?1", &c.keyExists},
      {"INSERT OR IGNORE INTO keys(path) VALUES(?1)", &c.keyInsert},
      {"SELECT type, data FROM vals WHERE path = ?1 AND name = ?2", &c.valueSelect},
      {"INSERT OR REPLACE INTO vals(path, name, type, data) VALUES(?1, ?2, ?3, ?4)",
       &c.valueUpsert},
      {"DELETE FROM vals WHERE path = ?1 AND name = ?2", &c.valueDelete},
      {"DELETE FROM vals WHERE path = ?1", &c.valuesDeleteAll},
      {"DELETE FROM keys WHERE path = ?1", &c.keyDelete},
      {"SELECT 1 FROM keys WHERE path LIKE ?1 ESCAPE '!' LIMIT 1", &c.subkeyExists},
      {"BEGIN IMMEDIATE", &c.begin},
      {"BEGIN DEFERRED", &c.beginRead},
      {"COMMIT", &c.commit},
      {"ROLLBACK", &c.rollback},
  };
  for (auto& row : table) {
    int rc = prepare(c.db, row.sql, *row.stmt);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

int ensureSchema(Connection& c) {
  Stmt probe;
  int rc =
      prepare(c.db, "SELECT count(*) FROM sqlite_master WHERE name IN ('keys', 'vals')", probe);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(probe.get());
  if (rc != SQLITE_ROW) return rc;
  // Both tables must be there; a count of 1 runs the schema, whose IF NOT EXISTS adds just the
  // missing one.
  c.hasSchema = sqlite3_column_int(probe.get(), 0) == 2;
  // Finalized first, so that the probe's read is over before the tables are made.
  probe.reset();
  // A read-only connection without tables is no error here; connect turns it into
  // ERROR_FILE_NOT_FOUND. A writable one gets its tables even when it was opened for a read.
  if (c.hasSchema || c.readOnly) return SQLITE_OK;
  rc = sqlite3_exec(c.db, kSchema, nullptr, nullptr, nullptr);
  c.hasSchema = rc == SQLITE_OK;
  return rc;
}

LONG openConnection(RegistryTree tree, const std::string& path, bool forWrite,
                    std::unique_ptr<Connection>& out) {
  if (!regularFileExists(path)) {
    // A read never makes the file. Nothing at the path means not found, while something other than
    // a regular file is an I/O failure.
    if (!forWrite) return pathExists(path) ? ERROR_REGISTRY_IO_FAILED : ERROR_FILE_NOT_FOUND;
    LONG made = createDatabaseFile(tree, path);
    if (made != ERROR_SUCCESS) return made;
  }
  auto c = std::make_unique<Connection>();
  c->path = path;
  c->pid = processId();
  // Depends on the file's permissions and not on forWrite, so a connection opened for a read can
  // serve later writes too.
  c->readOnly = !writableFile(path);
  if (forWrite && c->readOnly) return ERROR_ACCESS_DENIED;
  int flags = (c->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOFOLLOW;
  int rc = sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr);
  if (rc != SQLITE_OK) return mapError(rc);
  sqlite3_busy_timeout(c->db, 20000);
  if (!c->readOnly) {
    // The user's own tree runs in write-ahead mode (readers take no file locks); the system
    // trees keep a rollback journal so that users who may only read them can.
    if (!systemTree(tree))
      sqlite3_exec(c->db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(c->db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  }
  rc = ensureSchema(*c);
  if (rc == SQLITE_OK && c->hasSchema) rc = prepareAll(*c);
  if (rc != SQLITE_OK) return mapError(rc);
  // Set on success only; on the error returns the new connection closes itself.
  out = std::move(c);
  return ERROR_SUCCESS;
}

// Ends the read transaction of a read scope, if one is open on the connection.
void endRead(Connection& c) {
  if (!c.inRead) return;
  c.inRead = false;
  if (sqlite3_get_autocommit(c.db) != 0) return;  // SQLite ended it already after an error
  // If the commit fails the rollback must end the transaction, or the next BEGIN on this
  // connection would fail.
  if (Use(c.commit.get()).step() != SQLITE_DONE) Use(c.rollback.get()).step();
}

// Inside a read scope, opens the connection's read transaction before its first read; without
// it (or when it cannot be opened) each read is a transaction of its own.
void beginRead(Connection& c) {
  // Autocommit is off while a transaction is open, so the second and later reads of a scope return
  // here and share the first one's transaction.
  if (readScopes == 0 || !c.beginRead || sqlite3_get_autocommit(c.db) == 0) return;
  // A deferred BEGIN takes no snapshot yet; the first SELECT after it fixes the state that the
  // scope sees.
  c.inRead = Use(c.beginRead.get()).step() == SQLITE_DONE;
}

// The tree's connection for this process, opened on demand; reopened after a fork, when the
// database path changed, or when a write needs a connection opened read-only before.
LONG connect(RegistryTree tree, bool forWrite, Connection*& out) {
  // Worked out anew on each call, so a change of the environment variables takes effect at the
  // next one.
  std::string path = registryDatabasePath(tree);
  if (path.empty()) return ERROR_REGISTRY_IO_FAILED;
  std::unique_ptr<Connection>& slot = connections[static_cast<size_t>(tree)];
  // Forgotten without closing, since SQLite connections must not be used across a fork, and
  // closing one in the child could drop file locks or clean up files the parent still needs.
  if (slot && slot->pid != processId()) (void)slot.release();  // the parent's; never touched here
  // A connection without the schema is opened again each time, because another process may have
  // made the tables since.
  bool usable = slot && slot->path == path && (!forWrite || !slot->readOnly) && slot->hasSchema;
  if (!usable) {
    if (slot) endRead(*slot);
    slot.reset();
    // When this fails the slot stays empty and the next call tries again.
    LONG rc = openConnection(tree, path, forWrite, slot);
    if (rc != ERROR_SUCCESS) return rc;
  }
  if (!slot->hasSchema) return ERROR_FILE_NOT_FOUND;
  // Borrowed: the pointer holds only until a later connect replaces the tree's connection, so
  // callers do not keep it.
  out = slot.get();
  return ERROR_SUCCESS;
}

void endAllReads() {
  for (std::unique_ptr<Connection>& slot : connections) {
    if (slot && slot->pid == processId()) endRead(*slot);
  }
}

// Runs body inside one immediate transaction; rolls back when it fails. The read transactions
// of a read scope end first, on every tree: the write sees and changes the current state, and
// no read lock is held while it waits for another process's write.
template <class Body>
LONG inTransaction(Connection& c, Body body) {
  // SQLite does not nest BEGIN, so a read transaction left open on this connection would make the
  // next step fail.
  endAllReads();
  // BEGIN IMMEDIATE takes the write lock at once, so what the body checks cannot be changed by
  // another process before the commit.
  int rc = Use(c.begin.get()).step();
  if (rc != SQLITE_DONE) return mapError(rc);
  LONG result = body();
  if (result == ERROR_SUCCESS) {
    rc = Use(c.commit.get()).step();
    if (rc == SQLITE_DONE) return ERROR_SUCCESS;
    result = mapError(rc);
  }
  // Reached when the body failed and also when the commit did, so that no transaction stays open.
  Use(c.rollback.get()).step();
  return result;
}

LONG exists(Connection& c, const std::string& path) {
  // The root has no row in the table and counts as existing.
  if (path.empty()) return ERROR_SUCCESS;
  Use q(c.keyExists.get());
  int rc = q.text(1, path).step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : mapError(rc);
}

// Builds the LIKE pattern for all keys below a path, with ! as the escape that the statement
// names. The path a_b gives a!_b\%, which matches a_b\c but neither a_bc, for want of the
// backslash, nor axb\c, as the underscore is literal.
std::string likePrefix(const std::string& path) {
  std::string out;
  for (char ch : path) {
    if (ch == '%' || ch == '_' || ch == '!') out += '!';
    out += ch;
  }
  return out + "\\%";
}

}  // namespace

void readScopeEnter() {
  // Opens no transaction by itself; each tree's first read does that in beginRead.
  ++readScopes;
}

void readScopeLeave() {
  // A leave without an enter changes nothing. With two scopes open, the first leave takes the
  // count to 1 and the reads go on.
  if (readScopes == 0 || --readScopes > 0) return;
  endAllReads();
}

LONG treeWritable(RegistryTree tree) {
  std::string path = registryDatabasePath(tree);
  if (path.empty()) return ERROR_REGISTRY_IO_FAILED;
  const std::unique_ptr<Connection>& slot = connections[static_cast<size_t>(tree)];
  // An open writable connection to the same path settles it without looking at the file.
  if (slot && slot->pid == processId() && slot->path == path && !slot->readOnly)
    return ERROR_SUCCESS;
  if (regularFileExists(path)) return writableFile(path) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  std::string dir = pathDirectoryOf(path);
  // Climbs to the nearest directory that exists, because createDatabaseFile would make the missing
  // ones below it.
  while (!dir.empty() && !directoryExists(dir))
    dir = pathDirectoryOf(dir.substr(0, dir.size() - 1));
  return ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG keyExists(RegistryTree tree, const std::string& path) {
  Connection* c = nullptr;
  LONG rc = connect(tree, false, c);
  // The root exists even when no database has been made, so a sub key can be looked up or created
  // under it.
  if (rc != ERROR_SUCCESS) return rc == ERROR_FILE_NOT_FOUND && path.empty() ? ERROR_SUCCESS : rc;
  beginRead(*c);
  return exists(*c, path);
}

LONG keyCreate(RegistryTree tree, const std::string& path, bool& created) {
  created = false;
  Connection* c = nullptr;
  LONG rc = connect(tree, true, c);
  if (rc != ERROR_SUCCESS) return rc;
  return inTransaction(*c, [&]() -> LONG {
    // Inserts each prefix that ends at a backslash or at the end: A\B\C gives A at pos 1, A\B at 3
    // and A\B\C at 5. An empty path inserts nothing and leaves `created` false.
    for (size_t pos = 0; pos <= path.size() && !path.empty(); ++pos) {
      if (pos != path.size() && path[pos] != '\\') continue;
      Use ins(c->keyInsert.get());
      int r = ins.text(1, path.substr(0, pos)).step();
      if (r != SQLITE_DONE) return mapError(r);
      // INSERT OR IGNORE finishes normally for a key that is already there but then counts 0
      // changes.
      if (pos == path.size()) created = sqlite3_changes(c->db) > 0;
    }
    return ERROR_SUCCESS;
  });
}

LONG valueQuery(RegistryTree tree, const std::string& path, const std::string& name,
                StoredValue& out) {
  Connection* c = nullptr;
  LONG rc = connect(tree, false, c);
  if (rc != ERROR_SUCCESS) return rc;
  beginRead(*c);
  Use q(c->valueSelect.get());
  int r = q.text(1, path).text(2, name).step();
  // A missing key and a missing value look the same here.
  if (r == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (r != SQLITE_ROW) return mapError(r);
  out.type = static_cast<DWORD>(sqlite3_column_int64(q.get(), 0));
  // The pointer belongs to the statement and dies when q resets it, so the bytes are copied before
  // returning. SQLite gives null for a blob of length zero, hence the empty text in its place.
  const void* blob = sqlite3_column_blob(q.get(), 1);
  int bytes = sqlite3_column_bytes(q.get(), 1);
  out.data.assign(static_cast<const char*>(blob ? blob : ""), static_cast<size_t>(bytes));
  return ERROR_SUCCESS;
}

LONG valueSet(RegistryTree tree, const std::string& path, const std::string& name,
              const StoredValue& value) {
  Connection* c = nullptr;
  LONG rc = connect(tree, true, c);
  if (rc != ERROR_SUCCESS) return rc;
  return inTransaction(*c, [&]() -> LONG {
    LONG e = exists(*c, path);
    // The key of an open handle may have been deleted meanwhile. Checking inside the write
    // transaction keeps values from being stored under a key that is gone.
    if (e != ERROR_SUCCESS) return e == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : e;
    Use up(c->valueUpsert.get());
    up.text(1, path).text(2, name);
    sqlite3_bind_int64(up.get(), 3, value.type);
    // The data pointer of an empty string is not null, so an empty value is stored as a
    // zero-length blob and not as NULL.
    sqlite3_bind_blob(up.get(), 4, value.data.data(), static_cast<int>(value.data.size()),
                      SQLITE_TRANSIENT);
    int r = up.step();
    return r == SQLITE_DONE ? ERROR_SUCCESS : mapError(r);
  });
}

LONG valueDelete(RegistryTree tree, const std::string& path, const std::string& name) {
  Connection* c = nullptr;
  LONG rc = connect(tree, true, c);
  if (rc != ERROR_SUCCESS) return rc;
  return inTransaction(*c, [&]() -> LONG {
    Use del(c->valueDelete.get());
    int r = del.text(1, path).text(2, name).step();
    if (r != SQLITE_DONE) return mapError(r);
    // The error makes inTransaction roll back, which loses nothing as no row was deleted.
    return sqlite3_changes(c->db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG keyDelete(RegistryTree tree, const std::string& path) {
  if (path.empty()) return ERROR_ACCESS_DENIED;
  Connection* c = nullptr;
  LONG rc = connect(tree, true, c);
  if (rc != ERROR_SUCCESS) return rc;
  return inTransaction(*c, [&]() -> LONG {
    LONG e = exists(*c, path);
    if (e != ERROR_SUCCESS) return e;
    Use sub(c->subkeyExists.get());
    int r = sub.text(1, likePrefix(path)).step();
    // A key with sub keys is not deleted, so no key is left without its parent.
    if (r == SQLITE_ROW) return ERROR_ACCESS_DENIED;
    if (r != SQLITE_DONE) return mapError(r);
    // The tables are not linked by a foreign key; values left behind would show up again in a key
    // created later at the same path.
    Use vals(c->valuesDeleteAll.get());
    if ((r = vals.text(1, path).step()) != SQLITE_DONE) return mapError(r);
    Use key(c->keyDelete.get());
    if ((r = key.text(1, path).step()) != SQLITE_DONE) return mapError(r);
    return ERROR_SUCCESS;
  });
}

}  // namespace platform::reg

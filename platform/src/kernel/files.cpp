// Whole-file reads, atomic file replacement, lock files and directory helpers.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace platform {
namespace {

// Reads whole files, replaces files so that readers see either the old or the new content, and
// offers path, directory and lock helpers. A replacement goes through a temporary file beside the
// target: create, set metadata, write, sync, close, rename, then sync the directory. This counter,
// shared by all threads, lets a chosen step of that sequence fail; 0 means no fault is pending.
// Failures of reads, replacements and locks are reported through fileOperationFailed, which takes
// the cause from errno.
std::atomic<int> failCountdown{0};

// Counts one file operation of a replacement; true when the test seam says it must fail.
bool injectedFault() {
  // A failed exchange reloads n, so concurrent callers each count once. From 3, two calls pass,
  // the third fails with EIO, and the counter rests at 0.
  int n = failCountdown.load();
  while (n > 0) {
    if (failCountdown.compare_exchange_weak(n, n - 1)) {
      if (n == 1) {
        errno = EIO;
        return true;
      }
      return false;
    }
  }
  return false;
}

// A write may take only part of the data, so the rest is offered again until none is left. Each
// attempt counts as one operation for injectedFault.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    if (injectedFault()) return false;
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

ReadResult readFailed(const std::string& path) {
  fileOperationFailed("cannot read", path);
  return ReadResult::failed;
}

// Creates the temporary file of a replacement; a leftover regular file of that name is removed
// first, a symbolic link there is refused.
int createTemporary(const std::string& temp) {
  for (int attempt = 0;; ++attempt) {
    // O_EXCL guarantees that this call made the file, and 0600 keeps it private until
    // applyMetadata sets the final bits.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 || errno != EEXIST || attempt > 0) return fd;
    struct stat st {};
    if (::lstat(temp.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      errno = ELOOP;
      return -1;
    }
    // ENOENT is fine here: the leftover is already gone, and the second attempt can go ahead.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return -1;
  }
}

// The permission bits and (as root) the owner of a replacement.
bool applyMetadata(int fd, const struct stat* old, mode_t newMode, ModeRule rule) {
  if (old == nullptr || rule == ModeRule::always) return ::fchmod(fd, newMode) == 0;
  if (::fchmod(fd, old->st_mode & 07777) != 0) return false;
  // Best effort: a failed change of owner does not fail the replacement.
  if (::geteuid() == 0) (void)!::fchown(fd, old->st_uid, old->st_gid);
  return true;
}

// Syncing the directory makes the rename itself durable. Errors are ignored because the new file
// is already in place.
void syncDirectoryOf(const std::string& path) {
  std::string dir = pathDirectoryOf(path);
  FileDescriptor fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

// Ownership is given up before closing, so the destructor cannot close the same number again, even
// when close reports an error.
bool FileDescriptor::closeChecked() {
  return ::close(release()) == 0;
}

std::string pathWithSlashes(const char* path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string currentDirectory() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Only a too small buffer is worth another try; it doubles from 4096 bytes up to 2 MiB.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  // Going through c_str() cuts the string at the first NUL and drops the unused rest of the
  // buffer.
  return buffer.c_str();
}

// Works byte by byte, so a multibyte character becomes several escapes; "a b" gives "a%20b". The
// NUL test is needed because strchr would find the terminator of alsoPlain.
std::string percentEncoded(std::string_view text, const char* alsoPlain) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                 (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                 (c != '\0' && std::strchr(alsoPlain, c) != nullptr);
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

void fileFailOperation(int nth) {
  failCountdown.store(nth < 0 ? 0 : nth);
}

ReadResult fileReadAll(const std::string& path, std::string& out, Links links) {
  out.clear();
  int noFollow = links == Links::refuse ? O_NOFOLLOW : 0;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | noFollow));
  // A missing file is an ordinary answer, so it is not reported as a failure. A link refused by
  // O_NOFOLLOW gives ELOOP and does count as one.
  if (fd.get() < 0 && (errno == ENOENT || errno == ENOTDIR)) return ReadResult::missing;
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return readFailed(path);
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return readFailed(path);
  }
  // The reported size is only a first guess; end of file decides. A 10-byte file fills the buffer,
  // which grows to 4106, and the next read returns 0.
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == out.size()) out.resize(out.size() + 4096);
    ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return readFailed(path);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return ReadResult::ok;
}

bool fileReplaceAtomic(const std::string& path, std::string_view data, mode_t newMode,
                       ModeRule rule) {
  // The same directory keeps both names on one file system, which rename needs.
  std::string temp = path + ".tmp";
  struct stat old {};
  bool existed = ::lstat(path.c_str(), &old) == 0;
  if (existed && S_ISLNK(old.st_mode)) {
    errno = ELOOP;
    fileOperationFailed("cannot replace", path);
    return false;
  }
  // With data that goes out in one write, the countable steps are 1 for this check, 2 for the
  // write, 3 for the sync and 4 for the rename.
  if (injectedFault()) {
    fileOperationFailed("cannot replace", path);
    return false;
  }
  FileDescriptor fd(createTemporary(temp));
  if (fd.get() < 0) {
    fileOperationFailed("cannot create", temp);
    return false;
  }
  bool ok = applyMetadata(fd.get(), existed ? &old : nullptr, newMode, rule);
  ok = ok && writeAll(fd.get(), data);
  // Synced before the rename, so that after a crash the final name does not lead to unwritten
  // data.
  ok = ok && !injectedFault() && ::fsync(fd.get()) == 0;
  // The close stands on the left so that it runs even after an earlier failure.
  ok = fd.closeChecked() && ok;
  ok = ok && !injectedFault() && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    // Reported before the unlink, which could overwrite errno.
    fileOperationFailed("cannot write", temp);
    ::unlink(temp.c_str());
    return false;
  }
  syncDirectoryOf(path);
  return true;
}

bool pathExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool directoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool regularFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryCreateAll(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  if (directoryExists(path)) return true;
  // Starting at 1 skips a leading slash: "/a/b" is tried as "/a", then "/a/b".
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (directoryExists(part)) continue;
    // EEXIST allows for another process creating the directory in between. The chmod that follows
    // restores bits the umask removed from mode.
    if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    ::chmod(part.c_str(), mode);
  }
  return directoryExists(path);
}

// Keeps the trailing slash, so "/a/b" gives "/a/"; a bare name gives an empty string, which
// syncDirectoryOf reads as ".".
std::string pathDirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

FileLock::FileLock(const std::string& path) {
  if (path.empty()) return;  // nothing to lock, and no lock file in the working directory
  // The lock sits on a separate file because a replacement by rename gives the path a new inode,
  // and a lock on the old one would no longer exclude anyone.
  std::string lockPath = path + ".lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // flock also works on a read-only descriptor, so a lock file that cannot be written still
  // serves.
  if (fd_ < 0 && errno != ELOOP) fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) {
    fileOperationFailed("cannot lock", lockPath);
    return;
  }
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      fileOperationFailed("cannot lock", lockPath);
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  // Closing drops the lock. The lock file stays, since removing it could let two holders lock
  // different inodes.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform

// File helpers of the platform: whole-file reads, atomic replacement, locks.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform {

// Result of a whole-file read: the file is there, is missing, or could not be read.
enum class ReadResult { ok, missing, failed };

// Whether a symbolic link at a file's own name is followed or refused (a failure).
enum class Links { follow, refuse };

// Reads the whole file at path into out.
ReadResult fileReadAll(const std::string& path, std::string& out, Links links = Links::follow);

// The permission bits of a replacement: those of the file it replaces (a new file gets the mode
// given), or always the mode given (private stores).
enum class ModeRule { keepExisting, always };

// Replaces the file at path with data atomically: the data is written beside it (path + ".tmp"),
// flushed, and renamed over it; the directory is flushed too. A symbolic link at path or at the
// temporary name is refused, not followed. On failure the old file is left as it was and nothing
// is left beside it; failures leave their reason in the last-error code.
bool fileReplaceAtomic(const std::string& path, std::string_view data, mode_t newMode,
                       ModeRule rule = ModeRule::keepExisting);

bool pathExists(const std::string& path);
bool directoryExists(const std::string& path);
bool regularFileExists(const std::string& path);

// Creates path and its missing parents; the directories created get mode.
bool directoryCreateAll(const std::string& path, mode_t mode);

// The directory part of path including its last "/", or "" when it has none.
std::string pathDirectoryOf(const std::string& path);

// The path with every '\' read as '/' (names from outside may use either separator).
std::string pathWithSlashes(const char* path);

// The current directory; empty when it cannot be told.
std::string currentDirectory();

// `text` with every byte but ASCII letters, digits, '-', '.', '_' and those of `alsoPlain` as
// "%XX" (upper-case hexadecimal).
std::string percentEncoded(std::string_view text, const char* alsoPlain);

// An open descriptor, closed with the object.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor over; the object no longer closes it.
  int release();
  // Closes it now; false when the close failed (a write not flushed).
  bool closeChecked();

 private:
  int fd_;
};

// Exclusive advisory lock on a file, held through a lock file beside it (path + ".lock"); an
// empty path locks nothing. A lock file that is a symbolic link is refused (not locked).
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Test seam: the nth file operation (open, write, flush or rename of a replacement) from now
// fails as an input/output error; 0 switches the fault off.
void fileFailOperation(int nth);

}  // namespace platform

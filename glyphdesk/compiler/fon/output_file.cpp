// Output files over POSIX descriptors: unnamed files linked in under their name when complete,
// or files under temporary names renamed over the file they replace.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "compiler/fon/fon.h"
#include "temp_files.h"

namespace {

bool fails(FaultPlan* faults, FaultPoint point) {
  return faults != nullptr && faults->fails(point);
}

// Opens a file without a name in `directory` (readable, to be copied should it not link); -1 when
// the file system makes none.
int openUnnamed(const std::string& directory) {
  return ::open(directory.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0666);
}

// Gives the unnamed file at `fd` the name `path` (which must not exist); false with errno set.
// The file is linked by its descriptor where the kernel lets its opener do that, else through
// /proc.
bool linkUnnamed(RunContext& run, int fd, const std::string& path) {
  if (!runFails(run, FaultPoint::linkDescriptor) &&
      ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
    return true;
  }
  if (errno == EEXIST) return false;
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, link, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Copies everything of the file at `from` to the file at `to` from its start; false with errno
// set.
bool copyContent(int from, int to) {
  char block[65536];
  for (off_t at = 0;;) {
    ssize_t got = ::pread(from, block, sizeof block, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    for (ssize_t put = 0; put < got;) {
      ssize_t written = ::pwrite(to, block + put, static_cast<size_t>(got - put), at + put);
      if (written < 0 && errno == EINTR) continue;
      if (written == 0) errno = ENOSPC;
      if (written <= 0) return false;
      put += written;
    }
    at += got;
  }
}

}  // namespace

bool OutputFile::write(const void* data, size_t size) {
  if (fd_ < 0 || fails(faults_, FaultPoint::write)) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t written = ::write(fd_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;  // no progress: the file system takes no more
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool OutputFile::seek(uint64_t position) {
  return fd_ >= 0 && !fails(faults_, FaultPoint::seek) && position <= INT64_MAX &&
         ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

bool OutputFile::flush() {
  return fd_ >= 0 && !fails(faults_, FaultPoint::flush);
}

bool OutputFile::sync() {
  return flush() && ::fsync(fd_) == 0;
}

bool OutputFile::close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  fd_ = -1;
  bool closed = ::close(fd) == 0;
  return !fails(faults_, FaultPoint::close) && closed;
}

void OutputFile::discard() {
  int error = errno;
  close();
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    tempFileForget(temporary_);
    temporary_.clear();
  }
  errno = error;
}

// Moves what was written so far into a new file under a temporary name beside the output, which
// then stands for this one.
bool OutputFile::nameTemporarily(RunContext& run) {
  size_t slash = path_.find_last_of('/');
  std::string named;
  int fd = tempFileCreate(path_.substr(0, slash), path_.substr(slash + 1), named);
  if (fd < 0) return false;
  bool copied = !runFails(run, FaultPoint::write) && copyContent(fd_, fd);
  int error = errno;
  ::close(fd_);  // the unnamed file, whose content is copied or lost with the run
  fd_ = fd;
  temporary_ = named;
  errno = error;
  return copied;
}

bool outputCreate(RunContext& run, const std::string& directory, const std::string& name,
                  OutputFile& file, bool seenFree) {
  file.discard();
  if (runFails(run, FaultPoint::open)) return false;
  file.path_ = directory + "/" + name;
  file.faults_ = run.faults;
  struct stat existing {};
  if (seenFree || (::lstat(file.path_.c_str(), &existing) != 0 && errno == ENOENT)) {
    file.fd_ = openUnnamed(directory);
    if (file.fd_ >= 0) return true;
  }
  file.fd_ = tempFileCreate(directory, name, file.temporary_);
  return file.fd_ >= 0;
}

ResultCode outputPublish(RunContext& run, OutputFile& file) {
  ResultCode result = file.fd_ < 0 ? resultWriteError : resultSuccess;
  if (result == resultSuccess && runFails(run, FaultPoint::rename)) result = resultCannotCreate;
  if (result == resultSuccess && file.temporary_.empty()) {
    // The name was free when the file was made. When it is taken since, or there is no /proc to
    // link through, the file takes a temporary name and replaces what is there.
    if (!runFails(run, FaultPoint::link) && linkUnnamed(run, file.fd_, file.path_)) {
      if (file.close()) return resultSuccess;
      int error = errno;
      ::unlink(file.path_.c_str());
      errno = error;
      return resultWriteError;
    }
    if (!file.nameTemporarily(run)) result = resultWriteError;
  }
  if (result == resultSuccess && !file.close()) result = resultWriteError;
  if (result == resultSuccess && ::rename(file.temporary_.c_str(), file.path_.c_str()) != 0) {
    result = resultCannotCreate;
  }
  if (result != resultSuccess) {
    file.discard();
    return result;
  }
  tempFileForget(file.temporary_);
  file.temporary_.clear();
  return resultSuccess;
}

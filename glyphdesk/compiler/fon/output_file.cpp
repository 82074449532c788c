// Output files over POSIX descriptors, created under temporary names and renamed into place.
#include <unistd.h>

#include <cerrno>

#include "compiler/fon/fon.h"
#include "temp_files.h"

namespace {

bool fails(FaultPlan* faults, FaultPoint point) {
  return faults != nullptr && faults->fails(point);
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

bool outputCreateTemporary(RunContext& run, const std::string& directory, const std::string& name,
                           OutputFile& file, std::string& path) {
  file.close();
  if (runFails(run, FaultPoint::open)) return false;
  int fd = tempFileCreate(directory, name, path);
  if (fd < 0) return false;
  file.fd_ = fd;
  file.faults_ = run.faults;
  return true;
}

bool outputRename(RunContext& run, const std::string& from, const std::string& to) {
  if (runFails(run, FaultPoint::rename) || ::rename(from.c_str(), to.c_str()) != 0) return false;
  tempFileForget(from);
  return true;
}

void outputRemove(const std::string& path) {
  int error = errno;
  ::unlink(path.c_str());
  tempFileForget(path);
  errno = error;
}

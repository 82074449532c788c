// Output files over POSIX descriptors, temporary names, and the failing file system of the tests.
#include "glyphdesk/compiler/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <new>

#include "glyphdesk/compiler/temp_files.h"

namespace {

// Provides output files in two layers: one working directly on system descriptors, and one
// wrapping it to make a chosen operation fail. A temporary file is created under a generated name,
// written and closed through its file object, then renamed or removed through the file system
// object, which also drops it from the temporary file records. The failing layer keeps one counter
// per kind of operation, shared by its files, so it must outlive them. Failures are reported by
// return value, mostly with errno giving the cause.
class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  ~PosixOutputFile() override { close(); }

  bool write(const void* data, size_t size) override {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A write may take only part of the block, so the loop advances and tries again; a call
    // interrupted by a signal is simply repeated. A closed file skips the loop and answers false.
    while (fd_ >= 0 && size > 0) {
      ssize_t written = ::write(fd_, bytes, size);
      if (written < 0 && errno == EINTR) continue;
      if (written == 0) errno = ENOSPC;  // no progress: the file system takes no more
      if (written <= 0) return false;
      bytes += written;
      size -= static_cast<size_t>(written);
    }
    return fd_ >= 0;
  }
  bool seek(uint64_t position) override {
    return fd_ >= 0 && position <= INT64_MAX &&
           ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
  }
  bool flush() override { return fd_ >= 0; }
  bool close() override {
    if (fd_ < 0) return true;
    int fd = fd_;
    // Cleared before the system call, so that a second close, or the destructor after an explicit
    // close, cannot close a descriptor number that has since been reused.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Arguments are forwarded only once the block is there: when memory is out, an owner passed as an
// rvalue still belongs to the caller.
template <class T, class... Args>
OutputFilePtr makeOutputFile(Args&&... args) {
  void* block = memAlloc(sizeof(T));
  if (block == nullptr) return nullptr;
  return OutputFilePtr(new (block) T(std::forward<Args>(args)...));
}

class SystemOutputFiles : public OutputFileSystem {
 public:
  OutputFilePtr createTemporary(const std::string& directory, const std::string& prefix,
                                std::string& path) override {
    std::string candidate;
    int fd = tempFileCreate(directory, prefix, candidate);
    if (fd < 0) return nullptr;
    OutputFilePtr file = makeOutputFile<PosixOutputFile>(fd);
    if (file == nullptr) {
      ::close(fd);
      // The file already exists on disk, so it is deleted again; errno is set afterwards because
      // the cleanup calls may change it.
      remove(candidate);
      errno = ENOMEM;
      return nullptr;
    }
    path = candidate;
    return file;
  }
  bool rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    // Forgotten only after the rename succeeded; a temporary file that could not be moved stays on
    // record.
    tempFileForget(from);
    return true;
  }
  bool remove(const std::string& path) override {
    bool removed = ::unlink(path.c_str()) == 0;
    // Keeps the result of unlink for the caller across the bookkeeping call.
    int error = errno;
    tempFileForget(path);
    errno = error;
    return removed;
  }
};

// A file of the failing file system: the system's file behind a counter of its operations.
class FailingOutputFile : public OutputFile {
 public:
  FailingOutputFile(OutputFilePtr file, FailingOutputFileSystem& system)
      : file_(std::move(file)), system_(system) {}

  bool write(const void* data, size_t size) override {
    // The operation is counted before it is tried. A failing write of 7 bytes still puts 3 in the
    // file.
    if (!system_.fails(FailingOutputFileSystem::Operation::write)) return file_->write(data, size);
    (void)file_->write(data, size / 2);
    return false;
  }
  bool seek(uint64_t position) override {
    return !system_.fails(FailingOutputFileSystem::Operation::seek) && file_->seek(position);
  }
  bool flush() override {
    return !system_.fails(FailingOutputFileSystem::Operation::flush) && file_->flush();
  }
  bool close() override {
    // Only the first close counts as an operation; repeated ones go straight to the wrapped file.
    if (closed_) return file_->close();
    closed_ = true;
    // The real file is closed even when a failure is to be reported, so the descriptor is not
    // leaked.
    bool closedWell = file_->close();
    return !system_.fails(FailingOutputFileSystem::Operation::close) && closedWell;
  }

 private:
  OutputFilePtr file_;
  FailingOutputFileSystem& system_;
  bool closed_ = false;
};

}  // namespace

OutputFileSystem& systemOutputFiles() {
  static SystemOutputFiles files;
  return files;
}

void FailingOutputFileSystem::failAt(Operation operation, long long nth) {
  // Turns the relative number into an absolute count: after 5 writes, arming with 2 stores 7, so
  // the seventh write fails and the eighth works again. Zero or less disarms.
  failAt_[index(operation)] = nth > 0 ? counts_[index(operation)] + nth : 0;
}

bool FailingOutputFileSystem::fails(Operation operation) {
  long long done = ++counts_[index(operation)];
  bool failing = failAt_[index(operation)] != 0 && done == failAt_[index(operation)];
  if (failing) errno = operation == Operation::write ? ENOSPC : EIO;
  return failing;
}

OutputFilePtr FailingOutputFileSystem::createTemporary(const std::string& directory,
                                                       const std::string& prefix,
                                                       std::string& path) {
  if (fails(Operation::open)) return nullptr;
  OutputFilePtr file = systemOutputFiles().createTemporary(directory, prefix, path);
  if (file == nullptr) return nullptr;
  OutputFilePtr wrapped = makeOutputFile<FailingOutputFile>(std::move(file), *this);
  // The unwrapped file is still held here and closes on return; its name is removed first.
  if (wrapped == nullptr) systemOutputFiles().remove(path);
  return wrapped;
}

bool FailingOutputFileSystem::rename(const std::string& from, const std::string& to) {
  return !fails(Operation::rename) && systemOutputFiles().rename(from, to);
}

bool FailingOutputFileSystem::remove(const std::string& path) {
  return systemOutputFiles().remove(path);
}

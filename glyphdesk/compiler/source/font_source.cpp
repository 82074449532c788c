// Font sources over files and memory, and the choice of decoder by file name.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "compiler/source/source.h"
#include "source_decoders.h"

namespace {

bool endsWith(const char* text, size_t length, const char* suffix) {
  size_t suffixLength = std::strlen(suffix);
  return length >= suffixLength &&
         std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

// Moves a source's buffered bytes forward, or answers how many lie beyond the buffer.
bool skipBuffered(FontSource& source, uint64_t& count) {
  if (count <= static_cast<uint64_t>(source.left)) {
    source.cursor += count;
    source.left -= static_cast<int32_t>(count);
    return true;
  }
  count -= static_cast<uint64_t>(source.left);
  source.left = 0;
  return false;
}

class FileBackend final : public FontSourceBackend {
 public:
  FileBackend(RunContext& run, int fd, const struct stat& status, size_t windowBytes)
      : run_(run),
        fd_(fd),
        windowBytes_(std::max<size_t>(windowBytes, 1)),
        size_(static_cast<uint64_t>(status.st_size)),
        device_(static_cast<uint64_t>(status.st_dev)),
        inode_(static_cast<uint64_t>(status.st_ino)) {}
  ~FileBackend() override { ::close(fd_); }

  // Reads the rest of the file, or its next window when more is left, into the window; a read that
  // comes back short of what the file's size promised ends the input without another call.
  int fill(FontSource& source) override {
    if (ended_) return fontSourceWindow(source, nullptr, 0);
    uint64_t promised = size_ - std::min(position_, size_);
    size_t wanted = static_cast<size_t>(std::clamp<uint64_t>(promised, 1, windowBytes_));
    if (windowSize_ < wanted) {
      window_.reset();
      window_ = memAllocArrayUninit<uint8_t>(run_, wanted + 1);
      if (!window_) {
        windowSize_ = 0;
        ended_ = true;
        if (!failure_.failed()) failure_ = {reasonNoMemory, 0};
        return fontSourceWindow(source, nullptr, 0);
      }
      windowSize_ = wanted;
    }
    // One byte more than promised: a file that grew since it was opened is still read whole.
    size_t asked = std::min(windowSize_, wanted + 1);
    int64_t count = readDirect(window_.get(), asked);
    if (static_cast<size_t>(count) < asked && position_ >= size_) ended_ = true;
    return fontSourceWindow(source, window_.get(), static_cast<size_t>(count));
  }

  // A failed read ends the input, as it does for `fill`, and is kept as the failure.
  int64_t readDirect(uint8_t* destination, size_t count) override {
    ssize_t read;
    do {
      read = ::read(fd_, destination, std::min<size_t>(count, SSIZE_MAX));
    } while (read < 0 && errno == EINTR);
    if (read < 0 && !failure_.failed()) failure_ = {reasonReadError, errno};
    if (read <= 0) {
      ended_ = true;
      return 0;
    }
    position_ += static_cast<uint64_t>(read);
    return read;
  }

  int64_t skip(FontSource& source, uint64_t count) override {
    uint64_t requested = count;
    if (skipBuffered(source, count)) return static_cast<int64_t>(requested);
    if (count > size_ - std::min(position_, size_)) return -1;
    if (::lseek(fd_, static_cast<off_t>(count), SEEK_CUR) < 0) return -1;
    position_ += count;
    return static_cast<int64_t>(requested);
  }

  int64_t remaining(const FontSource& source) const override {
    return static_cast<int64_t>(size_ - std::min(position_, size_)) + source.left;
  }

  bool identity(uint64_t& device, uint64_t& inode) const override {
    device = device_;
    inode = inode_;
    return true;
  }

 private:
  RunContext& run_;
  int fd_;
  size_t windowBytes_;  // bytes read at most at once
  uint64_t size_;
  uint64_t device_, inode_;
  uint64_t position_ = 0;  // file position after the last read
  MemArray<uint8_t> window_;
  size_t windowSize_ = 0;  // bytes `window_` holds beyond its spare byte
  bool ended_ = false;
};

// A memory block is its own window, handed out whole (in windows of a gigabyte at most).
class MemoryBackend final : public FontSourceBackend {
 public:
  MemoryBackend(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  int fill(FontSource& source) override {
    size_t count = std::min(size_ - position_, size_t{1} << 30);
    const uint8_t* window = data_ + position_;
    position_ += count;
    return fontSourceWindow(source, window, count);
  }

  int64_t readDirect(uint8_t* destination, size_t count) override {
    size_t copied = std::min(size_ - position_, count);
    if (copied > 0) std::memcpy(destination, data_ + position_, copied);
    position_ += copied;
    return static_cast<int64_t>(copied);
  }

  int64_t skip(FontSource& source, uint64_t count) override {
    uint64_t requested = count;
    if (skipBuffered(source, count)) return static_cast<int64_t>(requested);
    if (count > size_ - position_) return -1;
    position_ += count;
    return static_cast<int64_t>(requested);
  }

  int64_t remaining(const FontSource& source) const override {
    return static_cast<int64_t>(size_ - position_) + source.left;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

template <class Backend, class... Args>
MemOwned<FontSourceBackend> makeBackend(RunContext& run, Args&&... args) {
  void* block = memAlloc(run, sizeof(Backend));
  if (block == nullptr) return nullptr;
  return MemOwned<FontSourceBackend>(new (block) Backend(std::forward<Args>(args)...));
}

FontSourcePtr stackDecoder(RunContext& run, FontSourcePtr raw, FontSourceCodec codec,
                           FontSourceFailure& failure) {
  if (!raw) {
    failure = {reasonNoMemory, 0};
    return nullptr;
  }
  switch (codec) {
    case FontSourceCodec::compress:
      return lzwSourceOpen(run, std::move(raw), failure);
    case FontSourceCodec::gzip:
      return gzipSourceOpen(run, std::move(raw), failure);
    case FontSourceCodec::plain:
      break;
  }
  return raw;
}

void setFailure(FontSourceFailure* out, const FontSourceFailure& failure) {
  if (out != nullptr) *out = failure;
}

}  // namespace

int fontSourceWindow(FontSource& source, const uint8_t* data, size_t count) {
  if (count == 0) {
    source.left = 0;
    return -1;
  }
  source.left = static_cast<int32_t>(count - 1);
  source.cursor = data + 1;
  return data[0];
}

int fontSourceFilled(FontSource& source, size_t count) {
  return fontSourceWindow(source, source.buffer, count);
}

int64_t fontSourceSkipByReading(FontSource& source, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    if (fontSourceGet(source) < 0) return -1;
  }
  return static_cast<int64_t>(count);
}

FontSourcePtr fontSourceMake(RunContext& run, MemOwned<FontSourceBackend> backend) {
  if (!backend) return nullptr;
  // Default-initialised: the buffer is filled before it is read.
  void* block = memAlloc(run, sizeof(FontSource));
  if (block == nullptr) return nullptr;
  FontSourcePtr source(new (block) FontSource);
  source->cursor = source->buffer;
  source->underlying = std::move(backend);
  return source;
}

FontSourceCodec fontSourceCodecForName(const char* path) {
  size_t length = std::strlen(path);
  if (length > 2 && endsWith(path, length, ".Z")) return FontSourceCodec::compress;
  if (length > 3 && endsWith(path, length, ".gz")) return FontSourceCodec::gzip;
  return FontSourceCodec::plain;
}

int fontFileOpen(const char* path, FontSourceFailure& failure, struct stat* file) {
  // Non-blocking, so that opening a FIFO without a writer answers at once.
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    failure = {reasonNone, errno};
    return -1;
  }
  struct stat status {};
  int statError = ::fstat(fd, &status) == 0 ? 0 : errno;
  if (statError != 0 || !S_ISREG(status.st_mode)) {
    failure = statError != 0 ? FontSourceFailure{reasonNone, statError}
                             : FontSourceFailure{reasonNotRegularFile, 0};
    ::close(fd);
    return -1;
  }
  // The flag stays: it changes nothing for a regular file, whose reads never wait.
  if (file != nullptr) *file = status;
  return fd;
}

FontSourcePtr fontSourceOpen(RunContext& run, const char* path, FontSourceFailure* failure,
                             size_t windowBytes) {
  FontSourceFailure why;
  struct stat status {};
  int fd = fontFileOpen(path, why, &status);
  if (fd < 0) {
    setFailure(failure, why);
    return nullptr;
  }
  auto backend = makeBackend<FileBackend>(run, run, fd, status, windowBytes);
  if (!backend) {
    ::close(fd);
    setFailure(failure, {reasonNoMemory, 0});
    return nullptr;
  }
  FontSourcePtr source =
      stackDecoder(run, fontSourceMake(run, std::move(backend)), fontSourceCodecForName(path), why);
  if (!source) setFailure(failure, why);
  return source;
}

FontSourcePtr fontSourceOpenMemory(RunContext& run, const uint8_t* data, size_t size,
                                   FontSourceCodec codec, FontSourceFailure* failure) {
  FontSourceFailure why;
  FontSourcePtr source = stackDecoder(
      run, fontSourceMake(run, makeBackend<MemoryBackend>(run, data, size)), codec, why);
  if (!source) setFailure(failure, why);
  return source;
}

size_t fontSourceReadMore(FontSource& source, uint8_t* buffer, size_t count) {
  size_t copied = 0;
  while (copied < count) {
    if (source.left > 0) {
      size_t chunk = std::min(count - copied, static_cast<size_t>(source.left));
      std::memcpy(buffer + copied, source.cursor, chunk);
      source.cursor += chunk;
      source.left -= static_cast<int32_t>(chunk);
      copied += chunk;
      continue;
    }
    // A read of at least a buffer's worth goes straight to the caller where the backend can,
    // saving a copy through the buffer.
    if (count - copied >= sizeof source.buffer) {
      int64_t direct = source.underlying->readDirect(buffer + copied, count - copied);
      if (direct == 0) break;
      if (direct > 0) {
        copied += static_cast<size_t>(direct);
        continue;
      }
    }
    int byte = source.underlying->fill(source);
    if (byte < 0) break;
    buffer[copied++] = static_cast<uint8_t>(byte);
  }
  return copied;
}

int64_t fontSourceSkip(FontSource& source, uint64_t count) {
  return source.underlying->skip(source, count);
}

int64_t fontSourceRemaining(const FontSource& source) {
  return source.underlying->remaining(source);
}

void fontSourceClose(FontSourcePtr source) {
  source.reset();
}

FontSourceFailure fontSourceFailure(const FontSource& source) {
  return source.underlying->failure();
}

void fontSourceFinish(FontSource& source) {
  source.underlying->finish(source);
}

bool fontSourceIdentity(const FontSource& source, uint64_t& device, uint64_t& inode) {
  return source.underlying->identity(device, inode);
}

// Font sources over files and memory, and the choice of decoder by file name.
#include "glyphdesk/compiler/font_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

bool endsWith(const char* text, size_t length, const char* suffix) {
  size_t suffixLength = std::strlen(suffix);
  return length >= suffixLength &&
         std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

// Moves a source's buffered bytes forward, or answers how many lie beyond the buffer.
bool skipBuffered(FontSource& source, uint64_t& count) {
  // The request lies wholly in the buffer, so moving the cursor completes it and the backend's own
  // position stays as it is.
  if (count <= static_cast<uint64_t>(source.left)) {
    source.cursor += count;
    source.left -= static_cast<int32_t>(count);
    return true;
  }
  // `count` is changed in place to what the backend must still pass over: with 100 bytes left and
  // 250 asked for, it becomes 150 and the buffer is empty.
  count -= static_cast<uint64_t>(source.left);
  source.left = 0;
  return false;
}

// Owns the descriptor and closes it when destroyed. The file position runs ahead of what the
// consumer has taken by the bytes still in the source's buffer.
class FileBackend final : public FontSourceBackend {
 public:
  FileBackend(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~FileBackend() override { ::close(fd_); }

  int fill(FontSource& source) override {
    int64_t count = readDirect(source.buffer, sizeof source.buffer);
    return fontSourceFilled(source, count > 0 ? static_cast<size_t>(count) : 0);
  }

  // A failed read ends the input, as it does for `fill`, and is kept as the failure.
  int64_t readDirect(uint8_t* destination, size_t count) override {
    ssize_t read;
    do {
      // A count above SSIZE_MAX has no defined result for read(), so a larger request is cut and
      // comes back short.
      read = ::read(fd_, destination, std::min<size_t>(count, SSIZE_MAX));
    } while (read < 0 && errno == EINTR);
    // Only the first failure is kept, so a later read cannot replace the errno that explains where
    // the input ended.
    if (read < 0 && !failure_.failed()) failure_ = {reasonReadError, errno};
    if (read <= 0) return 0;
    position_ += static_cast<uint64_t>(read);
    return read;
  }

  int64_t skip(FontSource& source, uint64_t count) override {
    uint64_t requested = count;
    if (skipBuffered(source, count)) return static_cast<int64_t>(requested);
    // lseek() succeeds beyond the end of a file, so the bound is checked here. With size 1000,
    // position 512 and 12 bytes buffered, skipping 500 leaves 488, which just fits, while 501
    // fails. The min keeps the subtraction from wrapping when the file has grown past the size
    // taken at opening. On failure the buffered bytes are already dropped.
    if (count > size_ - std::min(position_, size_)) return -1;
    if (::lseek(fd_, static_cast<off_t>(count), SEEK_CUR) < 0) return -1;
    position_ += count;
    return static_cast<int64_t>(requested);
  }

  int64_t remaining(const FontSource& source) const override {
    return static_cast<int64_t>(size_ - std::min(position_, size_)) + source.left;
  }

 private:
  int fd_;
  uint64_t size_;
  uint64_t position_ = 0;  // file position after the last fill
};

// Reads from the caller's block without copying or owning it, so the block must outlive the
// source. `position_` never exceeds `size_`, which keeps the unsigned subtractions below from
// wrapping.
class MemoryBackend final : public FontSourceBackend {
 public:
  MemoryBackend(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  int fill(FontSource& source) override {
    return fontSourceFilled(source,
                            static_cast<size_t>(readDirect(source.buffer, sizeof source.buffer)));
  }

  int64_t readDirect(uint8_t* destination, size_t count) override {
    size_t copied = std::min(size_ - position_, count);
    // An empty input may come with a null pointer, which memcpy() must not be given even for zero
    // bytes.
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

// Builds a backend in a block from the memory layer. On null no backend was constructed, so
// whatever the arguments refer to, such as an open descriptor, still belongs to the caller.
template <class Backend, class... Args>
MemOwned<FontSourceBackend> makeBackend(Args... args) {
  void* block = memAlloc(sizeof(Backend));
  if (block == nullptr) return nullptr;
  return MemOwned<FontSourceBackend>(new (block) Backend(args...));
}

FontSourcePtr stackDecoder(FontSourcePtr raw, FontSourceCodec codec, FontSourceFailure& failure) {
  // A null source here means that an allocation failed in one of the steps before, so callers can
  // chain those steps and test only the final result.
  if (!raw) {
    failure = {reasonNoMemory, 0};
    return nullptr;
  }
  switch (codec) {
    case FontSourceCodec::compress:
      return lzwSourceOpen(std::move(raw), failure);
    case FontSourceCodec::gzip:
      return gzipSourceOpen(std::move(raw), failure);
    case FontSourceCodec::plain:
      break;
  }
  return raw;
}

void setFailure(FontSourceFailure* out, const FontSourceFailure& failure) {
  if (out != nullptr) *out = failure;
}

}  // namespace

// Finishes a fill of `count` bytes at the start of the buffer: the first byte is returned as
// already consumed. After 3 bytes, `left` is 2 and the cursor stands on the second. An empty fill
// gives -1, which no byte value can equal.
int fontSourceFilled(FontSource& source, size_t count) {
  if (count == 0) {
    source.left = 0;
    return -1;
  }
  source.left = static_cast<int32_t>(count - 1);
  source.cursor = source.buffer + 1;
  return source.buffer[0];
}

// Skips by consuming bytes one at a time, without seeking. When the input ends early the result is
// -1 and the bytes before the end are gone.
int64_t fontSourceSkipByReading(FontSource& source, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    if (fontSourceGet(source) < 0) return -1;
  }
  return static_cast<int64_t>(count);
}

FontSourcePtr fontSourceMake(MemOwned<FontSourceBackend> backend) {
  if (!backend) return nullptr;
  // Default-initialised: the buffer is filled before it is read.
  void* block = memAlloc(sizeof(FontSource));
  if (block == nullptr) return nullptr;
  FontSourcePtr source(new (block) FontSource);
  source->cursor = source->buffer;
  source->underlying = std::move(backend);
  return source;
}

FontSourceCodec fontSourceCodecForName(const char* path) {
  size_t length = std::strlen(path);
  // The length test asks for at least one character before the suffix, so a path that is just ".Z"
  // counts as plain. The match is case-sensitive.
  if (length > 2 && endsWith(path, length, ".Z")) return FontSourceCodec::compress;
  if (length > 3 && endsWith(path, length, ".gz")) return FontSourceCodec::gzip;
  return FontSourceCodec::plain;
}

int fontFileOpen(const char* path, FontSourceFailure& failure, uint64_t* size) {
  // Non-blocking, so that opening a FIFO without a writer answers at once.
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    failure = {reasonNone, errno};
    return -1;
  }
  struct stat status {};
  // Checked on the open descriptor rather than the path, so the answer holds for the very file
  // that will be read. errno is saved before close() can change it.
  int statError = ::fstat(fd, &status) == 0 ? 0 : errno;
  if (statError != 0 || !S_ISREG(status.st_mode)) {
    failure = statError != 0 ? FontSourceFailure{reasonNone, statError}
                             : FontSourceFailure{reasonNotRegularFile, 0};
    ::close(fd);
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  // Non-blocking mode served only the opening; the reads that follow use the descriptor in its
  // ordinary blocking mode.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (size != nullptr) *size = static_cast<uint64_t>(status.st_size);
  return fd;
}

FontSourcePtr fontSourceOpen(const char* path, FontSourceFailure* failure) {
  FontSourceFailure why;
  uint64_t size = 0;
  int fd = fontFileOpen(path, why, &size);
  if (fd < 0) {
    setFailure(failure, why);
    return nullptr;
  }
  // Once built, the backend owns the descriptor, and dropping it on a later failure closes the
  // file. Only when building fails must it be closed here.
  auto backend = makeBackend<FileBackend>(fd, size);
  if (!backend) {
    ::close(fd);
    setFailure(failure, {reasonNoMemory, 0});
    return nullptr;
  }
  FontSourcePtr source =
      stackDecoder(fontSourceMake(std::move(backend)), fontSourceCodecForName(path), why);
  if (!source) setFailure(failure, why);
  return source;
}

FontSourcePtr fontSourceOpenMemory(const uint8_t* data, size_t size, FontSourceCodec codec,
                                   FontSourceFailure* failure) {
  FontSourceFailure why;
  FontSourcePtr source =
      stackDecoder(fontSourceMake(makeBackend<MemoryBackend>(data, size)), codec, why);
  if (!source) setFailure(failure, why);
  return source;
}

// Returns fewer than `count` bytes only when the input ended or a read failed.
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
      // Zero is the end of the input; a negative answer means no direct read took place, and the
      // loop goes on through the buffer.
      if (direct == 0) break;
      if (direct > 0) {
        copied += static_cast<size_t>(direct);
        continue;
      }
    }
    int byte = source.underlying->fill(source);
    if (byte < 0) break;
    // A fill hands over its first byte and buffers the rest. Asked for 10 bytes with 3 buffered,
    // and 7 too few for a direct read, the loop copies 3, stores this one, then copies 6 on the
    // next pass.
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

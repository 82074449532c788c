// Output files of the compiler: checked writes over a POSIX descriptor, temporary files renamed
// into place, and a file system that fails its nth operation for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "glyphdesk/compiler/memory.h"

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes the whole block at the current position; false on any failure or short write.
  virtual bool write(const void* data, size_t size) = 0;
  virtual bool seek(uint64_t position) = 0;
  // Hands buffered bytes to the system; false on failure.
  virtual bool flush() = 0;
  // Closes the file (also when it fails); false when the system reports an error. Idempotent.
  virtual bool close() = 0;
};

using OutputFilePtr = MemOwned<OutputFile>;

class OutputFileSystem {
 public:
  virtual ~OutputFileSystem() = default;
  // Creates a new, empty file in `directory` whose name starts with `prefix` and ends in an
  // unpredictable suffix (never an existing file); its path goes to `path`. Null on failure.
  // The system's files are removed when the process is interrupted (temp_files.h) until they are
  // renamed or removed.
  virtual OutputFilePtr createTemporary(const std::string& directory, const std::string& prefix,
                                        std::string& path) = 0;
  // Moves `from` over `to` in one step.
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  virtual bool remove(const std::string& path) = 0;
};

// The system's files.
OutputFileSystem& systemOutputFiles();

// The system's files, failing the nth open (createTemporary), write, seek, flush, close or rename
// from the time of arming (1 = the next one); 0 fails none. A failing write writes half its
// block first, as a full disk does.
class FailingOutputFileSystem : public OutputFileSystem {
 public:
  enum class Operation { open, write, seek, flush, close, rename };

  void failAt(Operation operation, long long nth);
  // Operations of each kind done since construction.
  long long count(Operation operation) const { return counts_[index(operation)]; }
  // Counts one operation; true when it is to fail.
  bool fails(Operation operation);

  OutputFilePtr createTemporary(const std::string& directory, const std::string& prefix,
                                std::string& path) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;

 private:
  static constexpr int kinds = 6;
  static int index(Operation operation) { return static_cast<int>(operation); }
  long long counts_[kinds] = {};
  long long failAt_[kinds] = {};
};

// Output files of a run: checked writes over a POSIX descriptor, created under a temporary name
// and renamed into place when complete. Every operation asks the run's fault plan first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "glyphdesk/compiler/run_context.h"

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { close(); }

  bool isOpen() const { return fd_ >= 0; }
  // Writes the whole block at the current position; false on any failure or short write.
  bool write(const void* data, size_t size);
  bool seek(uint64_t position);
  // Hands the bytes written to the system (nothing is buffered here); false on failure.
  bool flush();
  // Makes the bytes written durable; false on failure.
  bool sync();
  // Closes the file (also when it fails); false when the system reports an error. Idempotent.
  bool close();

 private:
  friend bool outputCreateTemporary(RunContext& run, const std::string& directory,
                                    const std::string& name, OutputFile& file, std::string& path);
  int fd_ = -1;
  FaultPlan* faults_ = nullptr;
};

// Creates a new, empty file in `directory` under an unpredictable temporary name for the file
// `name` it is to replace (never an existing file; removed when the process is interrupted until
// it is renamed or removed, temp_files.h) and opens `file` on it; its path goes to `path`. False
// with errno set.
bool outputCreateTemporary(RunContext& run, const std::string& directory, const std::string& name,
                           OutputFile& file, std::string& path);
// Moves `from` over `to` in one step; false with errno set.
bool outputRename(RunContext& run, const std::string& from, const std::string& to);
// Removes a file made by outputCreateTemporary (errno kept from before).
void outputRemove(const std::string& path);

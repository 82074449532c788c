// Fuzz target: FON files as the index and the info command read them (resource table, "SNF"
// header, character records, properties, the FONT name, the FNT faces), over arbitrary bytes.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "glyphdesk/fontdir/fon_reader.h"
#include "tools/cli/cli.h"

namespace {

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

void require(bool condition) {
  if (!condition) std::abort();
}

// The library calls on the bytes, through a stream over them.
void readDirectly(const uint8_t* data, size_t size) {
  std::unique_ptr<std::FILE, FileClose> file(
      fmemopen(const_cast<uint8_t*>(data), size, "rb"));  // read only: the data stays as it is
  if (!file) return;
  std::vector<FonResource> resources = fonReadResources(file.get());
  for (const FonResource& r : resources) require(r.offset >= 0 && r.length >= 0);

  // A name buffer of exactly the documented size, so that a write past it is caught.
  std::unique_ptr<char[]> name(new char[fontNameSize]);
  if (fonReadFontName(file.get(), name.get()))
    require(std::memchr(name.get(), 0, fontNameSize) != nullptr);

  SnfHeaderView header{};
  std::vector<uint8_t> records;
  if (fonReadGlyphRecords(file.get(), header, records)) {
    size_t cells =
        size_t{header.lastRow - header.firstRow + 1u} * (header.lastCol - header.firstCol + 1u);
    require(records.size() == cells * 16);
  }
  std::vector<SnfPropertyText> properties;
  if (fonReadSnfProperties(file.get(), header, properties))
    require(properties.size() == header.nProps);
}

// The info command over the bytes as a file, as text and as JSON, its output discarded.
void runInfo(const uint8_t* data, size_t size) {
  static int memory = ::memfd_create("fon", MFD_CLOEXEC);
  static int discard = [] {
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  }();
  if (memory < 0 || discard < 0) return;
  if (::ftruncate(memory, 0) != 0 || ::pwrite(memory, data, size, 0) != static_cast<ssize_t>(size))
    return;
  std::string path = "/proc/self/fd/" + std::to_string(memory);
  std::fflush(stdout);
  int saved = ::dup(STDOUT_FILENO);
  ::dup2(discard, STDOUT_FILENO);
  cliInfo(path, false);
  cliInfo(path, true);
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  readDirectly(data, size);
  runInfo(data, size);
  return 0;
}

// The fonts.dir builder: three passes over the directory, one entry line per font.
#include "fontdir/fonts_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "compiler/bdf/bdf.h"
#include "compiler/fon/fon.h"
#include "compiler/pcf/pcf.h"
#include "compiler/source/source.h"
#include "fontdir/fon_reader.h"

namespace {

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileClose>;

constexpr char countPlaceholder[] = "          \r\n";

std::string asciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

// A file name that a fonts.dir line can hold: no blanks, no control characters.
bool indexableFileName(const std::string& name) {
  return std::none_of(name.begin(), name.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
}

bool indexableFontName(const char* name) {
  size_t length = std::strlen(name);
  return length > 0 && length < fontNameSize && std::none_of(name, name + length, [](char c) {
           auto byte = static_cast<unsigned char>(c);
           return byte < 0x20 || byte == 0x7F;
         });
}

// The property `FONT` among a record's properties, when it is a non-empty string.
bool fontPropertyValue(const RunContext& run, const FontInfo& info, char* name) {
  for (int32_t i = 0; i < info.nProps; ++i) {
    const char* propertyName = atomName(run, info.props[i].name);
    if (propertyName == nullptr || std::strcmp(propertyName, "FONT") != 0 ||
        !info.isStringProp[i]) {
      continue;
    }
    const char* value = atomName(run, static_cast<Atom>(info.props[i].value));
    if (value == nullptr || value[0] == '\0' || std::strlen(value) >= fontNameSize) return false;
    std::strcpy(name, value);
    return true;
  }
  return false;
}

// Bytes read from a file at once for its name, which the start of a file holds.
constexpr size_t nameWindowBytes = 16384;

// Errors that say nothing about a file but about the system: the rebuild stops on them rather
// than leave the file out.
bool exhausted(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}

// The font name of one file; false when it has none. `systemError` is set when the file could
// not be read for want of descriptors or memory.
bool readFontName(RunContext& run, const std::string& path, FontFileKind kind, char* name,
                  int& systemError) {
  unsigned long long memoryFailures = run.memoryFailures;
  FontSourceFailure failure;
  bool found = false;
  if (kind != FontFileKind::fon) {
    found = sourceFontReadName(run, path.c_str(), kind, name, &failure);
  } else {
    int fd = fontFileOpen(path.c_str(), failure);  // a FIFO put in place since the listing: refused
    UniqueFile file(fd >= 0 ? fdopen(fd, "rb") : nullptr);
    if (fd >= 0 && !file) {
      failure.systemError = errno;
      ::close(fd);
    }
    found = file && fonReadFontName(file.get(), name);
  }
  if (exhausted(failure.systemError)) systemError = failure.systemError;
  if (failure.reason == reasonNoMemory || (!found && run.memoryFailures != memoryFailures)) {
    systemError = ENOMEM;
  }
  return found;
}

// The name read from one file of a pass.
struct NameRead {
  bool named = false;
  int systemError = 0;  // the file could not be read for want of descriptors or memory
  char name[fontNameSize];
};

void readNameOf(RunContext& run, const std::string& directory, const std::string& fileName,
                FontFileKind kind, NameRead& read) {
  read.named = indexableFileName(fileName) &&
               readFontName(run, directory + "/" + fileName, kind, read.name, read.systemError);
}

// Files a thread reads at least: fewer are read by fewer threads.
constexpr size_t filesPerThread = 16;

// Reads the names of `names` into `reads` on up to `threads` threads (this one and others, each
// with its own run), in no fixed order; the files are taken in name order, and none is taken after
// one failed for want of descriptors or memory, so every file before the first such one is read.
void readNames(RunContext& run, const std::string& directory, FontFileKind kind,
               const std::vector<std::string>& names, int threads, std::vector<NameRead>& reads) {
  reads.resize(names.size());
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  auto work = [&](RunContext& own) {
    while (!stop) {
      size_t i = next++;
      if (i >= names.size()) break;
      readNameOf(own, directory, names[i], kind, reads[i]);
      if (reads[i].systemError != 0) stop = true;
    }
  };
  size_t wanted =
      std::min<size_t>(std::max(threads, 1), (names.size() + filesPerThread - 1) / filesPerThread);
  std::vector<std::unique_ptr<RunContext>> runs;
  std::vector<std::thread> others;
  for (size_t i = 1; i < wanted; ++i) {
    runs.push_back(std::make_unique<RunContext>(run.faults));
    try {
      others.emplace_back(work, std::ref(*runs.back()));
    } catch (const std::system_error&) {
      break;  // the threads there are read them all
    }
  }
  work(run);
  for (std::thread& other : others) other.join();
}

bool pcfReadNameProperties(RunContext& run, FontSource& source, FontInfo& info) {
  PcfReader reader(run, source);
  uint32_t count = 0;
  MemArray<PcfTableEntry> tables = pcfReadTableOfContents(reader, count);
  return tables && pcfReadProperties(info, reader, tables.get(), count);
}

struct DirClose {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool isRegularFile(DIR* dir, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  struct stat status {};
  return fstatat(dirfd(dir), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

// The directory's files of one kind, in name order; false (with the system's error number)
// when the directory cannot be listed whole.
bool listFontFiles(const std::string& directory, FontFileKind kind, std::vector<std::string>& names,
                   int& systemError) {
  std::unique_ptr<DIR, DirClose> dir(opendir(directory.c_str()));
  if (!dir) {
    systemError = errno;
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) break;
    FontFileKind found;
    if (fontFileKindOf(entry->d_name, found) && found == kind && isRegularFile(dir.get(), *entry)) {
      names.emplace_back(entry->d_name);
    }
  }
  if (errno != 0) {
    systemError = errno;
    return false;
  }
  std::sort(names.begin(), names.end());
  return true;
}

void setFailure(FontsDirFailure* failure, FontsDirFailure::Step step, const std::string& path,
                int systemError) {
  if (failure != nullptr) *failure = {step, systemError, path};
}

}  // namespace

bool DuplicateList::add(const std::string& name) {
  return names.insert(name).second;
}

void latin1ToLower(char* destination, const char* source, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    auto byte = static_cast<unsigned char>(source[i]);
    bool upper = (byte >= 0x41 && byte <= 0x5A) || (byte >= 0xC0 && byte <= 0xD6) ||
                 (byte >= 0xD8 && byte <= 0xDE);
    destination[i] = static_cast<char>(upper ? byte + 0x20 : byte);
  }
  destination[length] = '\0';
}

bool fontFileKindOf(const std::string& fileName, FontFileKind& kind) {
  std::string name = asciiLower(fileName);
  for (const char* compressed : {".gz", ".z"}) {
    if (name.ends_with(compressed) && (name.ends_with(".pcf" + std::string(compressed)) ||
                                       name.ends_with(".bdf" + std::string(compressed)))) {
      name.resize(name.size() - std::strlen(compressed));
    }
  }
  if (name.ends_with(".fon")) {
    kind = FontFileKind::fon;
  } else if (name.ends_with(".pcf")) {
    kind = FontFileKind::pcf;
  } else if (name.ends_with(".bdf")) {
    kind = FontFileKind::bdf;
  } else {
    return false;
  }
  return true;
}

bool sourceFontReadName(RunContext& run, const char* path, FontFileKind kind, char* name,
                        FontSourceFailure* failure) {
  FontSourcePtr source = fontSourceOpen(run, path, failure, nameWindowBytes);
  if (!source) return false;
  FontRecordPtr record = fontRecordAlloc(run);
  if (!record) return false;
  bool read = false;
  if (kind == FontFileKind::pcf) {
    read = pcfReadNameProperties(run, *source, record->info);
  } else if (kind == FontFileKind::bdf) {
    BdfState state{};
    read = bdfReadHeader(run, *source, state) && bdfReadProperties(run, *source, *record, state);
  }
  bool found = read && fontPropertyValue(run, record->info, name);
  record.reset();
  atomsFree(run);
  return found;
}

int fontsDirScan(RunContext& run, FontFileKind kind, const std::string& directory,
                 std::string& index, DuplicateList& duplicates, FontsDirFailure* failure,
                 int threads) {
  std::vector<std::string> names;
  int systemError = 0;
  if (!listFontFiles(directory, kind, names, systemError)) {
    setFailure(failure, FontsDirFailure::Step::listing, directory, systemError);
    return -1;
  }
  std::vector<NameRead> reads;
  readNames(run, directory, kind, names, threads, reads);
  int written = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& fileName = names[i];
    char* fontName = reads[i].name;
    if (reads[i].systemError != 0) {
      setFailure(failure, FontsDirFailure::Step::reading, directory + "/" + fileName,
                 reads[i].systemError);
      return -1;
    }
    if (!reads[i].named || !indexableFontName(fontName)) continue;
    latin1ToLower(fontName, fontName, std::strlen(fontName));
    std::string lowered = asciiLower(fileName);
    std::string baseName = lowered.substr(0, lowered.find('.'));
    if (!duplicates.add(baseName)) continue;
    index += fileName;
    index += '\t';
    index += fontName;
    index += "\r\n";
    ++written;
  }
  return written;
}

bool fontsDirRebuild(const std::string& directory, int* entries, FontsDirFailure* failure,
                     FaultPlan* faults, int threads) {
  std::string finalPath = directory + "/fonts.dir";
  if (directory.empty()) {  // not the root
    setFailure(failure, FontsDirFailure::Step::listing, directory, ENOENT);
    return false;
  }
  // The index is made whole in memory and written out of sight, then put in place of the old
  // index when complete.
  RunContext run(faults);
  OutputFile file;
  if (!outputCreate(run, directory, "fonts.dir", file)) {
    setFailure(failure, FontsDirFailure::Step::writing, finalPath, errno);
    return false;
  }
  DuplicateList duplicates;
  std::string index = countPlaceholder;
  int total = 0;
  bool scanned = true;
  for (FontFileKind kind : {FontFileKind::fon, FontFileKind::pcf, FontFileKind::bdf}) {
    int written =
        scanned ? fontsDirScan(run, kind, directory, index, duplicates, failure, threads) : -1;
    scanned = written >= 0;
    total += written;
  }
  std::string count = std::to_string(total);
  index.replace(0, count.size(), count);
  bool ok = scanned && file.write(index.data(), index.size()) && file.sync() &&
            outputPublish(run, file) == resultSuccess;
  if (!ok) {
    if (scanned) setFailure(failure, FontsDirFailure::Step::writing, finalPath, errno);
    file.discard();
    return false;
  }
  if (entries != nullptr) *entries = total;
  return true;
}

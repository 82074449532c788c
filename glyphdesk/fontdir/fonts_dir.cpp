// The fonts.dir builder: three passes over the directory, one entry line per font.
#include "glyphdesk/fontdir/fonts_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "glyphdesk/compiler/bdf_reader.h"
#include "glyphdesk/compiler/font_source.h"
#include "glyphdesk/compiler/pcf_reader.h"
#include "glyphdesk/compiler/temp_files.h"
#include "glyphdesk/fontdir/fon_reader.h"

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
bool fontPropertyValue(const FontInfo& info, char* name) {
  for (int32_t i = 0; i < info.nProps; ++i) {
    const char* propertyName = atomName(info.props[i].name);
    if (propertyName == nullptr || std::strcmp(propertyName, "FONT") != 0 ||
        !info.isStringProp[i]) {
      continue;
    }
    const char* value = atomName(static_cast<Atom>(info.props[i].value));
    if (value == nullptr || value[0] == '\0' || std::strlen(value) >= fontNameSize) return false;
    std::strcpy(name, value);
    return true;
  }
  return false;
}

// Errors that say nothing about a file but about the system: the rebuild stops on them rather
// than leave the file out.
bool exhausted(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}

// The font name of one file; false when it has none. `systemError` is set when the file could
// not be read for want of descriptors or memory.
bool readFontName(const std::string& path, FontFileKind kind, char* name, int& systemError) {
  unsigned long long memoryFailures = memFailures();
  FontSourceFailure failure;
  bool found = false;
  if (kind != FontFileKind::fon) {
    found = sourceFontReadName(path.c_str(), kind, name, &failure);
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
  if (failure.reason == reasonNoMemory || (!found && memFailures() != memoryFailures)) {
    systemError = ENOMEM;
  }
  return found;
}

bool pcfReadNameProperties(FontSource& source, FontInfo& info) {
  PcfReader reader(source);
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

void removeTemporary(const std::string& path) {
  ::unlink(path.c_str());
  tempFileForget(path);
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

bool sourceFontReadName(const char* path, FontFileKind kind, char* name,
                        FontSourceFailure* failure) {
  FontSourcePtr source = fontSourceOpen(path, failure);
  if (!source) return false;
  FontRecordPtr record = fontRecordAlloc();
  if (!record) return false;
  bool read = false;
  if (kind == FontFileKind::pcf) {
    read = pcfReadNameProperties(*source, record->info);
  } else if (kind == FontFileKind::bdf) {
    BdfState state{};
    read = bdfReadHeader(*source, state) && bdfReadProperties(*source, *record, state);
  }
  bool found = read && fontPropertyValue(record->info, name);
  atomsFree();
  return found;
}

int fontsDirScan(FontFileKind kind, const std::string& directory, std::FILE* index,
                 DuplicateList& duplicates, FontsDirFailure* failure) {
  std::vector<std::string> names;
  int systemError = 0;
  if (!listFontFiles(directory, kind, names, systemError)) {
    setFailure(failure, FontsDirFailure::Step::listing, directory, systemError);
    return -1;
  }
  int written = 0;
  for (const std::string& fileName : names) {
    char fontName[fontNameSize];
    std::string path = directory + "/" + fileName;
    bool named = indexableFileName(fileName) && readFontName(path, kind, fontName, systemError);
    if (systemError != 0) {
      setFailure(failure, FontsDirFailure::Step::reading, path, systemError);
      return -1;
    }
    if (!named || !indexableFontName(fontName)) continue;
    latin1ToLower(fontName, fontName, std::strlen(fontName));
    std::string lowered = asciiLower(fileName);
    std::string baseName = lowered.substr(0, lowered.find('.'));
    if (!duplicates.add(baseName)) continue;
    if (std::fprintf(index, "%s\t%s\r\n", fileName.c_str(), fontName) < 0) {
      setFailure(failure, FontsDirFailure::Step::writing, directory + "/fonts.dir", errno);
      return -1;
    }
    ++written;
  }
  return written;
}

bool fontsDirRebuild(const std::string& directory, int* entries, FontsDirFailure* failure) {
  std::string finalPath = directory + "/fonts.dir";
  if (directory.empty()) {  // not the root
    setFailure(failure, FontsDirFailure::Step::listing, directory, ENOENT);
    return false;
  }
  std::string tempPath;
  int fd = tempFileCreate(directory, "fonts.dir", tempPath);
  if (fd < 0) {
    setFailure(failure, FontsDirFailure::Step::writing, finalPath, errno);
    return false;
  }
  UniqueFile index(fdopen(fd, "wb"));
  if (!index) {
    setFailure(failure, FontsDirFailure::Step::writing, finalPath, errno);
    ::close(fd);
    removeTemporary(tempPath);
    return false;
  }
  DuplicateList duplicates;
  bool ok = std::fputs(countPlaceholder, index.get()) >= 0;
  if (!ok) setFailure(failure, FontsDirFailure::Step::writing, finalPath, errno);
  int total = 0;
  for (FontFileKind kind : {FontFileKind::fon, FontFileKind::pcf, FontFileKind::bdf}) {
    int written = ok ? fontsDirScan(kind, directory, index.get(), duplicates, failure) : -1;
    ok = written >= 0;
    total += written;
  }
  bool scanned = ok;
  std::string count = std::to_string(total);
  ok = ok && std::fseek(index.get(), 0, SEEK_SET) == 0 &&
       std::fwrite(count.data(), 1, count.size(), index.get()) == count.size() &&
       std::fflush(index.get()) == 0 && ::fsync(fileno(index.get())) == 0;
  ok = (std::fclose(index.release()) == 0) && ok;
  ok = ok && ::rename(tempPath.c_str(), finalPath.c_str()) == 0;
  if (!ok) {
    if (scanned) setFailure(failure, FontsDirFailure::Step::writing, finalPath, errno);
    removeTemporary(tempPath);
    return false;
  }
  tempFileForget(tempPath);
  if (entries != nullptr) *entries = total;
  return true;
}

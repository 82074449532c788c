// Version records of loaded modules: their version resource, found through the module table or
// the dynamic loader, written out as a block of the fixed information, the translation and the
// named strings, and the values read from that block.
#include <dlfcn.h>
#include <strings.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "module_table.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/resource_formats.h"
#include "platform/version.h"

namespace {

constexpr DWORD kBlockMagic = 0x42565A51;  // "QZVB"

// The block GetFileVersionInfoA writes, in the host's layout (only VerQueryValueA reads it):
// this header, stringCount string records (offsets from the block's start), then the texts.
struct BlockHeader {
  DWORD magic;
  DWORD size;
  VS_FIXEDFILEINFO fixed;
  WORD language;  // with codePage: the translation, two WORDs
  WORD codePage;
  DWORD stringCount;
};

struct BlockString {
  DWORD name;
  DWORD value;
};

// A copy of the version resource of a directory, when it has a well-formed one.
bool versionOf(const QzResourceDirectory* directory, std::string& bytes) {
  const QzResourceEntry* entry = directoryFind(directory, resourceKindVersion, kQzVersionId);
  VersionView view;
  if (entry == nullptr || !resourceReadVersion(entry->data, entry->size, view)) return false;
  bytes.assign(static_cast<const char*>(entry->data), entry->size);
  return true;
}

// The directory a shared object the dynamic loader has loaded exports, or null; `loaded` tells
// whether it is loaded.
const QzResourceDirectory* loadedObjectDirectory(const std::string& path, bool& loaded) {
  void* object = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  loaded = object != nullptr;
  if (object == nullptr) return nullptr;
  void* symbol = ::dlsym(object, QZ_RESOURCE_DIRECTORY_SYMBOL);
  const QzResourceDirectory* directory = nullptr;
  if (symbol != nullptr) {
    QzResourceDirectoryFn entry;
    std::memcpy(&entry, &symbol, sizeof entry);
    directory = entry();
    if (!resourceDirectoryValid(directory)) directory = nullptr;
  }
  ::dlclose(object);  // RTLD_NOLOAD took a reference; the object stays loaded regardless
  return directory;
}

// The version resource of the module loaded from `file`; false with the last error set.
bool versionResource(const char* file, std::string& bytes) {
  std::string path = file == nullptr ? std::string() : platform::pathWithSlashes(file);
  char resolved[PATH_MAX];
  if (path.empty() || ::realpath(path.c_str(), resolved) == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  bool loaded = false;
  {
    std::lock_guard<std::mutex> hold(moduleTableLock());
    for (HINSTANCE module : modulesOfFile(resolved)) {
      loaded = true;
      if (module->directory != nullptr && versionOf(module->directory, bytes)) return true;
    }
  }
  bool object = false;
  const QzResourceDirectory* directory = loadedObjectDirectory(resolved, object);
  if (directory != nullptr && versionOf(directory, bytes)) return true;
  loaded = loaded || object;
  SetLastError(loaded ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_MOD_NOT_FOUND);
  return false;
}

std::string blockOf(const VersionView& version) {
  BlockHeader header{};
  header.magic = kBlockMagic;
  header.fixed = {VS_FFI_SIGNATURE,
                  VS_FFI_STRUCVERSION,
                  version.fileVersionMS,
                  version.fileVersionLS,
                  version.productVersionMS,
                  version.productVersionLS,
                  version.fileFlagsMask,
                  version.fileFlags,
                  version.fileOS,
                  version.fileType,
                  version.fileSubtype,
                  0,
                  0};
  header.language = version.language;
  header.codePage = version.codePage;
  header.stringCount = static_cast<DWORD>(version.strings.size());
  std::vector<BlockString> records;
  std::string texts;
  size_t textStart = sizeof header + version.strings.size() * sizeof(BlockString);
  for (const VersionStringView& s : version.strings) {
    BlockString record{};
    record.name = static_cast<DWORD>(textStart + texts.size());
    texts.append(s.name).push_back('\0');
    record.value = static_cast<DWORD>(textStart + texts.size());
    texts.append(s.value).push_back('\0');
    records.push_back(record);
  }
  texts.resize((textStart + texts.size() + 3) / 4 * 4 - textStart, '\0');
  header.size = static_cast<DWORD>(textStart + texts.size());
  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  out.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(BlockString));
  return out + texts;
}

// Whether text starts with prefix, case aside; `rest` is what follows.
bool startsWithNoCase(const std::string& text, const char* prefix, std::string& rest) {
  size_t n = std::strlen(prefix);
  if (text.size() < n || ::strncasecmp(text.c_str(), prefix, n) != 0) return false;
  rest = text.substr(n);
  return true;
}

// The named string of "<language><code page>\<name>" in the block, or null.
const char* stringValue(const char* base, const BlockHeader& header, const std::string& query) {
  if (query.size() < 10 || query[8] != '\\') return nullptr;
  char* end = nullptr;
  std::string hex = query.substr(0, 8);
  unsigned long translation = std::strtoul(hex.c_str(), &end, 16);
  if (*end != '\0' ||
      translation != ((static_cast<unsigned long>(header.language) << 16) | header.codePage))
    return nullptr;
  std::string name = query.substr(9);
  for (DWORD i = 0; i < header.stringCount; ++i) {
    BlockString record;
    std::memcpy(&record, base + sizeof header + i * sizeof record, sizeof record);
    if (::strcasecmp(base + record.name, name.c_str()) == 0) return base + record.value;
  }
  return nullptr;
}

}  // namespace

DWORD GetFileVersionInfoSizeA(const char* file, DWORD* handle) {
  if (handle != nullptr) *handle = 0;
  std::string bytes;
  VersionView view;
  if (!versionResource(file, bytes) || !resourceReadVersion(bytes.data(), bytes.size(), view))
    return 0;
  return static_cast<DWORD>(blockOf(view).size());
}

BOOL GetFileVersionInfoA(const char* file, DWORD, DWORD size, void* data) {
  std::string bytes;
  VersionView view;
  if (data == nullptr) return platform::failWith(ERROR_INVALID_PARAMETER);
  if (!versionResource(file, bytes) || !resourceReadVersion(bytes.data(), bytes.size(), view))
    return FALSE;
  std::string block = blockOf(view);
  if (block.size() > size) return platform::failWith(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(data, block.data(), block.size());
  return TRUE;
}

BOOL VerQueryValueA(const void* block, const char* subBlock, void** buffer, UINT* length) {
  if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr)
    return platform::failWith(ERROR_INVALID_PARAMETER);
  const char* base = static_cast<const char*>(block);
  BlockHeader header;
  std::memcpy(&header, base, sizeof header);
  if (header.magic != kBlockMagic) return platform::failWith(ERROR_INVALID_PARAMETER);
  std::string query(subBlock);
  for (char& c : query) {
    if (c == '/') c = '\\';
  }
  std::string rest;
  if (query.empty() || query == "\\") {
    *buffer = const_cast<char*>(base + offsetof(BlockHeader, fixed));
    *length = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  if (::strcasecmp(query.c_str(), "\\VarFileInfo\\Translation") == 0) {
    *buffer = const_cast<char*>(base + offsetof(BlockHeader, language));
    *length = 2 * sizeof(WORD);
    return TRUE;
  }
  if (startsWithNoCase(query, "\\StringFileInfo\\", rest)) {
    if (const char* value = stringValue(base, header, rest)) {
      *buffer = const_cast<char*>(value);
      *length = static_cast<UINT>(std::strlen(value) + 1);
      return TRUE;
    }
  }
  return platform::failWith(ERROR_RESOURCE_TYPE_NOT_FOUND);
}

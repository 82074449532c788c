// Resource lookup through module handles: by (kind, id), strings, and the directory check.
#include <algorithm>
#include <cstring>
#include <vector>

#include "module_table.h"
#include "platform/resource_formats.h"

namespace {

// A strict order, by kind and then by id: equal keys are not before each other, which the
// directory check uses to find repeats.
bool entryBefore(const QzResourceEntry& entry, uint32_t kind, uint32_t id) {
  return entry.kind != kind ? entry.kind < kind : entry.id < id;
}

const QzResourceEntry* findEntry(HINSTANCE instance, uint32_t kind, uint32_t id) {
  // The handle is dereferenced only after it is known to be live. The caller holds the table's
  // lock.
  if (!moduleIsLive(instance) || instance->directory == nullptr) return nullptr;
  return directoryFind(instance->directory, kind, id);
}

bool stringEntryValid(const QzResourceEntry& entry) {
  if (entry.data == nullptr) return false;
  const char* text = static_cast<const char*>(entry.data);
  // The terminator lies just past the counted size, so a string's data must span size + 1 bytes.
  return text[entry.size] == '\0' && std::memchr(text, '\0', entry.size) == nullptr;
}

}  // namespace

const QzResourceEntry* directoryFind(const QzResourceDirectory* directory, uint32_t kind,
                                     uint32_t id) {
  const QzResourceEntry* end = directory->entries + directory->count;
  // The search key is the pair, with the id carried in by the lambda. It needs the order
  // resourceDirectoryValid checks, and a directory that isn't null.
  const QzResourceEntry* it = std::lower_bound(
      directory->entries, end, kind,
      [id](const QzResourceEntry& entry, uint32_t key) { return entryBefore(entry, key, id); });
  // The search stops at the first entry not before the key: looking for (2, 3) among (2, 1), (2,
  // 5) lands on (2, 5), which must not be answered.
  return it != end && it->kind == kind && it->id == id ? it : nullptr;
}

bool resourceDirectoryValid(const QzResourceDirectory* directory) {
  if (directory == nullptr || directory->magic != kQzResourceMagic ||
      directory->version != kQzResourceVersion)
    return false;
  if (directory->count > 0 && directory->entries == nullptr) return false;
  for (size_t i = 0; i < directory->count; ++i) {
    const QzResourceEntry& entry = directory->entries[i];
    // Comparing neighbours is enough to prove the whole order, and an equal pair fails too.
    if (i > 0 && !entryBefore(directory->entries[i - 1], entry.kind, entry.id)) return false;
    if (entry.size > 0 && entry.data == nullptr) return false;
    if (entry.kind == resourceKindString && !stringEntryValid(entry)) return false;
  }
  return true;
}

// Answers a pointer to the entry's own bytes, not a copy. Either output may be null, and both are
// left alone when nothing is found.
bool resourceFind(HINSTANCE instance, uint32_t kind, uint32_t id, const void** data, size_t* size) {
  std::lock_guard<std::mutex> hold(moduleTableLock());
  const QzResourceEntry* entry = findEntry(instance, kind, id);
  if (entry == nullptr) return false;
  if (data != nullptr) *data = entry->data;
  if (size != nullptr) *size = entry->size;
  return true;
}

// Copies the ids out under the lock, in directory order. A dead handle or a module without
// resources gives an empty list.
std::vector<uint32_t> resourceIds(HINSTANCE instance, uint32_t kind) {
  std::vector<uint32_t> ids;
  std::lock_guard<std::mutex> hold(moduleTableLock());
  if (!moduleIsLive(instance) || instance->directory == nullptr) return ids;
  const QzResourceDirectory* directory = instance->directory;
  for (size_t i = 0; i < directory->count; ++i)
    if (directory->entries[i].kind == kind) ids.push_back(directory->entries[i].id);
  return ids;
}

BOOL EnumResourceNamesA(HMODULE module, const char* kind, ENUMRESNAMEPROCA callback,
                        std::intptr_t param) {
  // Only integer kinds are taken; a kind given as a name is refused.
  if (callback == nullptr || !IS_INTRESOURCE(kind)) return FALSE;
  // Called without the module table's lock: the callback may look resources up.
  std::vector<uint32_t> ids =
      resourceIds(module, static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(kind)));
  // The id travels in the pointer's value, so the callback must not read through it. A false
  // answer ends the enumeration with FALSE.
  for (uint32_t id : ids)
    if (!callback(module, kind, const_cast<char*>(MAKEINTRESOURCEA(id)), param)) return FALSE;
  return ids.empty() ? FALSE : TRUE;
}

// The length leaves out the terminating NUL.
bool resourceFindString(HINSTANCE instance, uint32_t id, const char** text, size_t* length) {
  const void* data = nullptr;
  size_t size = 0;
  if (!resourceFind(instance, resourceKindString, id, &data, &size)) return false;
  if (text != nullptr) *text = static_cast<const char*>(data);
  if (length != nullptr) *length = size;
  return true;
}

int LoadStringA(HINSTANCE instance, unsigned id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const char* text = nullptr;
  size_t length = 0;
  if (!resourceFindString(instance, id, &text, &length)) {
    // A missing string still leaves the buffer a valid empty one; its result of 0 is the same as
    // for an empty string.
    buffer[0] = '\0';
    return 0;
  }
  // One byte is kept for the NUL: a 10-character string in a buffer of 5 copies 4 and answers 4.
  // The size was checked to be positive, so the subtraction can't wrap.
  size_t copied = std::min(length, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text, copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

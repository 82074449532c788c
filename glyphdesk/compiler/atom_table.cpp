// The atom table: open addressing with double hashing, and a reverse map from atoms to entries.
#include "glyphdesk/compiler/atom_table.h"

#include <cstring>

#include "glyphdesk/compiler/memory.h"

namespace {

struct AtomEntry {
  MemArray<char> text;
  int length;
  uint32_t hash;
  Atom atom;
};

struct AtomTable {
  MemArray<AtomEntry*> slots;  // hash table; the entries are owned by `byAtom`
  size_t slotCount = 0;
  size_t entryCount = 0;
  MemArray<MemOwned<AtomEntry>> byAtom;  // index = atom
  size_t byAtomSize = 0;
  Atom lastAtom = 0;
};

AtomTable table;

size_t probeStart(uint32_t hash, size_t size) {
  return hash & (size - 1);
}
size_t probeStep(uint32_t hash, size_t size) {
  return (hash % (size - 3)) | 1;
}

bool matches(const AtomEntry& entry, const char* text, int length, uint32_t hash) {
  return entry.hash == hash && entry.length == length &&
         std::memcmp(entry.text.get(), text, static_cast<size_t>(length)) == 0;
}

// The slot holding the text, or the free slot where it belongs.
size_t findSlot(const char* text, int length, uint32_t hash) {
  size_t size = table.slotCount;
  size_t slot = probeStart(hash, size);
  size_t step = probeStep(hash, size);
  while (table.slots[slot] != nullptr && !matches(*table.slots[slot], text, length, hash)) {
    slot += step;
    if (slot >= size) slot -= size;
  }
  return slot;
}

bool growSlots(size_t newCount) {
  auto grown = memAllocArray<AtomEntry*>(newCount);
  if (!grown) return false;
  auto old = std::move(table.slots);
  size_t oldCount = table.slotCount;
  table.slots = std::move(grown);
  table.slotCount = newCount;
  for (size_t i = 0; i < oldCount; ++i) {
    AtomEntry* entry = old[i];
    if (entry != nullptr) {
      table.slots[findSlot(entry->text.get(), entry->length, entry->hash)] = entry;
    }
  }
  return true;
}

bool growReverseMap(size_t newSize) {
  // MemOwned is not trivially copyable, so the map is moved element by element.
  auto grown = std::unique_ptr<MemOwned<AtomEntry>[], MemFree>(
      static_cast<MemOwned<AtomEntry>*>(memAlloc(newSize * sizeof(MemOwned<AtomEntry>))));
  if (!grown) return false;
  for (size_t i = 0; i < newSize; ++i) new (&grown[i]) MemOwned<AtomEntry>();
  for (size_t i = 0; i < table.byAtomSize; ++i) grown[i] = std::move(table.byAtom[i]);
  for (size_t i = 0; i < table.byAtomSize; ++i) table.byAtom[i].~MemOwned<AtomEntry>();
  table.byAtom.reset(grown.release());
  table.byAtomSize = newSize;
  return true;
}

}  // namespace

uint32_t atomHash(const char* text, int length) {
  int32_t h = 0;
  for (int i = 0; i < length; ++i) {
    h = static_cast<int32_t>(static_cast<uint32_t>(h) << 3) ^ static_cast<int8_t>(text[i]);
  }
  // |INT32_MIN| does not exist as a positive value: take the hash as unsigned.
  return h < 0 ? 0u - static_cast<uint32_t>(h) : static_cast<uint32_t>(h);
}

Atom atomMake(const char* text, int length, int create) {
  if (text == nullptr || length < 0) return 0;
  if (table.slotCount == 0 && !growSlots(1024)) return 0;
  uint32_t hash = atomHash(text, length);
  size_t slot = findSlot(text, length, hash);
  if (table.slots[slot] != nullptr) return table.slots[slot]->atom;
  if (create == 0) return 0;
  if (table.entryCount >= table.slotCount / 2) {
    if (!growSlots(table.slotCount * 2)) return 0;
    slot = findSlot(text, length, hash);
  }
  auto entry = memNew<AtomEntry>();
  if (!entry) return 0;
  entry->text = memAllocArray<char>(static_cast<size_t>(length) + 1);
  if (!entry->text) return 0;
  std::memcpy(entry->text.get(), text, static_cast<size_t>(length));
  entry->length = length;
  entry->hash = hash;
  Atom atom = table.lastAtom + 1;
  if (atom >= table.byAtomSize &&
      !growReverseMap(table.byAtomSize == 0 ? 1000 : table.byAtomSize * 2)) {
    return 0;
  }
  entry->atom = atom;
  table.lastAtom = atom;
  table.slots[slot] = entry.get();
  ++table.entryCount;
  table.byAtom[atom] = std::move(entry);
  return atom;
}

const char* atomName(Atom atom) {
  if (atom == 0 || atom > table.lastAtom || !table.byAtom[atom]) return nullptr;
  return table.byAtom[atom]->text.get();
}

void atomsFree() {
  for (size_t i = 0; i < table.byAtomSize; ++i) table.byAtom[i].~MemOwned<AtomEntry>();
  table.byAtom.reset();
  table = AtomTable{};
}

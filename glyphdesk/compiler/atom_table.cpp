// The atom table: open addressing with double hashing, and a reverse map from atoms to entries.
#include "glyphdesk/compiler/atom_table.h"

#include <cstring>

#include "glyphdesk/compiler/memory.h"

namespace {

// One block per entry: the record, then its text.
struct AtomEntry {
  char* text;  // follows the record in its block
  int length;
  uint32_t hash;
  Atom atom;
  size_t slot;  // where the hash table holds it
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

constexpr size_t firstSlotCount = 1024;
constexpr size_t firstReverseSize = 1000;

size_t probeStart(uint32_t hash, size_t size) {
  return hash & (size - 1);
}
size_t probeStep(uint32_t hash, size_t size) {
  return (hash % (size - 3)) | 1;
}

bool matches(const AtomEntry& entry, const char* text, int length, uint32_t hash) {
  return entry.hash == hash && entry.length == length &&
         std::memcmp(entry.text, text, static_cast<size_t>(length)) == 0;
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
      entry->slot = findSlot(entry->text, entry->length, entry->hash);
      table.slots[entry->slot] = entry;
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
  if (table.slotCount == 0 && !growSlots(firstSlotCount)) return 0;
  uint32_t hash = atomHash(text, length);
  size_t slot = findSlot(text, length, hash);
  if (table.slots[slot] != nullptr) return table.slots[slot]->atom;
  if (create == 0) return 0;
  if (table.entryCount >= table.slotCount / 2) {
    if (!growSlots(table.slotCount * 2)) return 0;
    slot = findSlot(text, length, hash);
  }
  void* block = memAlloc(sizeof(AtomEntry) + static_cast<size_t>(length) + 1);
  if (block == nullptr) return 0;
  MemOwned<AtomEntry> entry(new (block) AtomEntry{});
  entry->text = reinterpret_cast<char*>(entry.get() + 1);
  std::memcpy(entry->text, text, static_cast<size_t>(length));
  entry->text[length] = '\0';
  entry->length = length;
  entry->hash = hash;
  Atom atom = table.lastAtom + 1;
  if (atom >= table.byAtomSize &&
      !growReverseMap(table.byAtomSize == 0 ? firstReverseSize : table.byAtomSize * 2)) {
    return 0;
  }
  entry->atom = atom;
  entry->slot = slot;
  table.lastAtom = atom;
  table.slots[slot] = entry.get();
  ++table.entryCount;
  table.byAtom[atom] = std::move(entry);
  return atom;
}

const char* atomName(Atom atom) {
  if (atom == 0 || atom > table.lastAtom || !table.byAtom[atom]) return nullptr;
  return table.byAtom[atom]->text;
}

void atomsFree() {
  // Tables of the first size are kept for the next file (one per compiled or indexed font).
  bool keep = table.slotCount == firstSlotCount && table.byAtomSize == firstReverseSize;
  for (Atom atom = 1; keep && atom <= table.lastAtom; ++atom) {
    table.slots[table.byAtom[atom]->slot] = nullptr;
    table.byAtom[atom].reset();
  }
  if (keep) {
    table.entryCount = 0;
    table.lastAtom = 0;
    return;
  }
  for (size_t i = 0; i < table.byAtomSize; ++i) table.byAtom[i].~MemOwned<AtomEntry>();
  table.byAtom.reset();
  table = AtomTable{};
}

// The atom table of a run: probing, growth, the reverse map and the entry chunks.
#include <algorithm>
#include <cstring>

#include "compiler/core/core.h"

struct AtomEntry {
  const char* text;  // follows the record in its chunk
  int length;
  uint32_t hash;
  Atom atom;
  size_t slot;  // where the hash table holds it
};

namespace {

constexpr size_t firstSlotCount = 1024;
constexpr size_t firstReverseSize = 1000;
constexpr size_t chunkSize = 16384;

void* takeFromChunks(RunContext& run, AtomChunks& chunks, size_t size) {
  size = (size + alignof(AtomEntry) - 1) & ~(alignof(AtomEntry) - 1);
  if (chunks.chunks.empty() || chunks.lastSize - chunks.used < size) {
    size_t grown = std::max(chunkSize, size);
    auto chunk = memAllocArrayUninit<char>(run, grown);
    if (!chunk) return nullptr;
    chunks.chunks.push_back(std::move(chunk));
    chunks.lastSize = grown;
    chunks.used = 0;
  }
  void* block = chunks.chunks.back().get() + chunks.used;
  chunks.used += size;
  return block;
}

// Keeps the first chunk for the next file.
void clearChunks(AtomChunks& chunks) {
  if (chunks.chunks.size() > 1) chunks.chunks.resize(1);
  chunks.lastSize = chunks.chunks.empty() ? 0 : chunkSize;
  chunks.used = 0;
}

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
inline size_t findSlot(const AtomTable& table, const char* text, int length, uint32_t hash) {
  size_t size = table.slotCount;
  size_t slot = probeStart(hash, size);
  size_t step = probeStep(hash, size);
  while (table.slots[slot] != nullptr && !matches(*table.slots[slot], text, length, hash)) {
    slot += step;
    if (slot >= size) slot -= size;
  }
  return slot;
}

bool growSlots(RunContext& run, size_t newCount) {
  AtomTable& table = run.atoms;
  auto grown = memAllocArray<AtomEntry*>(run, newCount);
  if (!grown) return false;
  table.slots = std::move(grown);
  table.slotCount = newCount;
  for (Atom atom = 1; atom <= table.lastAtom; ++atom) {
    AtomEntry* entry = table.byAtom[atom];
    entry->slot = findSlot(table, entry->text, entry->length, entry->hash);
    table.slots[entry->slot] = entry;
  }
  return true;
}

bool growReverseMap(RunContext& run) {
  AtomTable& table = run.atoms;
  size_t newSize = table.byAtomSize == 0 ? firstReverseSize : table.byAtomSize * 2;
  if (!table.byAtom) {
    table.byAtom = memAllocArray<AtomEntry*>(run, newSize);
    if (!table.byAtom) return false;
  } else if (!memResizeArray(run, table.byAtom, newSize)) {
    return false;
  }
  table.byAtomSize = newSize;
  return true;
}

AtomEntry* newEntry(RunContext& run, const char* text, int length, uint32_t hash) {
  void* block =
      takeFromChunks(run, run.atoms.entries, sizeof(AtomEntry) + static_cast<size_t>(length) + 1);
  if (block == nullptr) return nullptr;
  auto* entry = new (block) AtomEntry{};
  char* copy = reinterpret_cast<char*>(entry + 1);
  std::memcpy(copy, text, static_cast<size_t>(length));
  copy[length] = '\0';
  entry->text = copy;
  entry->length = length;
  entry->hash = hash;
  return entry;
}

// A byte taken as signed, widened to 32 bits.
uint32_t signedByte(char c) {
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
}

}  // namespace

uint32_t atomHash(const char* text, int length) {
  // Each byte is shifted left by 3 for every byte after it: a byte with eleven or more after it
  // is shifted out of the 32 bits, so only the last eleven bytes count. Two bytes a step:
  // ((h << 3) ^ a) << 3 ^ b is (h << 6) ^ (a << 3) ^ b.
  constexpr int countedBytes = 11;
  int i = std::max(0, length - countedBytes);
  uint32_t h = 0;
  if ((length - i) % 2 != 0) h = signedByte(text[i++]);
  for (; i < length; i += 2) h = (h << 6) ^ (signedByte(text[i]) << 3) ^ signedByte(text[i + 1]);
  // |INT32_MIN| does not exist as a positive value: take the hash as unsigned.
  return static_cast<int32_t>(h) < 0 ? 0u - h : h;
}

Atom atomMake(RunContext& run, const char* text, int length, int create) {
  AtomTable& table = run.atoms;
  if (text == nullptr || length < 0) return 0;
  if (table.slotCount == 0 && !growSlots(run, firstSlotCount)) return 0;
  uint32_t hash = atomHash(text, length);
  size_t slot = findSlot(table, text, length, hash);
  if (table.slots[slot] != nullptr) return table.slots[slot]->atom;
  if (create == 0) return 0;
  if (table.entryCount >= table.slotCount / 2) {
    if (!growSlots(run, table.slotCount * 2)) return 0;
    slot = findSlot(table, text, length, hash);
  }
  Atom atom = table.lastAtom + 1;
  if (atom >= table.byAtomSize && !growReverseMap(run)) return 0;
  AtomEntry* entry = newEntry(run, text, length, hash);
  if (entry == nullptr) return 0;
  entry->atom = atom;
  entry->slot = slot;
  table.slots[slot] = entry;
  table.byAtom[atom] = entry;
  table.lastAtom = atom;
  ++table.entryCount;
  return atom;
}

const char* atomName(const RunContext& run, Atom atom) {
  const AtomTable& table = run.atoms;
  if (atom == 0 || atom > table.lastAtom) return nullptr;
  return table.byAtom[atom]->text;
}

void atomsFree(RunContext& run) {
  AtomTable& table = run.atoms;
  // Tables of the first size are kept for the next file (one per compiled or indexed font).
  if (table.slotCount == firstSlotCount && table.byAtomSize == firstReverseSize) {
    for (Atom atom = 1; atom <= table.lastAtom; ++atom)
      table.slots[table.byAtom[atom]->slot] = nullptr;
    table.entryCount = 0;
    table.lastAtom = 0;
    clearChunks(table.entries);
    return;
  }
  table = AtomTable{};
}

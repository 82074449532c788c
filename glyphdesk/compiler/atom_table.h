// String interning for property names and values, one table per run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "glyphdesk/compiler/memory.h"

using Atom = uint32_t;

struct AtomEntry;

// Bump allocation of entries; everything is given back at once.
struct AtomChunks {
  std::vector<MemArray<char>> chunks;
  size_t used = 0;  // of the last chunk
  size_t lastSize = 0;
};

// Open addressing with double hashing, a reverse map from atoms to entries, and the entries with
// their texts in chunks that are emptied together.
struct AtomTable {
  MemArray<AtomEntry*> slots;  // hash table
  size_t slotCount = 0;
  size_t entryCount = 0;
  MemArray<AtomEntry*> byAtom;  // index = atom
  size_t byAtomSize = 0;
  Atom lastAtom = 0;
  AtomChunks entries;
};

// The atom of the first `length` bytes of `text`; 0 when absent and `create` is 0, or on failure.
Atom atomMake(RunContext& run, const char* text, int length, int create);
// The interned text of an atom, or null for 0 and atoms not yet made.
const char* atomName(const RunContext& run, Atom atom);
// Forgets every atom of the run; the next one made is 1 again.
void atomsFree(RunContext& run);

// Test hook: the hash of a text as the table computes it.
uint32_t atomHash(const char* text, int length);

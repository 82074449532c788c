// Process-wide string interning for property names and values.
#pragma once

#include <cstdint>

using Atom = uint32_t;

// The atom of the first `length` bytes of `text`; 0 when absent and `create` is 0, or on failure.
Atom atomMake(const char* text, int length, int create);
// The interned text of an atom, or null for 0 and atoms not yet made.
const char* atomName(Atom atom);
// Forgets every atom; the next one made is 1 again.
void atomsFree();

// Test hook: the hash of a text as the table computes it.
uint32_t atomHash(const char* text, int length);

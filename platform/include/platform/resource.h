// Module loading and resource lookup: resource bundles (resource-only shared objects) and the
// resource directory they carry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/resource_directory.h"
#include "platform/types.h"

// The ending of shared objects here ("qzres" + suffix + this names a language bundle).
inline constexpr char kModuleSuffix[] = ".so";

// ---- Module handles ----

// Loads a shared object. A name with a '/' (or '\\', read as '/') is a path; a bare name is
// looked for in the program's bundle directory only (beside the running executable, or the
// installed one: platform/module.h, installLayout). Loading the same file again answers the same
// handle and counts the reference. Null when the file is missing, cannot be loaded, or carries a
// malformed resource directory. A module without a directory loads (it just has no resources).
HMODULE LoadLibraryA(const char* name);
// Releases one reference; the module is unloaded with the last. 0 for an unknown handle.
BOOL FreeLibrary(HMODULE module);
// The exported function `name` of the module, or null.
FARPROC GetProcAddress(HMODULE module, const char* name);

// A module handle over a directory that lives in the program itself (its own pictures); never
// unloaded. Null when the directory is malformed.
HINSTANCE resourceOpenDirectory(const QzResourceDirectory* directory);

// ---- Lookups ----

// The bytes of resource (kind, id); false when the module has no such resource or the handle is
// null or unknown.
bool resourceFind(HINSTANCE instance, uint32_t kind, uint32_t id, const void** data, size_t* size);

// Calls `callback` with MAKEINTRESOURCE(id) for each resource of `kind` (MAKEINTRESOURCE of a
// ResourceKind) in the module, by increasing id, until it answers FALSE. FALSE when the module is
// unknown, has none of the kind, or the callback stopped.
typedef BOOL (*ENUMRESNAMEPROCA)(HMODULE module, const char* kind, char* name, std::intptr_t param);
BOOL EnumResourceNamesA(HMODULE module, const char* kind, ENUMRESNAMEPROCA callback,
                        std::intptr_t param);

// String `id`: true with its text (NUL-terminated, owned by the module) and its length, false
// when the module has none. An empty string is found, with length 0.
bool resourceFindString(HINSTANCE instance, uint32_t id, const char** text, size_t* length);

// Copies string `id` into `buffer`: at most size - 1 characters, always terminated; answers the
// number of characters copied. A missing string answers 0 with an empty buffer; a size of 0 or
// a null buffer writes nothing. Use resourceFindString to tell a missing string from an empty one.
int LoadStringA(HINSTANCE instance, unsigned id, char* buffer, int size);

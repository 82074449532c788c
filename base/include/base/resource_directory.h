// The compiled resource directory of a bundle: written by the resource compiler, read by the
// module loader.
#pragma once

#include <cstddef>
#include <cstdint>

// Resource kinds; the numbers follow the usual resource type numbers.
enum ResourceKind : uint32_t {
  resourceKindBitmap = 2,      // a paletted bitmap with its colour table
  resourceKindIcon = 3,        // one icon image
  resourceKindMenu = 4,        // a menu
  resourceKindDialog = 5,      // a dialog template in dialog units
  resourceKindString = 6,      // one string: 8-bit text, NUL after the last byte (not counted)
  resourceKindIconGroup = 14,  // the images of one icon id
  resourceKindVersion = 16     // the module's version record (id 1)
};

// One resource: its kind and id and its bytes (a little-endian layout per kind).
struct QzResourceEntry {
  uint32_t kind;
  uint32_t id;
  const void* data;
  size_t size;
};

inline constexpr uint32_t kQzResourceMagic = 0x44525A51;  // "QZRD"
inline constexpr uint32_t kQzResourceVersion = 1;

// The directory of a bundle: entries sorted by (kind, id), no two alike.
struct QzResourceDirectory {
  uint32_t magic;    // kQzResourceMagic
  uint32_t version;  // kQzResourceVersion
  size_t count;
  const QzResourceEntry* entries;
};

// The one entry point of a bundle.
#define QZ_RESOURCE_DIRECTORY_SYMBOL "qzResourceDirectory"
extern "C" {
typedef const QzResourceDirectory* (*QzResourceDirectoryFn)();
}

// Resource scripts: the parsed resources of one or more script files.
//
// A script is a list of blocks, one per resource kind:
//
//   strings {
//     1350 "Cannot compile %s: "
//     1351 "(line %d)"
//     16000 "Glyphdesk"  " - font compiler"   # adjacent texts are joined
//   }
//
// Ids are 1 to 65535. Dialogs, menus, bitmaps and icons take their own blocks with an id, e.g.
// `dialog 6300 { ... }` (dialog_script.cpp, menu_script.cpp, picture_script.cpp), the module's
// version record a `version { ... }` block (version_script.cpp); all are compiled to the
// layouts of platform/resource_formats.h in the same resource list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A problem found in an input file, at a line (0 when it concerns the whole file).
struct ScriptError {
  std::string file;
  int line = 0;
  std::string message;
};

// "file:line: message".
std::string scriptErrorText(const ScriptError& error);

// One compiled resource: for strings the 8-bit text, for the other kinds their bytes.
struct ResourceItem {
  uint32_t kind = 0;
  uint32_t id = 0;
  std::string data;
  std::string file;
  int line = 0;
};

struct ResourceScript {
  std::vector<ResourceItem> items;  // in the order written
};

// Parses `source` (the text of `file`) and appends its resources to `script`; false with
// `error` set at the first problem.
bool scriptParse(std::string_view source, const std::string& file, ResourceScript& script,
                 ScriptError& error);

inline constexpr uint32_t kResourceIdMax = 65535;

// Declarations of the dialogs, menus and pictures the programs load, with the controls and
// commands each must carry, and the check of compiled resources against them.
//
//   dialog 7050 { 7051 button  7054 static  2 button }   # control ids and their kinds
//   dialog 27000 {}                                       # built at run time: just the frame
//   menu 6325 { 1501 15301 15302 }                        # command ids
//   bitmap 6078 { 180 20 }                                # width and height
//   icon 55 { 32 16 }                                     # the image sizes it must have
//
// A control kind is static, button, listbox, combobox or a registered class name in quotes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/rc/resource_script.h"

struct DeclaredControl {
  uint32_t id = 0;
  std::string className;  // compared without regard to case
  int line = 0;
};

struct DeclaredResource {
  uint32_t kind = 0;
  uint32_t id = 0;
  std::vector<DeclaredControl> controls;  // dialogs
  std::vector<uint32_t> numbers;          // menus: commands; bitmaps: width, height; icons: sizes
  int line = 0;
};

struct ResourceDeclarations {
  std::string file;
  std::vector<DeclaredResource> resources;
};

// Parses a declaration file; false with `error` set at the first problem.
bool idDeclarationsParse(std::string_view text, const std::string& file,
                         ResourceDeclarations& declarations, ScriptError& error);

// The compiled bytes of resource (kind, id), or false when there is none.
using ResourceBytesLookup = std::function<bool(uint32_t kind, uint32_t id, std::string_view&)>;

// A lookup over the resources of a script.
ResourceBytesLookup scriptLookup(const ResourceScript& script);

// Every declared resource that exists carries what is declared; with `complete`, every declared
// resource exists. Answers every problem found, at the declaration's line.
std::vector<ScriptError> idDeclarationsCheck(const ResourceDeclarations& declarations,
                                             const ResourceBytesLookup& lookup, bool complete);

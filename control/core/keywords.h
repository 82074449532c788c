// The settings keywords: integer ids 1024-2047 and string ids 2048-3071 with names, sections
// and built-in defaults, and the lookups by id.
#pragma once

namespace qz {

constexpr int kFirstIntKeyword = 1024;
constexpr int kLastIntId = 2047;
constexpr int kFirstStringKeyword = 2048;
constexpr int kLastStringId = 3071;

// How an integer keyword's built-in default comes about.
enum class IntDefault {
  constant,         // value
  copyOf,           // the current value of keyword value (a Server Startup copy)
  screenHeightMm,   // physical screen height in millimetres
  screenWidthMm,    // physical screen width in millimetres
  asyncSelectMask,  // 32 on Windows 95, 64 elsewhere
  fixed,            // value, and no layer is consulted
};

// How a string keyword's built-in default comes about.
enum class StrDefault {
  constant,        // text
  programDirPlus,  // program directory + text
  usersDirPlus,    // users directory + text
  keymap,          // users directory + keymap file of the detected keyboard
  keymapOrEmpty,   // as keymap; an empty stored value also yields it
  copyOf,          // the current value of keyword copyOf (a Server Startup copy)
  helpFile,        // resolved at each read
  usersPath,       // not layered: the users directory itself
};

struct IntKeyword {
  int id;
  const char* name;
  bool startup;  // section "Server Startup" (else "Server")
  IntDefault kind;
  int value;
};

struct StringKeyword {
  int id;
  const char* name;
  bool startup;
  StrDefault kind;
  const char* text;
  int copyOf;
};

// The keyword of an id, or null for ids without one (or outside the ranges).
const IntKeyword* intKeyword(int id);
const StringKeyword* stringKeyword(int id);

// The keyword name of an id of either kind, or null.
const char* keywordName(int id);

// The section of an id: "Server Startup" for the startup copies, else "Server"; master-settings
// mode keeps everything in "Server".
const char* keywordSection(int id, bool masterMode);

// The whole tables in id order, for the full-range walks.
const IntKeyword* intKeywordsBegin();
const IntKeyword* intKeywordsEnd();
const StringKeyword* stringKeywordsBegin();
const StringKeyword* stringKeywordsEnd();

}  // namespace qz

// The keyboard's type and layout id: the X server's layout, or the locale's, by the table of
// layouts and their ids.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/keyboard.h"
#include "window/backend.h"

namespace {

// The id reported when the layout is unknown or has no row in the table.
constexpr DWORD kUnitedStates = 0x00000409;
constexpr int kEnhancedType = 4;
constexpr int kJapaneseType = 7;
constexpr int kFunctionKeys = 12;

struct LayoutId {
  const char* layout;   // the X layout name
  const char* variant;  // "" for the layout itself
  DWORD id;
};

// A row with an empty variant also serves as the fallback for variants of that layout not listed
// here.
const LayoutId kLayoutIds[] = {
    {"us", "", 0x00000409},          {"us", "dvorak", 0x00010409}, {"us", "intl", 0x00020409},
    {"us", "alt-intl", 0x00020409},  {"gb", "", 0x00000809},       {"de", "", 0x00000407},
    {"ch", "", 0x00000807},          {"ch", "fr", 0x0000100C},     {"at", "", 0x00000C07},
    {"fr", "", 0x0000040C},          {"be", "", 0x0000080C},       {"ca", "", 0x00001009},
    {"ca", "fr-legacy", 0x00000C0C}, {"es", "", 0x0000040A},       {"latam", "", 0x0000080A},
    {"it", "", 0x00000410},          {"nl", "", 0x00000413},       {"dk", "", 0x00000406},
    {"no", "", 0x00000414},          {"se", "", 0x0000041D},       {"fi", "", 0x0000040B},
    {"is", "", 0x0000040F},          {"pt", "", 0x00000816},       {"br", "", 0x00000416},
    {"gr", "", 0x00000408},          {"cz", "", 0x00000405},       {"sk", "", 0x0000041B},
    {"jp", "", 0x00000411},
};

// A locale's language and territory ("" any) and the layout its keyboards have; rows with a
// territory come before their language's row for any territory.
struct LocaleLayout {
  const char* language;
  const char* territory;
  const char* layout;
  const char* variant;
};

// The first matching row wins, so the order matters: de_CH reaches "ch", while de_LU passes the
// Swiss and Austrian rows and gets "de".
const LocaleLayout kLocaleLayouts[] = {
    {"de", "CH", "ch", ""},   {"de", "AT", "at", ""},  {"de", "", "de", ""},
    {"fr", "CH", "ch", "fr"}, {"fr", "CA", "ca", ""},  {"fr", "BE", "be", ""},
    {"fr", "", "fr", ""},     {"nl", "BE", "be", ""},  {"nl", "", "nl", ""},
    {"en", "GB", "gb", ""},   {"en", "IE", "gb", ""},  {"en", "", "us", ""},
    {"es", "ES", "es", ""},   {"es", "", "latam", ""}, {"pt", "BR", "br", ""},
    {"pt", "", "pt", ""},     {"it", "", "it", ""},    {"da", "", "dk", ""},
    {"nb", "", "no", ""},     {"nn", "", "no", ""},    {"no", "", "no", ""},
    {"sv", "", "se", ""},     {"fi", "", "fi", ""},    {"is", "", "is", ""},
    {"el", "", "gr", ""},     {"cs", "", "cz", ""},    {"sk", "", "sk", ""},
    {"ja", "", "jp", ""},
};

// The locale the environment names: LC_ALL, LC_CTYPE or LANG, the first one set.
const char* environmentLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    // A variable set to an empty string counts as unset, and the search goes on to the next name.
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

// The keyboard's layout and variant: the display's, else the locale's.
void currentLayout(std::string& layout, std::string& variant) {
  const platform::display::KeyboardLayout* display = platform::display::keyboardLayout();
  if (display != nullptr && display->first(&layout, &variant)) return;
  const char* fromLocale = "";
  const char* variantOfLocale = "";
  // The result can be ignored: when no row matches, both pointers keep their empty strings, and
  // the callers treat an empty layout as unknown.
  platform::keyboardLayoutOfLocale(environmentLocale(), &fromLocale, &variantOfLocale);
  layout = fromLocale;
  variant = variantOfLocale;
}

}  // namespace

// An exact variant match wins; otherwise the layout's own id is used, and 0 means the layout is
// not listed. "ca" with "fr-legacy" gives 0x0C0C, while "us" with an unlisted variant gives
// 0x0409. A null variant asks for the layout itself.
DWORD platform::keyboardLayoutId(const char* layout, const char* variant) {
  if (layout == nullptr) return 0;
  DWORD ofLayout = 0;
  for (const LayoutId& row : kLayoutIds) {
    if (std::strcmp(row.layout, layout) != 0) continue;
    if (variant != nullptr && std::strcmp(row.variant, variant) == 0) return row.id;
    if (row.variant[0] == '\0') ofLayout = row.id;
  }
  return ofLayout;
}

// Splits the locale name and looks up its row. For "de_CH.UTF-8" the language is "de" and the
// territory "CH", which gives layout "ch". A null locale is read as an empty name.
bool platform::keyboardLayoutOfLocale(const char* locale, const char** layout,
                                      const char** variant) {
  // language[_TERRITORY][.codeset][@modifier]
  std::string name = locale != nullptr ? locale : "";
  std::string language = name.substr(0, name.find_first_of("_.@"));
  std::string territory;
  size_t underscore = name.find('_');
  // The underscore must directly follow the language; one inside a codeset or modifier does not
  // start a territory. If no '.' or '@' follows, the count is very large and substr stops at the
  // end of the name.
  if (underscore != std::string::npos && underscore == language.size())
    territory = name.substr(underscore + 1, name.find_first_of(".@", underscore) - underscore - 1);
  // The table has lower-case languages and upper-case territories, so "DE_ch" finds the same row
  // as "de_CH".
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const LocaleLayout& row : kLocaleLayouts) {
    // An empty territory in the row accepts any territory, including none.
    if (language != row.language || (row.territory[0] != '\0' && territory != row.territory))
      continue;
    *layout = row.layout;
    *variant = row.variant;
    return true;
  }
  // The outputs are left untouched here, which currentLayout relies on.
  return false;
}

// Flag 0 asks for the keyboard type, 1 for the subtype and 2 for the number of function keys;
// other flags give 0. Only the type depends on the layout, with a value of its own for "jp".
int GetKeyboardType(int typeFlag) {
  std::string layout, variant;
  if (typeFlag == 0) {
    currentLayout(layout, variant);
    return layout == "jp" ? kJapaneseType : kEnhancedType;
  }
  if (typeFlag == 1) return 0;
  return typeFlag == 2 ? kFunctionKeys : 0;
}

// The caller's buffer must hold KL_NAMELENGTH characters: eight hexadecimal digits and the
// terminating zero. A German layout gives "00000407".
BOOL GetKeyboardLayoutNameA(char* name) {
  if (name == nullptr) return platform::failWith(ERROR_INVALID_PARAMETER);
  std::string layout, variant;
  currentLayout(layout, variant);
  DWORD id = platform::keyboardLayoutId(layout.c_str(), variant.c_str());
  // An id of 0 means no row was found, and the United States id is written in its place.
  std::snprintf(name, KL_NAMELENGTH, "%08X", id != 0 ? id : kUnitedStates);
  return TRUE;
}

// Menu blocks of resource scripts, compiled to the QzMenuHeader layout.
//
//   menu 6325 {
//     popup "&File" {
//       item 15301 "&Compile selected fonts" grayed
//       separator
//       item 15307 "E&xit"
//     }
//   }
//
// Item flags: grayed, disabled, checked. "&" marks the mnemonic, "&&" is a plain "&"; the
// mnemonics of one level and the command ids of the whole menu must differ.
#include <cctype>
#include <cstddef>
#include <map>

#include "base/resource_formats.h"
#include "tools/rc/record_writer.h"
#include "tools/rc/script_parser.h"

namespace {

// Turns a nested menu block into a flat run of records. parseMenu starts parseLevel at depth 0,
// which hands its entries to parseEntry, and a popup there calls parseLevel again for its own
// entries. Items are appended in the order they are met, with the number of direct children stored
// in a popup, so that a reader can rebuild the tree. Command ids are collected for the whole menu,
// while mnemonics are collected per level. menuBytes runs last, over the completed list.
constexpr int kMenuDepthMax = 8;
// Small enough for the 16-bit itemCount and childCount that menuBytes casts to.
constexpr size_t kMenuItemsMax = 4096;

struct MenuItemSource {
  uint16_t flags = 0;
  uint32_t id = 0;
  // Direct children only: a popup holding two items and a popup of five has 3, not 8.
  size_t childCount = 0;
  std::string text;
  int line = 0;
};

struct MenuSource {
  uint32_t id = 0;
  std::vector<MenuItemSource> items;  // pre-order
  // Command id to the line that first used it. All levels share the map, so a clash between two
  // popups is found as well.
  std::map<uint32_t, int> commandLines;
};

// The mnemonic character of `text` (lowercased), 0 for none; false for a lone '&' at the end.
bool mnemonicOf(const std::string& text, char& mnemonic) {
  mnemonic = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    // Nothing follows, so this '&' neither marks a character nor forms a pair. "Save &&" passes,
    // because its second '&' is skipped with the first.
    if (i + 1 == text.size()) return false;
    // The first mark wins and later ones are ignored: "&Cut &Now" gives 'c'. In "R&&&D" the pair
    // is plain and the third '&' gives 'd'. The cast to unsigned char is needed because tolower is
    // undefined for negative values other than EOF.
    if (text[i + 1] != '&' && mnemonic == 0)
      mnemonic = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    ++i;
  }
  return true;
}

// Takes flags in any order and stops at the first other token, so the flags of a popup stand
// between its text and its '{'.
bool parseItemFlags(Parser& p, MenuItemSource& item) {
  while (true) {
    if (p.isName("grayed"))
      item.flags |= kQzMenuGrayed;
    else if (p.isName("disabled"))
      item.flags |= kQzMenuDisabled;
    else if (p.isName("checked"))
      item.flags |= kQzMenuChecked;
    else
      return true;
    if (!p.advance()) return false;
  }
}

// `mnemonics` belongs to the level the item stands in, so a popup's own text competes with its
// siblings and not with its children.
bool parseItemText(Parser& p, MenuItemSource& item, std::map<char, int>& mnemonics) {
  if (!parseText(p, "the item text", 260, item.text)) return false;
  if (item.text.empty()) return p.fail(item.line, "a menu item needs a text");
  char mnemonic = 0;
  if (!mnemonicOf(item.text, mnemonic))
    return p.fail(item.line, "the text \"" + item.text + "\" ends with a lone '&' (write '&&')");
  if (mnemonic == 0) return true;
  // On a clash emplace keeps the existing entry, so it->second is the line of the first user.
  auto [it, added] = mnemonics.emplace(mnemonic, item.line);
  if (!added)
    return p.fail(item.line, std::string("mnemonic '") + mnemonic + "' of \"" + item.text +
                                 "\" is already used on line " + std::to_string(it->second));
  return true;
}

// Declared ahead because parseEntry and parseLevel call each other.
bool parseLevel(Parser& p, MenuSource& menu, int depth, const std::string& block, size_t& count);

// One item, separator or popup of a level.
bool parseEntry(Parser& p, MenuSource& menu, int depth, std::map<char, int>& mnemonics) {
  MenuItemSource item;
  item.line = p.token.line;
  if (p.isName("separator")) {
    item.flags = kQzMenuSeparator;
    menu.items.push_back(item);
    return p.advance();
  }
  bool popup = p.isName("popup");
  if (!popup && !p.isName("item"))
    return p.fail(p.token.line, "expected 'item', 'popup' or 'separator'");
  if (!p.advance()) return false;
  if (!popup) {
    // Popups skip this and keep id 0, which no command can have because the range starts at 1.
    if (!parseNumber(p, "a command id", 1, 65535, item.id)) return false;
    auto [it, added] = menu.commandLines.emplace(item.id, item.line);
    if (!added)
      return p.fail(item.line, "command " + std::to_string(item.id) +
                                   " is already in the menu on line " + std::to_string(it->second));
  }
  if (!parseItemText(p, item, mnemonics) || !parseItemFlags(p, item)) return false;
  if (!popup) {
    menu.items.push_back(item);
    return true;
  }
  // The top level is depth 0, so a popup at depth 6 may open level 7, while one at depth 7 is
  // refused. This also bounds the recursion.
  if (depth + 1 >= kMenuDepthMax)
    return p.fail(item.line, "popups nest deeper than " + std::to_string(kMenuDepthMax));
  item.flags |= kQzMenuPopup;
  // The popup takes its place before its children are parsed, which is what makes the list
  // pre-order.
  size_t at = menu.items.size();
  menu.items.push_back(item);
  std::string block = "popup \"" + item.text + "\"";
  if (!p.expectPunct('{', "after the popup's text")) return false;
  size_t children = 0;  // counted apart: parsing the level grows (and moves) the items
  if (!parseLevel(p, menu, depth + 1, block, children)) return false;
  if (children == 0) return p.fail(item.line, block + " has no items");
  // The list holds a copy of `item`, so the count has to be written to the stored entry.
  menu.items[at].childCount = children;
  return true;
}

// The entries of a level up to its '}'; `count` is the number of direct entries.
bool parseLevel(Parser& p, MenuSource& menu, int depth, const std::string& block, size_t& count) {
  std::map<char, int> mnemonics;
  count = 0;
  for (bool ended = false;;) {
    if (!p.blockEnds(ended, block)) return false;
    if (ended) return true;
    if (!parseEntry(p, menu, depth, mnemonics)) return false;
    // Measures the whole list, not this level, so nested entries count towards the limit.
    if (menu.items.size() > kMenuItemsMax)
      return p.fail(p.token.line,
                    "a menu holds at most " + std::to_string(kMenuItemsMax) + " items");
    ++count;
  }
}

// The example menu with one popup of two items and a separator gives four records after the
// header: the popup with childCount 3, then its three entries with 0.
std::string menuBytes(const MenuSource& menu) {
  RecordWriter writer;
  QzMenuHeader header{};
  header.magic = kQzMenuMagic;
  header.itemCount = static_cast<uint16_t>(menu.items.size());
  writer.add(header);
  for (const MenuItemSource& item : menu.items) {
    QzMenuItem record{};
    record.flags = item.flags;
    record.id = static_cast<uint16_t>(item.id);
    record.childCount = static_cast<uint16_t>(item.childCount);
    size_t at = writer.add(record);
    writer.text(at + offsetof(QzMenuItem, text), item.text);
  }
  return writer.finish();
}

}  // namespace

bool parseMenu(Parser& p) {
  MenuSource menu;
  int line = p.token.line;
  if (!p.advance() || !parseId(p, menu.id) || !p.expectPunct('{', "after the menu id"))
    return false;
  std::string block = "menu " + std::to_string(menu.id);
  size_t count = 0;
  if (!parseLevel(p, menu, 0, block, count)) return false;
  // Counts top-level entries; parseEntry makes the same test for popups.
  if (count == 0) return p.fail(line, block + " has no items");
  p.script.items.push_back({resourceKindMenu, menu.id, menuBytes(menu), p.file, line});
  return true;
}

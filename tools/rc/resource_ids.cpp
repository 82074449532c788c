// Declarations of the dialogs, menus and pictures the programs load, and the check of compiled
// resources against them.
#include "tools/rc/resource_ids.h"

#include <strings.h>

#include <set>

#include "base/resource_formats.h"
#include "tools/rc/script_parser.h"

namespace {

// Reads the declaration file into a ResourceDeclarations, then compares compiled resources with
// it. idDeclarationsParse drives the same Parser that resource scripts use, one declaration at a
// time, and stops at the first error. idDeclarationsCheck instead goes through all declarations
// and collects problems, fetching bytes through a lookup and passing them to the check function
// for that kind. The checks look for what is declared and do not object to extra controls,
// commands or icon sizes. Parsing must come first, since the checks depend on rules it enforces,
// such as a bitmap having two numbers.
struct KindName {
  const char* keyword;
  uint32_t kind;
};

// Kind 0 means "no keyword matched" in parseDeclaredResource, so no entry here may have a kind of
// 0. A new kind also needs a case in kindName and a branch in idDeclarationsCheck, because both
// treat whatever is left over as an icon.
const KindName kKinds[] = {{"dialog", resourceKindDialog},
                           {"menu", resourceKindMenu},
                           {"bitmap", resourceKindBitmap},
                           {"icon", resourceKindIconGroup}};

// Matched by position with kControlClassNames: the keyword at index 2, listbox, gives "ListBox".
// Both arrays must keep the same order and length.
const KindName kControlKinds[] = {{"static", 0}, {"button", 0}, {"listbox", 0}, {"combobox", 0}};
const char* const kControlClassNames[] = {"Static", "Button", "ListBox", "ComboBox"};

// Reads one `id kind` pair. `7051 button` gives id 7051 with class "Button", while a quoted class
// name is stored as written.
bool parseDeclaredControl(Parser& p, DeclaredResource& resource) {
  DeclaredControl control;
  // Taken before parseNumber moves on, so that later problems point at the line of the id.
  control.line = p.token.line;
  if (!parseNumber(p, "a control id", 1, 65535, control.id)) return false;
  if (p.token.kind == TokenKind::text) {
    control.className = p.token.value;
  } else {
    for (size_t i = 0; i < std::size(kControlKinds); ++i)
      if (p.isName(kControlKinds[i].keyword)) control.className = kControlClassNames[i];
    if (control.className.empty())
      return p.fail(p.token.line, "expected the kind of control " + std::to_string(control.id) +
                                      " (static, button, listbox, combobox or a class name)");
  }
  resource.controls.push_back(std::move(control));
  return p.advance();
}

// Reads `kind id { ... }` and appends the result only once the whole block has been accepted.
bool parseDeclaredResource(Parser& p, ResourceDeclarations& declarations) {
  DeclaredResource resource;
  resource.line = p.token.line;
  for (const KindName& kind : kKinds)
    if (p.isName(kind.keyword)) resource.kind = kind.kind;
  // No entry of kKinds matched the current token, so `kind` still has its initial 0.
  if (resource.kind == 0) return p.fail(p.token.line, "expected dialog, menu, bitmap or icon");
  if (!p.advance() || !parseId(p, resource.id) || !p.expectPunct('{', "after the id")) return false;
  for (bool ended = false;;) {
    if (!p.blockEnds(ended, "the declaration")) return false;
    if (ended) break;
    // Dialog entries are id and kind pairs; the other kinds hold plain numbers, whose meaning
    // depends on the kind.
    if (resource.kind == resourceKindDialog) {
      if (!parseDeclaredControl(p, resource)) return false;
      continue;
    }
    uint32_t number = 0;
    if (!parseNumber(p, "a number", 1, 65535, number)) return false;
    resource.numbers.push_back(number);
  }
  // checkBitmap reads numbers[0] and numbers[1] without looking at the size, so this test must
  // stay. The other kinds may have an empty block.
  if (resource.kind == resourceKindBitmap && resource.numbers.size() != 2)
    return p.fail(resource.line, "a bitmap is declared with its width and height");
  declarations.resources.push_back(std::move(resource));
  return true;
}

const char* kindName(uint32_t kind) {
  switch (kind) {
    case resourceKindDialog:
      return "dialog";
    case resourceKindMenu:
      return "menu";
    case resourceKindBitmap:
      return "bitmap";
    // Declared kinds come from kKinds, so only the icon group reaches the default.
    default:
      return "icon";
  }
}

void checkDialog(const DeclaredResource& declared, std::string_view bytes, const std::string& name,
                 const std::string& file, std::vector<ScriptError>& problems) {
  DialogTemplateView dialog;
  // Reads the compiled bytes back, so what is checked is the encoded resource rather than the
  // script's wording.
  if (!resourceReadDialog(bytes.data(), bytes.size(), dialog)) {
    problems.push_back({file, declared.line, name + " cannot be read back"});
    return;
  }
  for (const DeclaredControl& control : declared.controls) {
    // The search does not stop at a match, so if several controls share an id, the last one is
    // compared.
    const DialogControlView* found = nullptr;
    for (const DialogControlView& candidate : dialog.controls)
      if (candidate.id == control.id) found = &candidate;
    std::string which = "control " + std::to_string(control.id);
    if (found == nullptr)
      problems.push_back(
          {file, control.line, name + " lacks " + which + " (" + control.className + ")"});
    else if (strcasecmp(found->className, control.className.c_str()) != 0)
      problems.push_back({file, control.line,
                          which + " of " + name + " is a " + found->className + "; it must be a " +
                              control.className});
  }
}

void checkMenu(const DeclaredResource& declared, std::string_view bytes, const std::string& name,
               const std::string& file, std::vector<ScriptError>& problems) {
  MenuView menu;
  if (!resourceReadMenu(bytes.data(), bytes.size(), menu)) {
    problems.push_back({file, declared.line, name + " cannot be read back"});
    return;
  }
  // Popups and separators are left out, so an id that appears only on one of those does not count
  // as a command.
  std::set<uint32_t> commands;
  for (const MenuItemView& item : menu.items)
    if ((item.flags & (kQzMenuPopup | kQzMenuSeparator)) == 0) commands.insert(item.id);
  for (uint32_t command : declared.numbers)
    if (commands.count(command) == 0)
      problems.push_back({file, declared.line, name + " lacks command " + std::to_string(command)});
}

void checkBitmap(const DeclaredResource& declared, std::string_view bytes, const std::string& name,
                 const std::string& file, std::vector<ScriptError>& problems) {
  BitmapView bitmap;
  if (!resourceReadBitmap(bytes.data(), bytes.size(), bitmap)) {
    // Stops at the unreadable case, since `bitmap` then has no dimensions worth comparing.
    problems.push_back({file, declared.line, name + " cannot be read back"});
  } else if (bitmap.width != declared.numbers[0] || bitmap.height != declared.numbers[1]) {
    problems.push_back({file, declared.line,
                        name + " is " + std::to_string(bitmap.width) + " by " +
                            std::to_string(bitmap.height) + " pixels; it must be " +
                            std::to_string(declared.numbers[0]) + " by " +
                            std::to_string(declared.numbers[1])});
  }
}

void checkIcon(const DeclaredResource& declared, std::string_view bytes, const std::string& name,
               const std::string& file, std::vector<ScriptError>& problems) {
  IconGroupView group;
  if (!resourceReadIconGroup(bytes.data(), bytes.size(), group)) {
    problems.push_back({file, declared.line, name + " cannot be read back"});
    return;
  }
  for (uint32_t size : declared.numbers) {
    bool found = false;
    // Only the width is compared: a declared 32 is met by any image 32 pixels wide.
    for (const IconGroupEntryView& image : group.images) found |= image.width == size;
    if (!found)
      problems.push_back(
          {file, declared.line, name + " lacks its " + std::to_string(size) + "-pixel image"});
  }
}

}  // namespace

bool idDeclarationsParse(std::string_view text, const std::string& file,
                         ResourceDeclarations& declarations, ScriptError& error) {
  // Parser needs a script to refer to, but declarations are stored in `declarations`, so this one
  // merely fills the place.
  ResourceScript unused;
  Parser p{ScriptLexer(text), file, unused, error, {}};
  declarations.file = file;
  // Loads the first token; the parse functions expect the current token to be the first one of
  // their construct.
  if (!p.advance()) return false;
  while (p.token.kind != TokenKind::end) {
    if (!parseDeclaredResource(p, declarations)) return false;
    const DeclaredResource& added = declarations.resources.back();
    // Compares the newest entry with those before it; `i + 1` keeps it from matching itself. Kind
    // and id must both agree, so dialog 55 and icon 55 can stand together, but a second dialog 55
    // is an error.
    for (size_t i = 0; i + 1 < declarations.resources.size(); ++i) {
      const DeclaredResource& other = declarations.resources[i];
      if (other.kind == added.kind && other.id == added.id)
        return p.fail(added.line, std::string(kindName(added.kind)) + " " +
                                      std::to_string(added.id) + " is already declared on line " +
                                      std::to_string(other.line));
    }
  }
  return true;
}

// The returned function holds a reference to `script`, and the bytes it answers are a view into an
// item's data. The script must therefore outlive both, and its items must not change meanwhile. If
// two items share kind and id, the first is found.
ResourceBytesLookup scriptLookup(const ResourceScript& script) {
  return [&script](uint32_t kind, uint32_t id, std::string_view& bytes) {
    for (const ResourceItem& item : script.items) {
      if (item.kind == kind && item.id == id) {
        bytes = item.data;
        return true;
      }
    }
    return false;
  };
}

std::vector<ScriptError> idDeclarationsCheck(const ResourceDeclarations& declarations,
                                             const ResourceBytesLookup& lookup, bool complete) {
  std::vector<ScriptError> problems;
  for (const DeclaredResource& declared : declarations.resources) {
    std::string name = std::string(kindName(declared.kind)) + " " + std::to_string(declared.id);
    std::string_view bytes;
    if (!lookup(declared.kind, declared.id, bytes)) {
      // An absent resource is a problem only with `complete`. Either way there are no bytes to
      // check, so the loop moves on.
      if (complete)
        problems.push_back(
            {declarations.file, declared.line, name + " is declared but no script defines it"});
      continue;
    }
    // The four functions share one signature, so the choice yields a plain function pointer.
    auto check = declared.kind == resourceKindDialog   ? checkDialog
                 : declared.kind == resourceKindMenu   ? checkMenu
                 : declared.kind == resourceKindBitmap ? checkBitmap
                                                       : checkIcon;
    check(declared, bytes, name, declarations.file, problems);
  }
  return problems;
}

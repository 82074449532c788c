// Dialog template blocks of resource scripts, compiled to the QzDialogHeader layout.
//
//   dialog 7050 {
//     caption "Font preview"
//     style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
//     at 0 0  size 220 200          # dialog units
//     font 8 "DejaVu Sans"
//     control button 2 "Close" at 160 180 size 50 14 style WS_VISIBLE | WS_TABSTOP
//   }
//
// Every control is a child (WS_CHILD is implied); all other style bits are written out.
#include <cstddef>
#include <set>

#include "base/resource_formats.h"
#include "tools/rc/record_writer.h"
#include "tools/rc/script_parser.h"
#include "tools/rc/style_names.h"

namespace {

// Reads a dialog block from the parser's token stream and appends it to the script as one packed
// resource. parseDialog sends the entries of the block through parseDialogField into a
// DialogSource, where a control line adds a ControlSource. Once the block has closed, dialogCheck
// tests the values as a whole, because a control may be written before the size it must fit in.
// dialogBytes then builds the fixed records and relies on the ranges enforced while parsing for
// its narrowing casts of positions and sizes. Helpers return false on failure and their callers
// pass it straight up.
constexpr uint32_t kWsChild = 0x40000000;
// Set by dialogBytes when a font was read, so a script need not write the bit itself.
constexpr uint32_t kDsSetFont = 0x0040;
// Equal to 65535, the value IDC_STATIC stands for; dialogCheck lets several controls share it.
constexpr uint32_t kUnaddressedId = 0xFFFF;

// Ties a script keyword to the window class written to the record and to the style family whose
// names the control accepts besides the general window styles.
struct ControlClass {
  const char* keyword;
  const char* className;
  StyleFamily family;
};

const ControlClass kControlClasses[] = {
    {"static", "Static", StyleFamily::statics},
    {"button", "Button", StyleFamily::button},
    {"listbox", "ListBox", StyleFamily::listBox},
    {"combobox", "ComboBox", StyleFamily::comboBox},
};

struct ControlSource {
  // The style starts with the child bit and parseControl only ORs into it, so a control without a
  // style still carries it.
  uint32_t style = kWsChild, exStyle = 0, id = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  // `kind` serves error messages alone: "a button control" for a keyword, the bare class name for
  // a quoted class.
  std::string className, text, kind;
  // Stays at window for a quoted class, which leaves such a control the general window style names
  // and plain numbers.
  StyleFamily family = StyleFamily::window;
  int line = 0;
};

struct DialogSource {
  // A pointSize of 0 means that no font was given, since the parser accepts 1 to 72.
  uint32_t id = 0, style = 0, exStyle = 0, menuId = 0, pointSize = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  // Record that the field was given, which the values cannot tell: `style 0` and `size 0 0` are
  // both accepted.
  bool styled = false, sized = false;
  std::string caption, fontFace, className;
  std::vector<ControlSource> controls;
  int line = 0;
};

const char* familyName(StyleFamily family) {
  switch (family) {
    case StyleFamily::window:
      return "window";
    case StyleFamily::windowEx:
      return "extended";
    case StyleFamily::dialog:
      return "dialog";
    case StyleFamily::statics:
      return "static control";
    case StyleFamily::button:
      return "button";
    case StyleFamily::listBox:
      return "list box";
    case StyleFamily::comboBox:
      return "combo box";
  }
  return "";
}

// Style terms joined by '|': names of the families `a` or `b`, or numbers; `where` names the
// style in errors (e.g. "a list box").
bool parseStyle(Parser& p, StyleFamily a, StyleFamily b, const std::string& where,
                uint32_t& value) {
  // Clearing first means that a second `style` of a dialog replaces the first. parseControl
  // therefore parses into a separate variable and ORs the result.
  value = 0;
  while (true) {
    if (p.token.kind == TokenKind::number) {
      // Numbers carry no family, so they pass without the check that names get.
      value |= p.token.number;
    } else if (p.token.kind == TokenKind::name) {
      const StyleName* name = styleNameFind(p.token.value);
      if (name == nullptr)
        return p.fail(p.token.line, "unknown style name '" + p.token.value + "'");
      // The same bit can mean different things to different classes, so a name from another family
      // is refused, for example a list box style on a button.
      if (name->family != a && name->family != b)
        return p.fail(p.token.line, "style " + p.token.value + " (a " + familyName(name->family) +
                                        " style) does not apply to " + where);
      value |= name->value;
    } else {
      return p.fail(p.token.line, "expected a style name or number for " + where);
    }
    if (!p.advance()) return false;
    // A term without a '|' after it ends the list and leaves the next token current. After a '|'
    // the loop demands another term, so a trailing '|' is an error.
    if (!p.isPunct('|')) return true;
    if (!p.advance()) return false;
  }
}

// Entered on the word `at`, which advance() skips. The limits are those of int16_t, the type
// dialogBytes casts to.
bool parsePlace(Parser& p, int32_t& x, int32_t& y) {
  return p.advance() && parseSigned(p, "an x position", -32768, 32767, x) &&
         parseSigned(p, "a y position", -32768, 32767, y);
}

// Negative extents are refused, so a right or lower edge computed in dialogCheck cannot lie before
// the position.
bool parseSize(Parser& p, int32_t& cx, int32_t& cy) {
  return p.advance() && parseSigned(p, "a width", 0, 32767, cx) &&
         parseSigned(p, "a height", 0, 32767, cy);
}

// A number may equal a named id: 1 is the same as IDOK and 65535 the same as IDC_STATIC. The
// numeric case returns directly because parseNumber moves past its own token, while the names
// share the advance() at the end.
bool parseControlId(Parser& p, uint32_t& id) {
  if (p.isName("IDOK"))
    id = 1;
  else if (p.isName("IDCANCEL"))
    id = 2;
  else if (p.isName("IDC_STATIC"))
    id = kUnaddressedId;
  else if (p.token.kind == TokenKind::number)
    return parseNumber(p, "control id", 1, 65535, id);
  else
    return p.fail(p.token.line, "the control needs an id (a number, IDOK, IDCANCEL or IDC_STATIC)");
  return p.advance();
}

// A quoted "Button" gives the same class name as the keyword button but not its family, so button
// style names are refused for it.
bool parseControlClass(Parser& p, ControlSource& control) {
  if (p.token.kind == TokenKind::text) {
    if (p.token.value.empty() || p.token.value.size() > 255)
      return p.fail(p.token.line, "a class name has 1 to 255 characters");
    control.className = control.kind = p.token.value;
    return p.advance();
  }
  for (const ControlClass& known : kControlClasses) {
    if (p.isName(known.keyword)) {
      control.className = known.className;
      control.kind = std::string("a ") + known.keyword + " control";
      control.family = known.family;
      return p.advance();
    }
  }
  return p.fail(p.token.line,
                "expected a control kind (static, button, listbox, combobox or a class name "
                "in quotes)");
}

// `control KIND ID ["text"] at X Y size CX CY [style ...] [exstyle ...]`
bool parseControl(Parser& p, DialogSource& dialog) {
  ControlSource control;
  // Taken before advancing, since dialogCheck reports against it after the whole block has been
  // read.
  control.line = p.token.line;
  if (!p.advance() || !parseControlClass(p, control) || !parseControlId(p, control.id))
    return false;
  // The text is optional: parseText runs only if a text token is present, otherwise the text stays
  // empty.
  if (p.token.kind == TokenKind::text && !parseText(p, "the control text", 260, control.text))
    return false;
  if (!p.isName("at")) return p.fail(p.token.line, "expected 'at X Y' after the control");
  if (!parsePlace(p, control.x, control.y)) return false;
  if (!p.isName("size")) return p.fail(p.token.line, "expected 'size CX CY' after the position");
  if (!parseSize(p, control.cx, control.cy)) return false;
  // Both words may come repeatedly and in any order, and their bits accumulate: `style 1 style 2`
  // ends as 3 plus the child bit.
  while (p.isName("style") || p.isName("exstyle")) {
    bool ex = p.isName("exstyle");
    uint32_t bits = 0;
    if (!p.advance()) return false;
    if (ex ? !parseStyle(p, StyleFamily::windowEx, StyleFamily::windowEx, control.kind, bits)
           : !parseStyle(p, StyleFamily::window, control.family, control.kind, bits))
      return false;
    (ex ? control.exStyle : control.style) |= bits;
  }
  dialog.controls.push_back(std::move(control));
  return true;
}

// Entered on the keyword of the field; the chosen parser consumes the field to its last token, so
// the loop in parseDialog finds the next keyword or the '}'.
bool parseDialogField(Parser& p, DialogSource& dialog) {
  if (p.isName("control")) return parseControl(p, dialog);
  if (p.isName("at")) return parsePlace(p, dialog.x, dialog.y);
  // The assignment yields true, so it marks the size as given and lets the && go on to parse it.
  if (p.isName("size")) return (dialog.sized = true) && parseSize(p, dialog.cx, dialog.cy);
  if (p.isName("caption")) return p.advance() && parseText(p, "the caption", 260, dialog.caption);
  if (p.isName("class"))
    return p.advance() && parseText(p, "the class name", 255, dialog.className);
  if (p.isName("menu")) return p.advance() && parseId(p, dialog.menuId);
  if (p.isName("font"))
    return p.advance() && parseNumber(p, "a point size", 1, 72, dialog.pointSize) &&
           parseText(p, "the font face", 31, dialog.fontFace);
  if (p.isName("style"))
    return (dialog.styled = true) && p.advance() &&
           parseStyle(p, StyleFamily::window, StyleFamily::dialog, "a dialog", dialog.style);
  if (p.isName("exstyle"))
    return p.advance() &&
           parseStyle(p, StyleFamily::windowEx, StyleFamily::windowEx, "a dialog", dialog.exStyle);
  return p.fail(p.token.line,
                "expected a dialog field (caption, style, exstyle, at, size, font, "
                "menu, class or control)");
}

// The parser serves for reporting here. Errors use the stored lines, because the current token has
// already left the block.
bool dialogCheck(Parser& p, const DialogSource& dialog) {
  std::string name = "dialog " + std::to_string(dialog.id);
  if (!dialog.sized) return p.fail(dialog.line, name + " needs a size");
  if (!dialog.styled) return p.fail(dialog.line, name + " needs a style");
  std::set<uint32_t> ids;
  for (const ControlSource& control : dialog.controls) {
    std::string which = "control " + std::to_string(control.id) + " of " + name;
    if (control.id != kUnaddressedId && !ids.insert(control.id).second)
      return p.fail(control.line, which + " is defined twice");
    // Touching the edge is allowed: in a dialog of 220 by 200, a control at 160 180 of size 50 14
    // ends at 210 194 and passes, while a width of 61 would end at 221 and fail. The sums fit an
    // int32_t, as both terms are at most 32767.
    if (control.x < 0 || control.y < 0 || control.x + control.cx > dialog.cx ||
        control.y + control.cy > dialog.cy)
      return p.fail(control.line, which + " reaches outside the dialog's " +
                                      std::to_string(dialog.cx) + " by " +
                                      std::to_string(dialog.cy) + " units");
  }
  return true;
}

std::string dialogBytes(const DialogSource& dialog) {
  RecordWriter writer;
  QzDialogHeader header{};
  header.magic = kQzDialogMagic;
  header.style = dialog.style | (dialog.pointSize != 0 ? kDsSetFont : 0);
  header.exStyle = dialog.exStyle;
  header.x = static_cast<int16_t>(dialog.x);
  header.y = static_cast<int16_t>(dialog.y);
  header.cx = static_cast<int16_t>(dialog.cx);
  header.cy = static_cast<int16_t>(dialog.cy);
  header.menuId = static_cast<uint16_t>(dialog.menuId);
  header.pointSize = static_cast<uint16_t>(dialog.pointSize);
  // Fits 16 bits because parseDialog refuses more than 1000 controls before calling this.
  header.controlCount = static_cast<uint16_t>(dialog.controls.size());
  size_t at = writer.add(header);
  // add() answers where the record starts; adding a field's offset tells text() which field the
  // string belongs to.
  writer.text(at + offsetof(QzDialogHeader, caption), dialog.caption);
  writer.text(at + offsetof(QzDialogHeader, fontFace), dialog.fontFace);
  writer.text(at + offsetof(QzDialogHeader, className), dialog.className);
  for (const ControlSource& control : dialog.controls) {
    QzDialogControl record{};
    record.style = control.style;
    record.exStyle = control.exStyle;
    record.x = static_cast<int16_t>(control.x);
    record.y = static_cast<int16_t>(control.y);
    record.cx = static_cast<int16_t>(control.cx);
    record.cy = static_cast<int16_t>(control.cy);
    record.id = static_cast<uint16_t>(control.id);
    // From here `at` refers to this control's record, so both texts are written before the next
    // pass overwrites it.
    at = writer.add(record);
    writer.text(at + offsetof(QzDialogControl, className), control.className);
    writer.text(at + offsetof(QzDialogControl, text), control.text);
  }
  return writer.finish();
}

}  // namespace

// Entered on the word `dialog`. The item is added after the checks have passed, so a refused block
// leaves nothing in the script.
bool parseDialog(Parser& p) {
  DialogSource dialog;
  dialog.line = p.token.line;
  if (!p.advance() || !parseId(p, dialog.id) || !p.expectPunct('{', "after the dialog id"))
    return false;
  std::string block = "dialog " + std::to_string(dialog.id);
  for (bool ended = false;;) {
    // A false result is an error, while the closing '}' is told through `ended`, so the two are
    // tested apart.
    if (!p.blockEnds(ended, block)) return false;
    if (ended) break;
    if (!parseDialogField(p, dialog)) return false;
  }
  if (dialog.controls.size() > 1000)
    return p.fail(dialog.line, block + " has more than 1000 controls");
  if (!dialogCheck(p, dialog)) return false;
  p.script.items.push_back(
      {resourceKindDialog, dialog.id, dialogBytes(dialog), p.file, dialog.line});
  return true;
}

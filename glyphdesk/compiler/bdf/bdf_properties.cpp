// BDF reader: the property block, the special properties and the generated properties.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "bdf_scan.h"
#include "compiler/bdf/bdf.h"

namespace {

// Room the property arrays get before the first growth.
constexpr int32_t initialPropertyRoom = 32;
// Entries beyond the announced count: enough for every generated property.
constexpr int32_t generatedRoom = 6;

struct ParsedProperty {
  Atom name = 0;
  std::string_view nameText;  // the name's text, while the line is read
  int32_t value = 0;
  bool isString = false;
};

// Outcome of offering a property to the special-property rule.
enum class Offer { kept, consumed, rejected };

bool isIntegerToken(const char* token) {
  if (*token == '+' || *token == '-') ++token;
  for (; *token != '\0'; ++token) {
    if (*token < '0' || *token > '9') return false;
  }
  return true;
}

// The atom of a string value beginning at `text` (atom 0 when a quote is left open); false
// when the string cannot be interned.
bool stringValueAtom(RunContext& run, const char* text, Atom& atom) {
  atom = 0;
  while (*text == ' ' || *text == '\t') ++text;
  char value[bdfLineSize];
  int length = 0;
  if (*text == '"') {
    for (++text;; ++text) {
      if (bdfIsLineEnd(*text)) return true;
      if (*text == '"' && text[1] != '"') break;
      if (*text == '"') ++text;  // a doubled quote stands for one
      if (length < bdfLineSize - 1) value[length++] = *text;
    }
  } else {
    for (; !bdfIsLineEnd(*text) && std::strchr(" \t\r", *text) == nullptr; ++text) {
      if (length < bdfLineSize - 1) value[length++] = *text;
    }
  }
  atom = atomMake(run, value, length, 1);
  return atom != 0;
}

// The general parse of a property line: false (with detail 2859 when the name gives no atom) on
// failure.
bool parsePropertyGenerally(RunContext& run, const char* line, ParsedProperty& property) {
  BdfScanner scanner{line};
  scanner.skipSpace();
  const char* start = scanner.at;
  char name[bdfLineSize];
  char second[bdfLineSize];
  char third[bdfLineSize];
  size_t nameLength = scanner.token(name, sizeof name);
  size_t secondLength = nameLength > 0 ? scanner.token(second, sizeof second) : 0;
  size_t thirdLength = secondLength > 0 ? scanner.token(third, sizeof third) : 0;
  if (secondLength == 0) return false;
  property.isString = second[0] == '"';
  int64_t number = 0;
  if (!property.isString) {
    BdfScanner digits{second};
    if (thirdLength > 0 || !isIntegerToken(second)) return false;
    if (digits.integer(number) && (number < INT32_MIN || number > INT32_MAX)) return false;
  }
  property.name = atomMake(run, name, static_cast<int>(nameLength), 1);
  if (property.name == 0) return bdfFail(run, detailBdfPropertyName);
  property.nameText = std::string_view(atomName(run, property.name), nameLength);
  property.value = static_cast<int32_t>(number);
  if (!property.isString) return true;
  Atom value = 0;
  if (!stringValueAtom(run, start + nameLength + 1, value)) return false;
  property.value = static_cast<int32_t>(value);
  return true;
}

// A property line in the usual form: a name, blanks, and a quoted string without doubled quotes
// or a decimal integer of at most nine digits that ends the line.
struct UsualProperty {
  std::string_view name;
  std::string_view text;  // the string between the quotes
  int32_t number = 0;
  bool isString = false;
};

bool isNameChar(char c) {
  return static_cast<unsigned char>(c) > ' ';
}

// The fast path of the property lines: scans a line in the usual form; false for any other line,
// which the general parse then takes (and which it alone accepts or rejects).
bool scanUsualProperty(const char* line, UsualProperty& usual) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  const char* name = p;
  while (isNameChar(*p)) ++p;
  if (p == name || (*p != ' ' && *p != '\t')) return false;
  usual.name = std::string_view(name, static_cast<size_t>(p - name));
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '"') {
    const char* text = ++p;
    while (*p != '"' && !bdfIsLineEnd(*p)) ++p;
    if (*p != '"' || p[1] == '"') return false;  // an open quote or a doubled one
    usual.text = std::string_view(text, static_cast<size_t>(p - text));
    usual.isString = true;
    return true;
  }
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const char* digits = p;
  int32_t magnitude = 0;
  for (; bdfIsDigit(*p) && p - digits < 9; ++p) magnitude = magnitude * 10 + (*p - '0');
  if (p == digits || bdfIsDigit(*p)) return false;
  while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
  if (!bdfIsLineEnd(*p)) return false;
  usual.number = negative ? -magnitude : magnitude;
  usual.isString = false;
  return true;
}

// Interns a line scanned by the fast path as the general parse would.
bool internUsualProperty(RunContext& run, const UsualProperty& usual, ParsedProperty& property) {
  property.isString = usual.isString;
  property.name = atomMake(run, usual.name.data(), static_cast<int>(usual.name.size()), 1);
  if (property.name == 0) return bdfFail(run, detailBdfPropertyName);
  property.nameText = usual.name;
  property.value = usual.number;
  if (!usual.isString) return true;
  Atom value = atomMake(run, usual.text.data(), static_cast<int>(usual.text.size()), 1);
  property.value = static_cast<int32_t>(value);
  return value != 0;
}

// Parses one property line; false (with detail 2859 when the name gives no atom) on failure.
bool parseProperty(RunContext& run, const char* line, ParsedProperty& property) {
  UsualProperty usual;
  if (scanUsualProperty(line, usual)) return internUsualProperty(run, usual, property);
  return parsePropertyGenerally(run, line, property);
}

Offer setFontAscent(FontInfo& info, BdfState& state, const ParsedProperty& property) {
  if (property.isString) return Offer::consumed;
  if (!bdfFits16(property.value)) return Offer::rejected;
  info.fontAscent = static_cast<int16_t>(property.value);
  state.haveFontAscent = true;
  return Offer::consumed;
}

Offer setFontDescent(FontInfo& info, BdfState& state, const ParsedProperty& property) {
  if (property.isString) return Offer::consumed;
  if (!bdfFits16(property.value)) return Offer::rejected;
  info.fontDescent = static_cast<int16_t>(property.value);
  state.haveFontDescent = true;
  return Offer::consumed;
}

// A default character outside the 16-bit code space names no glyph and is ignored.
Offer setDefaultChar(FontInfo& info, BdfState& state, const ParsedProperty& property) {
  if (property.isString || property.value < 0 || property.value > UINT16_MAX) {
    return Offer::consumed;
  }
  info.defaultCh = static_cast<uint16_t>(property.value);
  state.haveDefaultCh = true;
  return Offer::consumed;
}

struct SpecialProperty {
  std::string_view name;
  Offer (*consume)(FontInfo& info, BdfState& state, const ParsedProperty& property);
  int32_t BdfState::*reference;
};

constexpr SpecialProperty specialProperties[] = {
    {"FONT_ASCENT", setFontAscent, nullptr},
    {"FONT_DESCENT", setFontDescent, nullptr},
    {"DEFAULT_CHAR", setDefaultChar, nullptr},
    {"POINT_SIZE", nullptr, &BdfState::pointSizeProp},
    {"RESOLUTION", nullptr, &BdfState::resolutionProp},
    {"X_HEIGHT", nullptr, &BdfState::xHeightProp},
    {"WEIGHT", nullptr, &BdfState::weightProp},
    {"QUAD_WIDTH", nullptr, &BdfState::quadWidthProp},
    {"FONT", nullptr, &BdfState::fontProp},
    {"RESOLUTION_X", nullptr, &BdfState::resolutionXProp},
    {"RESOLUTION_Y", nullptr, &BdfState::resolutionYProp},
};

// A bit for the length of each special name: most other names are ruled out by theirs.
constexpr uint64_t specialNameLengths = [] {
  uint64_t lengths = 0;
  for (const SpecialProperty& special : specialProperties)
    lengths |= uint64_t{1} << special.name.size();
  return lengths;
}();

Offer offerSpecial(FontInfo& info, BdfState& state, const ParsedProperty& property) {
  size_t length = property.nameText.size();
  if (length >= 64 || (specialNameLengths >> length & 1) == 0) return Offer::kept;
  for (const SpecialProperty& special : specialProperties) {
    if (property.nameText != special.name) continue;
    if (special.consume != nullptr) return special.consume(info, state, property);
    state.*special.reference = info.nProps;
    return Offer::kept;
  }
  return Offer::kept;
}

// Makes room for one more entry, growing the arrays up to `limit` entries.
bool reserveProperty(RunContext& run, FontInfo& info, BdfState& state, int32_t limit) {
  if (info.nProps < state.propCapacity) return true;
  if (state.propCapacity >= limit) return false;
  int32_t grown = std::min(limit, std::max(initialPropertyRoom, state.propCapacity * 2));
  size_t count = static_cast<size_t>(grown);
  if (!info.props) {
    info.props = memAllocArray<FontProp>(run, count);
    info.isStringProp = memAllocArray<uint8_t>(run, count);
    if (!info.props || !info.isStringProp) return false;
  } else if (!memResizeArray(run, info.props, count) ||
             !memResizeArray(run, info.isStringProp, count)) {
    return false;
  }
  state.propCapacity = grown;
  return true;
}

bool appendProperty(RunContext& run, FontInfo& info, BdfState& state, int32_t limit,
                    const ParsedProperty& prop) {
  if (!reserveProperty(run, info, state, limit)) return false;
  info.props[static_cast<size_t>(info.nProps)] = FontProp{prop.name, prop.value};
  info.isStringProp[static_cast<size_t>(info.nProps)] = prop.isString ? 1 : 0;
  return true;
}

// 1: generate with `value`, 0: not generated, -1: failed.
int pointSizeValue(RunContext&, const BdfState& state, int32_t& value) {
  value = static_cast<int32_t>(state.pointSize * 10);
  return 1;
}
int fontValue(RunContext& run, const BdfState& state, int32_t& value) {
  value = static_cast<int32_t>(
      atomMake(run, state.fontName, static_cast<int>(std::strlen(state.fontName)), 1));
  return value != 0 ? 1 : -1;
}
int unknownValue(RunContext&, const BdfState&, int32_t& value) {
  value = -1;
  return 1;
}
int resolutionValue(RunContext&, const BdfState& state, int32_t& value) {
  value = static_cast<int32_t>(state.resolutionX * 100 * 0.013837000138370002);
  return state.resolutionX == state.resolutionY ? 1 : 0;
}
int resolutionXValue(RunContext&, const BdfState& state, int32_t& value) {
  value = state.resolutionX;
  return 1;
}
int resolutionYValue(RunContext&, const BdfState& state, int32_t& value) {
  value = state.resolutionY;
  return 1;
}

struct GeneratedProperty {
  const char* name;
  int32_t BdfState::*reference;
  bool isString;
  int (*value)(RunContext& run, const BdfState& state, int32_t& value);
};

constexpr GeneratedProperty generatedProperties[] = {
    {"POINT_SIZE", &BdfState::pointSizeProp, false, pointSizeValue},
    {"FONT", &BdfState::fontProp, true, fontValue},
    {"WEIGHT", &BdfState::weightProp, false, unknownValue},
    {"RESOLUTION", &BdfState::resolutionProp, false, resolutionValue},
    {"RESOLUTION_X", &BdfState::resolutionXProp, false, resolutionXValue},
    {"RESOLUTION_Y", &BdfState::resolutionYProp, false, resolutionYValue},
    {"X_HEIGHT", &BdfState::xHeightProp, false, unknownValue},
    {"QUAD_WIDTH", &BdfState::quadWidthProp, false, unknownValue},
};

bool appendGenerated(RunContext& run, FontInfo& info, BdfState& state, int32_t limit) {
  for (const GeneratedProperty& generated : generatedProperties) {
    if (state.*generated.reference != bdfNoProperty) continue;
    ParsedProperty property;
    property.isString = generated.isString;
    int made = generated.value(run, state, property.value);
    if (made < 0) return false;
    if (made == 0) continue;
    property.name = atomMake(run, generated.name, static_cast<int>(std::strlen(generated.name)), 1);
    if (property.name == 0 || !appendProperty(run, info, state, limit, property)) return false;
    state.*generated.reference = info.nProps++;
  }
  return true;
}

// Reads the announced property lines; the current line is left in `line`.
bool readPropertyLines(RunContext& run, FontSource& source, FontInfo& info, BdfState& state,
                       int64_t count, int32_t limit, const char*& line) {
  for (int64_t i = 0; i < count; ++i) {
    line = bdfNextLine(run, source, state);
    if (line == nullptr || bdfIsPrefix(line, "ENDPROPERTIES")) {
      return bdfFailReason(run, reasonBdfFewProperties);
    }
    ParsedProperty property;
    if (!parseProperty(run, line, property)) {
      // A name that could not be interned has left its detail; any other line did not parse.
      return run.diagnostics.detail == detailNone ? bdfFailReason(run, reasonBdfProperty) : false;
    }
    Offer offer = offerSpecial(info, state, property);
    if (offer == Offer::rejected) return bdfFailReason(run, reasonBdfAscentRange);
    if (offer == Offer::consumed) continue;
    if (!appendProperty(run, info, state, limit, property)) return false;
    ++info.nProps;
  }
  line = bdfNextLine(run, source, state);
  if (line == nullptr || !bdfIsPrefix(line, "ENDPROPERTIES"))
    return bdfFail(run, detailBdfEndProperties);
  return (state.haveFontAscent && state.haveFontDescent) ||
         bdfFailReason(run, reasonBdfAscentMissing);
}

// A rejection after the count: a run of ENDPROPERTIES lines is consumed and the line counter
// then names the line before the last one read.
bool failProperties(RunContext& run, FontSource& source, BdfState& state, const char* line) {
  while (line != nullptr && bdfIsPrefix(line, "ENDPROPERTIES")) {
    line = bdfNextLine(run, source, state);
  }
  --run.diagnostics.line;
  return false;
}

}  // namespace

bool bdfReadProperties(RunContext& run, FontSource& source, FontRecord& record, BdfState& state) {
  const char* line = bdfNextLine(run, source, state);
  if (line == nullptr || !bdfIsPrefix(line, "STARTPROPERTIES")) {
    return bdfFail(run, detailBdfStartProperties);
  }
  int64_t count = 0;
  if (bdfScanIntegers(line, "STARTPROPERTIES", &count, 1) != 1 || count < 0 ||
      count > INT32_MAX - generatedRoom) {
    return bdfFail(run, detailBdfStartPropertiesCount);
  }
  FontInfo& info = record.info;
  int32_t limit = static_cast<int32_t>(count) + generatedRoom;
  info.nProps = 0;
  if (!reserveProperty(run, info, state, limit) ||
      !readPropertyLines(run, source, info, state, count, limit, line) ||
      !appendGenerated(run, info, state, limit)) {
    return failProperties(run, source, state, line);
  }
  return true;
}

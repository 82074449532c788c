// The version block of resource scripts, compiled to the QzVersionHeader layout as the
// module's version record (resource kQzVersionId of kind resourceKindVersion).
//
//   version {
//     fileversion 0 1 0 0            # major minor patch build, 0 to 65535 each
//     productversion 0 1 0 0         # optional: the file version
//     filetype dll                   # app (the default) or dll
//     value "ProductName" "Glyphdesk"
//     value "ProductVersion" "0.1.0"
//   }
//
// The values are in US English, code page 1252 (the texts' ISO 8859-1 is part of it); their
// names differ.
#include <cstddef>
#include <map>

#include "platform/resource_formats.h"
#include "tools/rc/record_writer.h"
#include "tools/rc/script_parser.h"

namespace {

constexpr uint16_t kEnglishUs = 0x0409;
constexpr uint16_t kCodePageWestern = 1252;
constexpr uint32_t kTypeProgram = 1;
constexpr uint32_t kTypeLibrary = 2;
// Also keeps the count within the 16-bit stringCount of the header.
constexpr size_t kValuesMax = 64;

struct VersionValue {
  std::string name;
  std::string text;
};

// Collects the fields of one block before anything is written, so they may come in any order. The
// values keep the order of the script, while valueLines maps each name to the line that gave it,
// for finding duplicates and reporting them.
struct VersionSource {
  uint32_t file[2] = {0, 0};
  uint32_t product[2] = {0, 0};
  bool hasFile = false;
  bool hasProduct = false;
  uint32_t type = kTypeProgram;
  std::vector<VersionValue> values;
  std::map<std::string, int> valueLines;
  int line = 0;
};

// Four 16-bit parts into two words: major << 16 | minor, patch << 16 | build.
bool parseVersionNumber(Parser& p, const char* what, uint32_t (&words)[2]) {
  uint32_t parts[4];
  // Steps over the keyword; each parseNumber call then has to leave the parser at the following
  // part.
  if (!p.advance()) return false;
  for (uint32_t& part : parts) {
    if (!parseNumber(p, what, 0, 65535, part)) return false;
  }
  // For example, 2 5 1 300 becomes 0x00020005 and 0x0001012C. The limit of 65535 keeps a part from
  // spilling into its neighbour.
  words[0] = parts[0] << 16 | parts[1];
  words[1] = parts[2] << 16 | parts[3];
  return true;
}

bool parseValue(Parser& p, VersionSource& version) {
  // Taken before advancing, since the token is replaced and the errors below should point at the
  // keyword.
  int line = p.token.line;
  VersionValue value;
  if (!p.advance() || !parseText(p, "the value's name", 64, value.name) ||
      !parseText(p, "the value's text", 260, value.text))
    return false;
  if (value.name.empty()) return p.fail(line, "a version value needs a name");
  // emplace leaves an existing entry alone, so on a duplicate the iterator leads to the line of
  // the first use. Names are compared exactly, including case.
  auto [it, added] = version.valueLines.emplace(value.name, line);
  if (!added)
    return p.fail(line, "value \"" + value.name + "\" is already given on line " +
                            std::to_string(it->second));
  if (version.values.size() == kValuesMax)
    return p.fail(line, "a version holds at most " + std::to_string(kValuesMax) + " values");
  version.values.push_back(std::move(value));
  return true;
}

bool parseVersionField(Parser& p, VersionSource& version) {
  // The assignment yields true, so && always goes on to parse the numbers. The flag records that
  // the field was given, which 0 0 0 0 could not be told from otherwise.
  if (p.isName("fileversion"))
    return (version.hasFile = true) && parseVersionNumber(p, "a file version part", version.file);
  if (p.isName("productversion"))
    return (version.hasProduct = true) &&
           parseVersionNumber(p, "a product version part", version.product);
  if (p.isName("value")) return parseValue(p, version);
  if (p.isName("filetype")) {
    if (!p.advance()) return false;
    if (!p.isName("app") && !p.isName("dll"))
      return p.fail(p.token.line, "the file type is app or dll");
    // Has to be read off the token before advance() replaces it.
    version.type = p.isName("app") ? kTypeProgram : kTypeLibrary;
    return p.advance();
  }
  return p.fail(p.token.line,
                "expected a version field (fileversion, productversion, filetype or value)");
}

// Lays out the header first and then one entry per value, in script order.
std::string versionBytes(const VersionSource& version) {
  RecordWriter writer;
  QzVersionHeader header{};
  header.magic = kQzVersionMagic;
  // The fallback is resolved here and not while parsing, so productversion may stand before or
  // after fileversion, or be left out.
  const uint32_t* product = version.hasProduct ? version.product : version.file;
  header.fileVersionMS = version.file[0];
  header.fileVersionLS = version.file[1];
  header.productVersionMS = product[0];
  header.productVersionLS = product[1];
  header.fileType = version.type;
  header.language = kEnglishUs;
  header.codePage = kCodePageWestern;
  header.stringCount = static_cast<uint16_t>(version.values.size());
  writer.add(header);
  for (const VersionValue& value : version.values) {
    // Each text is tied to its field by the position of the entry plus the field's offset within
    // it.
    size_t at = writer.add(QzVersionString{});
    writer.text(at + offsetof(QzVersionString, name), value.name);
    writer.text(at + offsetof(QzVersionString, value), value.text);
  }
  return writer.finish();
}

}  // namespace

bool parseVersion(Parser& p) {
  VersionSource version;
  version.line = p.token.line;
  if (!p.advance() || !p.expectPunct('{', "after 'version'")) return false;
  for (bool ended = false;;) {
    // A false result means an error, and a closed block is reported through ended. The '}' is
    // consumed by then, so the parser is left at the token after the block.
    if (!p.blockEnds(ended, "version")) return false;
    if (ended) break;
    if (!parseVersionField(p, version)) return false;
  }
  if (!version.hasFile) return p.fail(version.line, "the version needs a fileversion");
  // Reached only when the whole block has parsed, so a failed block adds no resource. The item
  // carries the line of the version keyword.
  p.script.items.push_back(
      {resourceKindVersion, kQzVersionId, versionBytes(version), p.file, version.line});
  return true;
}

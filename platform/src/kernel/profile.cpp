// Profile-string functions: reads without locks, writes as locked read-modify-write with atomic
// replacement of the file.
#include "platform/profile.h"

#include <cstring>
#include <unordered_set>

#include "profile_model.h"
#include "profile_parse.h"

namespace platform {
namespace {

// Serves INI string and integer reads, name listings and key writes on files or in-memory text. A
// reader loads the text once, records where each section's body lies and scans only the bodies
// whose name matches. An editor takes its lock first, then parses the file into a ProfileModel;
// writes change only that model until commit() replaces the file. Both kinds of source go through
// the same readString and readInt templates, so they agree on defaults, null names and truncation.
// The exported functions at the end build a fresh reader or editor per call, so nothing is cached
// between calls.
constexpr mode_t kSharedFileMode = 0644;

bool hasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// Only absolute paths name a profile file: a bare name has no directory to be found in.
bool usablePath(const char* fileName) {
  return fileName != nullptr && fileName[0] == '/';
}

// Agrees with parseLine on what counts as a header: leading blanks are allowed and a missing ']'
// does not matter.
bool sectionLine(std::string_view line) {
  size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == '[';
}

// Calls f(line, next) for each line from pos to end (without its "\n"), next being where the
// following line begins, while f answers true.
template <class F>
void forEachLineIn(std::string_view text, size_t pos, size_t end, F f) {
  while (pos < end) {
    size_t nl = text.find('\n', pos);
    // The search runs over the whole text, so a newline beyond end is clipped to end. Text that
    // finishes with "\n" yields no extra empty line, because pos then equals end.
    size_t stop = nl == std::string_view::npos || nl > end ? end : nl;
    size_t next = stop == end ? end : stop + 1;
    if (!f(text.substr(pos, stop - pos), next)) return;
    pos = next;
  }
}

// The common shape of a string read over any source with find and name listings.
template <class Source>
DWORD readString(const Source& src, const char* section, const char* key, const char* defaultValue,
                 char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  // A null section asks for the section names and a null key for the key names of one section; the
  // section test comes first, so key is ignored when section is null.
  if (section == nullptr) {
    std::vector<std::string> names = src.sectionNames();
    return ini::copyNameList(names.data(), names.size(), buffer, size);
  }
  if (key == nullptr) {
    std::vector<std::string> names = src.keyNames(section);
    return ini::copyNameList(names.data(), names.size(), buffer, size);
  }
  // A key that is present with an empty value yields the empty string, not the default; only a
  // missing key falls back, and a null default counts as "".
  std::optional<std::string_view> v = src.find(section, key);
  return ini::copyCut(v ? *v : std::string_view(defaultValue ? defaultValue : ""), buffer, size);
}

template <class Source>
int readInt(const Source& src, const char* section, const char* key, int defaultValue) {
  if (section == nullptr || key == nullptr) return defaultValue;
  std::optional<std::string_view> v = src.find(section, key);
  // Unlike readString, an empty value counts as missing here. A value without leading digits, such
  // as "abc", is still parsed and gives 0.
  if (!v || v->empty()) return defaultValue;
  return ini::parseDecimal(*v);
}

}  // namespace

// Each refused form would not read back as written: "a]b" would be parsed as section "a", and a
// line break would split the header in two.
bool profileSectionNameValid(std::string_view section) {
  return !section.empty() && !hasLineBreak(section) &&
         section.find(']') == std::string_view::npos && !ini::trim(section).empty();
}

// The first character is tested after trimming because parseLine trims too: " ;k" would read back
// as a comment and " [k" as a header. An '=' inside the key would move the split between key and
// value.
bool profileKeyNameValid(std::string_view key) {
  std::string_view t = ini::trim(key);
  return !t.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos &&
         t[0] != '[' && t[0] != ';';
}

bool profileValueValid(std::string_view value) {
  return !hasLineBreak(value);
}

namespace {

// One write into the model; false for refused names and values.
bool applyWrite(ProfileModel& model, const char* section, const char* key, const char* value) {
  // The section is checked before anything is touched, so a refused write leaves the model as it
  // was. A null key erases the whole section whatever value holds; a null value erases just the
  // key.
  if (section == nullptr || !profileSectionNameValid(section)) return false;
  if (key == nullptr) {
    model.eraseSection(section);
  } else if (!profileKeyNameValid(key)) {
    return false;
  } else if (value == nullptr) {
    model.eraseKey(section, ini::trim(key));
  } else if (!profileValueValid(value)) {
    return false;
  } else {
    // Key and value are trimmed as parseLine would trim them, so the model holds what a later read
    // of the file returns.
    model.set(section, ini::trim(key), ini::trim(value));
  }
  return true;
}

}  // namespace

ProfileReader::ProfileReader(const char* fileName) {
  if (usablePath(fileName)) exists_ = fileReadAll(fileName, text_) == ReadResult::ok;
  indexSections();
}

ProfileReader ProfileReader::fromText(std::string_view text) {
  ProfileReader reader;
  reader.text_ = std::string(text);
  reader.indexSections();
  return reader;
}

void ProfileReader::indexSections() {
  sections_.clear();
  std::string_view text(text_);
  forEachLineIn(text, 0, text.size(), [&](std::string_view raw, size_t next) {
    if (!sectionLine(raw)) return true;
    size_t at = static_cast<size_t>(raw.data() - text.data());
    // A section's body ends where the next header line starts. For "[a]\nk=1\n[b]\n" the first
    // span starts with bodyEnd 12, the text size, and is cut to 8 when "[b]" is met.
    if (!sections_.empty()) sections_.back().bodyEnd = at;
    std::string_view name = ini::parseLine(raw).name;
    // The name is kept as an offset and a length, not as a view, so spans stay right when the
    // reader and its string are moved or copied.
    sections_.push_back(SectionSpan{static_cast<size_t>(name.data() - text.data()), name.size(),
                                    next, text.size()});
    return true;
  });
}

// The first value of key in the sections named section, in file order.
std::optional<std::string_view> ProfileReader::find(std::string_view section,
                                                    std::string_view key) const {
  std::string_view text(text_);
  // Sections with the same name act as one: if the first lacks the key, the next is tried. Within
  // a body the scan stops at the first match. The returned view points into text_ and must not
  // outlive the reader.
  for (const SectionSpan& span : sections_) {
    if (!ini::equalNoCase(text.substr(span.nameOffset, span.nameLength), section)) continue;
    std::optional<std::string_view> found;
    forEachLineIn(text, span.bodyBegin, span.bodyEnd, [&](std::string_view raw, size_t) {
      ini::ParsedLine p = ini::parseLine(raw);
      if (p.kind == ini::LineKind::key && ini::equalNoCase(p.name, key)) found = p.value;
      return !found;
    });
    if (found) return found;
  }
  return std::nullopt;
}

DWORD ProfileReader::getString(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size) const {
  return readString(*this, section, key, defaultValue, buffer, size);
}

int ProfileReader::getInt(const char* section, const char* key, int defaultValue) const {
  return readInt(*this, section, key, defaultValue);
}

std::vector<std::string> ProfileReader::keyNames(std::string_view section) const {
  // Parses the whole text into a temporary model on each call, which merges same-named sections
  // and drops repeated keys just as the editor's listing does.
  return ProfileModel(text_).keyNames(section);
}

std::vector<std::string> ProfileReader::sectionNames() const {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  ini::forEachLine(text_, [&](std::string_view raw, std::string_view) {
    ini::ParsedLine p = ini::parseLine(raw);
    // Names differing only in ASCII case are listed once, in the spelling that comes first;
    // headers with an empty name are left out.
    if (p.kind == ini::LineKind::section && !p.name.empty() &&
        seen.insert(ini::lowered(p.name)).second)
      out.emplace_back(p.name);
  });
  return out;
}

ProfileEditor::ProfileEditor(const char* fileName, mode_t newMode, ModeRule rule)
    : path_(usablePath(fileName) ? fileName : ""), newMode_(newMode), rule_(rule), lock_(path_) {
  // Each early return leaves model_ null, which is the mark the other methods test. The file is
  // read only once the lock is held, so the later commit builds on text that no other holder of
  // the lock is changing.
  if (!usablePath(fileName) || !lock_.locked()) return;
  std::string text;
  ReadResult r = fileReadAll(path_, text, Links::refuse);
  if (r == ReadResult::failed) return;
  // Only a failed read stops the editor. Any other result still gets a model, so a write can
  // create the file, and existed_ tells the two cases apart.
  existed_ = r == ReadResult::ok;
  model_ = std::make_unique<ProfileModel>(text);
}

// Defined here because unique_ptr needs the complete ProfileModel type to delete it.
ProfileEditor::~ProfileEditor() = default;

// The view points into the model, so a later write() may change or invalidate it.
std::optional<std::string_view> ProfileEditor::find(std::string_view section,
                                                    std::string_view key) const {
  if (!model_) return std::nullopt;
  return model_->find(section, key);
}

DWORD ProfileEditor::getString(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size) const {
  return readString(*this, section, key, defaultValue, buffer, size);
}

int ProfileEditor::getInt(const char* section, const char* key, int defaultValue) const {
  return readInt(*this, section, key, defaultValue);
}

std::vector<std::string> ProfileEditor::keyNames(std::string_view section) const {
  if (!model_) return {};
  return model_->keyNames(section);
}

std::vector<std::string> ProfileEditor::sectionNames() const {
  if (!model_) return {};
  return model_->sectionNames();
}

bool ProfileEditor::write(const char* section, const char* key, const char* value) {
  if (!model_ || !applyWrite(*model_, section, key, value)) return false;
  // Set for every accepted write, even an erase that matched nothing, so commit() then still
  // rewrites the file.
  dirty_ = true;
  return true;
}

// Runs the same checks and edits as the editor, but on text in memory; out is assigned only on
// success.
bool profileApplyWrite(std::string_view text, const char* section, const char* key,
                       const char* value, std::string& out) {
  ProfileModel model(text);
  if (!applyWrite(model, section, key, value)) return false;
  out = model.text();
  return true;
}

bool ProfileEditor::commit() {
  if (!model_) return false;
  // With no accepted write pending, success is reported without touching the file, so a missing
  // one is not created.
  if (!dirty_) return true;
  if (!fileReplaceAtomic(path_, model_->text(), newMode_, rule_)) return false;
  // Cleared only after the replacement succeeded; after a failure the changes stay pending and
  // commit() can be called again.
  dirty_ = false;
  existed_ = true;
  return true;
}

BOOL profileWriteString(const char* section, const char* key, const char* value,
                        const char* fileName, mode_t newMode) {
  // Arguments are checked before the editor is built, so a refused call neither takes the lock nor
  // reads the file.
  if (section == nullptr || !profileSectionNameValid(section)) return FALSE;
  if (key != nullptr && !profileKeyNameValid(key)) return FALSE;
  if (key != nullptr && value != nullptr && !profileValueValid(value)) return FALSE;
  ProfileEditor editor(fileName, newMode);
  if (!editor.ok()) return FALSE;
  // Deleting from a file that is not there changes nothing and creates nothing.
  if ((key == nullptr || value == nullptr) && !editor.existed()) return TRUE;
  return editor.write(section, key, value) && editor.commit() ? TRUE : FALSE;
}

}  // namespace platform

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName) {
  platform::ProfileReader reader(fileName);
  return reader.getString(section, key, defaultValue, buffer, size);
}

UINT GetPrivateProfileIntA(const char* section, const char* key, INT defaultValue,
                           const char* fileName) {
  platform::ProfileReader reader(fileName);
  // A negative result wraps into the unsigned type: -1 is returned as 4294967295, and a cast back
  // to INT restores it.
  return static_cast<UINT>(reader.getInt(section, key, defaultValue));
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName) {
  return platform::profileWriteString(section, key, value, fileName, platform::kSharedFileMode);
}

// Editable INI model: sections with their lines, a key index per section, and serialisation.
#include "profile_model.h"

#include "profile_parse.h"

namespace platform {

// Splits INI text into lines that can be edited one by one and joined again. Lines before the
// first header go to a preamble; later ones go to the body of the latest section. Two indexes with
// lowered names serve lookups: section name to positions in sections_, and, per section, key to
// its first live body line. Erasing only marks entries as removed, so stored positions stay valid,
// and text() leaves the marked ones out.
ProfileModel::ProfileModel(std::string_view text) {
  // The first line end decides what new lines get: in "a\r\nb" the newline at 2 follows '\r',
  // giving "\r\n". Text without a newline keeps the default from the header.
  size_t firstNl = text.find('\n');
  if (firstNl != std::string_view::npos)
    eol_ = firstNl > 0 && text[firstNl - 1] == '\r' ? "\r\n" : "\n";
  ini::forEachLine(text, [&](std::string_view raw, std::string_view eol) {
    ini::ParsedLine p = ini::parseLine(raw);
    // The raw text and its own line end are stored beside the parsed parts, so untouched lines
    // come back byte for byte, even with mixed line ends.
    Line line{std::string(raw), std::string(eol), {}, {}, false, false};
    if (p.kind == ini::LineKind::section) {
      Section s;
      s.header = std::move(line);
      // The size before the push is the position the new section will take, so this must run
      // before push_back.
      sectionIndex_[ini::lowered(p.name)].push_back(sections_.size());
      sections_.push_back(std::move(s));
      return;
    }
    if (p.kind == ini::LineKind::key) {
      line.isKey = true;
      line.key = std::string(p.name);
      line.value = std::string(p.value);
    }
    // Key lines above the first header are kept for output but never indexed, so find() and
    // keyNames() do not see them.
    if (sections_.empty()) {
      preamble_.push_back(std::move(line));
      return;
    }
    Section& s = sections_.back();
    s.body.push_back(std::move(line));
    if (s.body.back().isKey) indexKey(s, s.body.size() - 1);
  });
}

void ProfileModel::indexKey(Section& s, size_t line) {
  // emplace leaves an existing entry alone, so the first of several equal keys wins when lines are
  // indexed in order.
  s.keys.emplace(ini::lowered(s.body[line].key), line);
}

const std::vector<size_t>* ProfileModel::sectionsNamed(std::string_view name) const {
  // The result points into sectionIndex_, so it must not be used after that entry is changed.
  // Listed sections may be marked removed; callers have to skip them.
  auto it = sectionIndex_.find(ini::lowered(name));
  return it == sectionIndex_.end() ? nullptr : &it->second;
}

std::optional<std::string_view> ProfileModel::find(std::string_view section,
                                                   std::string_view key) const {
  const std::vector<size_t>* list = sectionsNamed(section);
  if (list == nullptr) return std::nullopt;
  std::string k = ini::lowered(key);
  for (size_t i : *list) {
    const Section& s = sections_[i];
    if (s.removed) continue;
    auto it = s.keys.find(k);
    if (it != s.keys.end()) return std::string_view(s.body[it->second].value);
  }
  return std::nullopt;
}

std::vector<std::string> ProfileModel::keyNames(std::string_view section) const {
  std::vector<std::string> out;
  const std::vector<size_t>* list = sectionsNamed(section);
  if (list == nullptr) return out;
  std::unordered_map<std::string, bool> seen;
  for (size_t i : *list) {
    const Section& s = sections_[i];
    if (s.removed) continue;
    for (const Line& l : s.body) {
      if (l.isKey && !l.removed && seen.emplace(ini::lowered(l.key), true).second)
        out.push_back(l.key);
    }
  }
  return out;
}

std::vector<std::string> ProfileModel::sectionNames() const {
  std::vector<std::string> out;
  std::unordered_map<std::string, bool> seen;
  for (const Section& s : sections_) {
    std::string_view name = ini::parseLine(s.header.text).name;
    if (!s.removed && !name.empty() && seen.emplace(ini::lowered(name), true).second)
      out.emplace_back(name);
  }
  return out;
}

void ProfileModel::appendLine(Section& s, Line line) {
  size_t at = s.body.size();
  while (at > 0 && (s.body[at - 1].removed || ini::trim(s.body[at - 1].text).empty())) --at;
  s.body.insert(s.body.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  // Rebuilt from the live lines in order, which also indexes the new one.
  s.keys.clear();
  for (size_t i = 0; i < s.body.size(); ++i) {
    if (s.body[i].isKey && !s.body[i].removed) indexKey(s, i);
  }
}

void ProfileModel::set(std::string_view section, std::string_view key, std::string_view value) {
  Line line{std::string(key) + "=" + std::string(value),
            eol_,
            std::string(key),
            std::string(value),
            true,
            false};
  const std::vector<size_t>* list = sectionsNamed(section);
  if (list != nullptr) {
    std::string k = ini::lowered(key);
    for (size_t i : *list) {
      Section& s = sections_[i];
      if (s.removed) continue;
      auto it = s.keys.find(k);
      if (it == s.keys.end()) continue;
      Line& old = s.body[it->second];
      old.value = std::string(value);
      // Only the first match changes. It keeps its position, line end and key spelling, but not
      // the spacing around '=': "Name = x" set to y becomes "Name=y".
      old.text = old.key + "=" + old.value;
      return;
    }
    // No live section of this name has the key, so it goes into the first live one.
    for (size_t i : *list) {
      if (sections_[i].removed) continue;
      appendLine(sections_[i], std::move(line));
      return;
    }
  }
  // Reached when the name is unknown or all its sections were erased. An erased section is not
  // revived; a new one is added at the end.
  Section s;
  s.header = Line{"[" + std::string(section) + "]", eol_, {}, {}, false, false};
  s.body.push_back(std::move(line));
  indexKey(s, 0);
  sectionIndex_[ini::lowered(section)].push_back(sections_.size());
  sections_.push_back(std::move(s));
}

void ProfileModel::eraseKey(std::string_view section, std::string_view key) {
  const std::vector<size_t>* list = sectionsNamed(section);
  if (list == nullptr) return;
  std::string k = ini::lowered(key);
  for (size_t i : *list) {
    Section& s = sections_[i];
    // A missing index entry means the section has no live line for the key, so the scan is
    // skipped.
    if (s.keys.erase(k) == 0) continue;
    // Repeated keys are marked too; otherwise the next duplicate would show up as the value once
    // the first was gone.
    for (Line& l : s.body) {
      if (l.isKey && ini::equalNoCase(l.key, key)) l.removed = true;
    }
  }
}

void ProfileModel::eraseSection(std::string_view section) {
  const std::vector<size_t>* list = sectionsNamed(section);
  if (list == nullptr) return;
  for (size_t i : *list) {
    // The entry stays in sections_, because removing it would shift the positions held in
    // sectionIndex_.
    sections_[i].removed = true;
    sections_[i].keys.clear();
  }
}

std::string ProfileModel::text() const {
  // The lines to write are gathered first so the loop below knows which is last. After "j=2" is
  // added to text ending in "k=1" without a line end, "k=1" gets eol_ so the two do not run
  // together.
  std::vector<const Line*> lines;
  for (const Line& l : preamble_) lines.push_back(&l);
  for (const Section& s : sections_) {
    if (s.removed) continue;
    lines.push_back(&s.header);
    for (const Line& l : s.body) {
      if (!l.removed) lines.push_back(&l);
    }
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i]->text;
    // A line that lost its place at the end of the file gets a line end.
    out += lines[i]->eol.empty() && i + 1 < lines.size() ? eol_ : lines[i]->eol;
  }
  return out;
}

}  // namespace platform

// Fuzz target: INI text through the profile reader (values, integers, key and section listings
// cut to small buffers), checked against the editable model, and one write on a copy that must
// change exactly what it names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

namespace {

constexpr size_t kMaxSections = 16;
constexpr size_t kMaxKeys = 32;
constexpr DWORD kSizes[] = {1, 2, 7, 64, 300};

void require(bool condition) {
  if (!condition) std::abort();
}

bool hasZero(const std::string& s) {
  return s.find('\0') != std::string::npos;
}

// A read into a buffer with a guard byte behind it: within size, terminated, guard untouched;
// a name list ends with the terminator of its last name, or, cut to fit, reports size - 2 and
// ends with two zeros.
void checkedRead(const platform::ProfileReader& r, const char* section, const char* key, DWORD size,
                 bool list) {
  std::vector<char> buffer(size + 1, '\x5a');
  DWORD n = r.getString(section, key, "default", buffer.data(), size);
  require(buffer[size] == '\x5a');
  require(n < size);
  require(buffer[n] == '\0');
  if (list && n > 0) require(buffer[n - 1] == '\0' || (n == size - 2 && buffer[n + 1] == '\0'));
}

struct Snapshot {
  std::vector<std::string> sections;
  std::vector<std::vector<std::pair<std::string, std::string>>> values;
};

// Every listed key of the first sections, found with its value.
Snapshot snapshot(const platform::ProfileReader& r) {
  Snapshot out;
  for (const std::string& section : r.sectionNames()) {
    if (out.sections.size() == kMaxSections) break;
    out.sections.push_back(section);
    out.values.emplace_back();
    for (const std::string& key : r.keyNames(section)) {
      if (out.values.back().size() == kMaxKeys) break;
      std::optional<std::string_view> v = r.find(section, key);
      require(v.has_value());  // a listed key is found
      out.values.back().emplace_back(key, std::string(*v));
    }
  }
  return out;
}

void readEverything(const platform::ProfileReader& r, const Snapshot& s) {
  for (DWORD size : kSizes) checkedRead(r, nullptr, nullptr, size, true);
  for (size_t i = 0; i < s.sections.size(); ++i) {
    const std::string& section = s.sections[i];
    if (hasZero(section)) continue;
    for (DWORD size : kSizes) checkedRead(r, section.c_str(), nullptr, size, true);
    for (const auto& [key, value] : s.values[i]) {
      if (hasZero(key)) continue;
      checkedRead(r, section.c_str(), key.c_str(), 64, false);
      (void)r.getInt(section.c_str(), key.c_str(), -1);
    }
  }
  checkedRead(r, "Server", "FocusDelayTime", 261, false);
  (void)r.getInt("Security", "FocusDelayTime", 0);
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// One write on a copy: set, delete a key or delete a section; the rest reads as before.
void writeOnCopy(std::string_view text, const Snapshot& before, uint8_t choice) {
  std::string section = before.sections.empty() ? "Fuzz" : before.sections[0];
  if (hasZero(section)) return;
  std::string key = "FuzzKey";
  if (choice % 3 == 1 && !before.values.empty() && !before.values[0].empty())
    key = before.values[0][0].first;
  if (hasZero(key)) return;
  const char* k = choice % 3 == 2 ? nullptr : key.c_str();
  const char* v = choice % 3 == 0 ? "fuzz value" : nullptr;
  std::string after;
  if (!platform::profileApplyWrite(text, section.c_str(), k, v, after)) return;
  platform::ProfileReader r = platform::ProfileReader::fromText(after);
  if (choice % 3 == 0)
    require(r.find(section, key) == std::optional<std::string_view>("fuzz value"));
  if (choice % 3 == 1) require(!r.find(section, key).has_value());
  if (choice % 3 == 2) require(r.keyNames(section).empty());
  for (size_t i = 0; i < before.sections.size(); ++i) {
    bool target = sameName(before.sections[i], section);
    if (target && choice % 3 == 2) continue;
    for (const auto& [name, value] : before.values[i]) {
      if (target && sameName(name, key)) continue;
      require(r.find(before.sections[i], name) == std::optional<std::string_view>(value));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::ProfileReader reader = platform::ProfileReader::fromText(text);
  Snapshot before = snapshot(reader);
  readEverything(reader, before);
  writeOnCopy(text, before, size > 0 ? data[size - 1] : 0);
  return 0;
}

// Editable in-memory INI file that keeps every other line, comment and order when keys change.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class ProfileModel {
 public:
  explicit ProfileModel(std::string_view text);

  std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
  std::vector<std::string> keyNames(std::string_view section) const;
  std::vector<std::string> sectionNames() const;
  void set(std::string_view section, std::string_view key, std::string_view value);
  void eraseKey(std::string_view section, std::string_view key);
  void eraseSection(std::string_view section);
  std::string text() const;

 private:
  struct Line {
    std::string text;  // the line as it stands, without its end
    std::string eol;
    std::string key;    // key lines only
    std::string value;  // key lines only
    bool isKey = false;
    bool removed = false;
  };
  struct Section {
    Line header;
    std::vector<Line> body;
    std::unordered_map<std::string, size_t> keys;  // lowered key -> first body line
    bool removed = false;
  };

  const std::vector<size_t>* sectionsNamed(std::string_view name) const;
  void indexKey(Section& s, size_t line);
  void appendLine(Section& s, Line line);

  std::vector<Line> preamble_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::vector<size_t>> sectionIndex_;
  std::string eol_ = "\r\n";
};

}  // namespace platform

// Profile-string functions over INI files, and the reader and locked editor behind them.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

// Reads a value (section and key compared without regard to case), the key names of a section
// (null key) or the section names (null section) as zero-terminated names followed by one more
// zero; values are cut to size - 1 characters. The result is the count of characters copied.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName);

// Reads a value as a signed decimal integer; the default when the key is missing or empty.
UINT GetPrivateProfileIntA(const char* section, const char* key, INT defaultValue,
                           const char* fileName);

// Writes a value; a null value deletes the key, a null key deletes the section. Names and values
// that would break the file's layout are refused. New files get the mode 0644.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName);

namespace platform {

// Names and values the profile layer accepts: nothing that would read back as another line,
// section or key.
bool profileSectionNameValid(std::string_view section);
bool profileKeyNameValid(std::string_view key);
bool profileValueValid(std::string_view value);

// WritePrivateProfileStringA with the mode a new file gets (0600 for private stores).
BOOL profileWriteString(const char* section, const char* key, const char* value,
                        const char* fileName, mode_t newMode);

class ProfileModel;

// Read-only view of one INI file, loaded once; answers lookups without locking (files are
// always replaced whole, so a reader sees one complete version).
class ProfileReader {
 public:
  explicit ProfileReader(const char* fileName);
  // A reader over text that did not come from a file (exists() is false).
  static ProfileReader fromText(std::string_view text);
  bool exists() const { return exists_; }
  std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
  DWORD getString(const char* section, const char* key, const char* defaultValue, char* buffer,
                  DWORD size) const;
  int getInt(const char* section, const char* key, int defaultValue) const;
  std::vector<std::string> keyNames(std::string_view section) const;
  std::vector<std::string> sectionNames() const;

 private:
  // Where a section's name and its lines lie in the text.
  struct SectionSpan {
    size_t nameOffset;
    size_t nameLength;
    size_t bodyBegin;
    size_t bodyEnd;
  };
  ProfileReader() = default;
  void indexSections();

  std::string text_;
  std::vector<SectionSpan> sections_;
  bool exists_ = false;
};

// The text of an INI file after one write as WritePrivateProfileStringA makes it (null value:
// delete the key; null key: delete the section); false, with out untouched, for refused names
// and values.
bool profileApplyWrite(std::string_view text, const char* section, const char* key,
                       const char* value, std::string& out);

// Read-modify-write of one INI file under an exclusive lock: loads the file, applies the
// changes in memory and replaces the file atomically on commit. Without a commit nothing changes.
// A symbolic link at the file's name (or at its lock or temporary file) is refused: the editor is
// not ok, or the commit fails, with the reason in the last-error code.
class ProfileEditor {
 public:
  ProfileEditor(const char* fileName, mode_t newMode, ModeRule rule = ModeRule::keepExisting);
  ~ProfileEditor();
  ProfileEditor(const ProfileEditor&) = delete;
  ProfileEditor& operator=(const ProfileEditor&) = delete;

  bool ok() const { return model_ != nullptr; }
  bool existed() const { return existed_; }
  std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
  DWORD getString(const char* section, const char* key, const char* defaultValue, char* buffer,
                  DWORD size) const;
  int getInt(const char* section, const char* key, int defaultValue) const;
  std::vector<std::string> keyNames(std::string_view section) const;
  std::vector<std::string> sectionNames() const;
  // Null value: delete the key; null key: delete the section. False for refused names.
  bool write(const char* section, const char* key, const char* value);
  bool commit();

 private:
  std::string path_;
  mode_t newMode_;
  ModeRule rule_;
  FileLock lock_;
  std::unique_ptr<ProfileModel> model_;
  bool existed_ = false;
  bool dirty_ = false;
};

}  // namespace platform

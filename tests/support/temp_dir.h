// A private temporary directory for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::vector<unsigned char> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
// Runs a shell command of a test (tools of the field); answers its exit status.
int runCommand(const std::string& command);
// True when `program` is found on PATH.
bool haveProgram(const std::string& program);
// The gunzipped bytes of a .gz file (empty when it cannot be read).
std::vector<unsigned char> gunzipFile(const std::string& path);
// The X font files of the installed Debian font packages (misc, 75dpi, 100dpi), sorted.
std::vector<std::string> installedXFonts();

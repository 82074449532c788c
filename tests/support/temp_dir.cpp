// Temporary directories and file helpers of the tests.
#include "support/temp_dir.h"

#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

// Gives each test a directory of its own, deleted with the object, and offers helpers for files
// and shell commands. Reading helpers answer a file they cannot open with an empty result instead
// of an exception, so a caller that must tell a missing file from an empty one has to check for it
// first.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gdtest-XXXXXX").string();
  // mkdtemp fills in the X characters inside the pattern's own buffer and returns a pointer to it,
  // so the path is copied before the pattern goes away.
  char* made = mkdtemp(pattern.data());
  if (made != nullptr) path_ = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<unsigned char> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
}

void writeFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

int runCommand(const std::string& command) {
  return std::system(command.c_str());
}

bool haveProgram(const std::string& program) {
  return runCommand("command -v " + program + " >/dev/null 2>&1") == 0;
}

std::vector<unsigned char> gunzipFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  unsigned char chunk[65536];
  int count;
  // gzread gives 0 at the end and a negative count on an error; both stop the loop, so damaged
  // data yields what was read before it.
  while ((count = gzread(file, chunk, sizeof chunk)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + count);
  gzclose(file);
  return bytes;
}

std::vector<std::string> installedXFonts() {
  std::vector<std::string> fonts;
  for (const char* dir :
       {"/usr/share/fonts/X11/misc", "/usr/share/fonts/X11/75dpi", "/usr/share/fonts/X11/100dpi"}) {
    std::error_code error;
    // With an error code, a missing directory gives an empty iteration, so an uninstalled package
    // simply adds no fonts.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      std::string name = entry.path().string();
      if (name.ends_with(".pcf.gz") || name.ends_with(".pcf")) fonts.push_back(name);
    }
  }
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

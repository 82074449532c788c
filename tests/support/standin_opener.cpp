// A stand-in "xdg-open" that records its arguments.
#include "support/standin_opener.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Installs a shell script as xdg-open in a temporary directory and puts that directory first on
// PATH, so programs this process starts by that name run the script. The script leaves a record
// file, which recorded() waits for, reads and removes. PATH belongs to the whole process and is
// put back on destruction.
StandinOpener::StandinOpener() {
  std::filesystem::create_directories(dir_.path() / "bin");
  record_ = dir_.file("record");
  // Writes its argument count and arguments, one a line, then renames them into place.
  std::string opener = dir_.file("bin/xdg-open");
  // ran() looks only for the file's existence, so the record must appear complete under its final
  // name.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record_
                        << ".part\"\nmv \"" << record_ << ".part\" \"" << record_ << "\"\n";
  ::chmod(opener.c_str(), 0755);
  const char* path = std::getenv("PATH");
  oldPath_ = path != nullptr ? path : "";
  ::setenv("PATH", (dir_.file("bin") + ":/usr/bin:/bin").c_str(), 1);
}

StandinOpener::~StandinOpener() {
  ::setenv("PATH", oldPath_.c_str(), 1);
}

std::string StandinOpener::recorded() {
  // 2000 waits of 5 ms give the opener about 10 seconds.
  for (int i = 0; i < 2000; ++i) {
    if (ran()) {
      std::ifstream in(record_);
      std::stringstream s;
      s << in.rdbuf();
      std::filesystem::remove(record_);
      return s.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return {};
}

bool StandinOpener::ran() const {
  return std::filesystem::exists(record_);
}

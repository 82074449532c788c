// A stand-in for the desktop's opener: "xdg-open" first on the search path, recording the
// arguments it is started with, for tests of help calls.
#pragma once

#include <string>

#include "support/temp_dir.h"

class StandinOpener {
 public:
  StandinOpener();
  ~StandinOpener();
  StandinOpener(const StandinOpener&) = delete;
  StandinOpener& operator=(const StandinOpener&) = delete;

  // The argument count and the arguments, one a line, of the opener's next run; empty when it
  // did not run within a few seconds. Each run is answered once.
  std::string recorded();
  // Whether the opener has run and left a record not answered yet.
  bool ran() const;
  // The directory of the stand-in, first on PATH while the object lives.
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string record_;
  std::string oldPath_;
};

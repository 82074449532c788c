// gd-x11-screen: writes the X display's whole screen to a PNG file (for the end-to-end test's
// pictures of what a person sees).
#include <cstdio>
#include <cstdlib>

#include "platform/surface.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gd-x11-screen OUT.png\n");
    return 2;
  }
  setenv("QZ_DISPLAY", "x11", 1);
  return platform::displayWritePng(nullptr, argv[1]) ? 0 : 1;
}

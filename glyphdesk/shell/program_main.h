// The program's entry: start-up in its order, the single-instance check, the main window and
// the message loop, and termination.
#pragma once

#include "platform/types.h"

// What the command line asks for beyond the usual start.
struct ProgramOptions {
  const char* screenshot = nullptr;  // write the main window's picture here once drawn, then end
};

// Parses the arguments; false (with a text on standard error) for a usage error.
bool programOptionsParse(int argc, char** argv, ProgramOptions& options);
// Runs the program with its own resources `instance`; answers the exit code: 1 when the control
// library could not be set up (or the main window not made, or the picture not written), 0 when
// another copy was found or the window was closed.
int programRun(HINSTANCE instance, const ProgramOptions& options);

// Texts of the language library as the main window shows them (without the tag).
#pragma once

#include <string>

#include "glyphdesk/shell/program_state.h"

// Text `id` of the program's language library, composed without arguments (its fallback text
// when the library has none).
std::string programText(const ProgramState& state, unsigned id);

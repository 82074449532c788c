// Texts of the language library as the main window shows them (without the tag).
#pragma once

#include <string>

// Text `id` of the language library, composed without arguments (its fallback text when the
// library has none).
std::string programText(unsigned id);

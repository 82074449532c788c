// The language resources: the bundle of the "Language" setting, loaded from the bundle
// directory, and the file names that the language suffix shapes.
#pragma once

#include <string>

#include "platform/module.h"

namespace qz {

// Whether a "Language" setting can become a suffix: 1 to 8 ASCII letters.
bool languageSuffixValid(const char* setting);

// The suffix as it shapes a file name: lowercased ("DEU" names qzresdeu.so).
std::string languageFileSuffix(const char* suffix);

// The bundle file name of `suffix`: "qzres" + the suffix lowercased + ".so".
std::string languageBundleName(const char* suffix);

// The directory with the language bundles of `program`, with a trailing "/": the program's own
// directory, or prefix/lib/glyphdesk for a program installed in prefix/bin.
std::string languageBundleDirectory(HINSTANCE program);

// Unloads the bundle and forgets the whole state (tests start each case from a fresh process).
void localResourceReset();

}  // namespace qz

// The program's own resource directory (icon 55, toolbar bitmap 6078, browser bitmaps 2 to 6
// and 6075 to 6077), compiled from resources/glyphdesk/*.rsc into glyphdesk_resources.
#pragma once

#include "base/resource_directory.h"

// Open it with resourceOpenDirectory to look its resources up through a module handle.
extern "C" const QzResourceDirectory* glyphdeskResourceDirectory();

// The physical size of the screen, as the display reports it to the screen's device context.
#pragma once

namespace qz {

// Millimetres; 0 when the display cannot tell.
int screenWidthMm();
int screenHeightMm();

}  // namespace qz

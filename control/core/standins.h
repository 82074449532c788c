// Minimal stand-ins for services of parts of qzctrl that are not built yet: the platform kind
// and the screen's size.
#pragma once

namespace qz {

// Platform kind: 3 Windows NT, 4 Windows 95, 5 Win32s, 0 anything else (this one).
int osPlatform();

// Physical size of the screen in millimetres.
int screenWidthMm();
int screenHeightMm();

}  // namespace qz

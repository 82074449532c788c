// What a dialog's frame shows over the window layer's frame (which draws the caption and its
// buttons): the menu bar.
#include "dialog/dialog_state.h"

namespace platform::dlg {

void framePaintExtras(HWND window) {
  if (!IsWindowVisible(window) || IsIconic(window)) return;
  if (GetMenu(window)) menuPaintBar(window);
}

}  // namespace platform::dlg

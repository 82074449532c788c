// Dialogs from the templates of the language library: modal, modeless, and single-instance.
#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/shell_utils.h"
#include "platform/dialog.h"
#include "platform/resource_formats.h"

INT_PTR dialogFromTemplate(HINSTANCE instance, HWND owner, HWND* slot, DLGPROC proc, int templateId,
                           LPARAM param, bool modeless) {
  if (!IsWindow(owner) || IsIconic(owner)) owner = nullptr;
  DialogTemplateView view;
  // The id must be positive before the cast, or a negative one would turn into a huge unsigned id.
  // This return leaves *slot as it was.
  if (templateId <= 0 ||
      !resourceLoadDialog(shellLanguageLibrary(), static_cast<uint32_t>(templateId), view)) {
    return 1;
  }
  if (modeless) {
    HWND dialog = CreateDialogIndirectParamA(instance, &view, owner, proc, param);
    // A failed creation stores null here while the answer is still 1, so a caller learns the
    // outcome from the slot.
    if (slot != nullptr) *slot = dialog;
    return 1;
  }
  if (slot != nullptr) *slot = nullptr;
  return DialogBoxIndirectParamA(instance, &view, owner, proc, param);
}

INT_PTR dialogShowSingle(HINSTANCE instance, HWND owner, HWND* slot, DLGPROC proc, int templateId,
                         LPARAM param, bool modeless) {
  // Only a modeless dialog can be reused; a modal request goes on to dialogFromTemplate. For a
  // reused dialog, proc, templateId and param are ignored.
  if (modeless && slot != nullptr && IsWindow(*slot)) {
    ShowWindow(*slot, SW_SHOW);
    SetWindowPos(*slot, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(*slot);
    return 1;
  }
  return dialogFromTemplate(instance, owner, slot, proc, templateId, param, modeless);
}

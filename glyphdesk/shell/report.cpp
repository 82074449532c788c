// Message reporting: texts from string ids of the language library, shown in the program's own
// message box or the system's.
#include "glyphdesk/shell/report.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "glyphdesk/shell/message_box.h"
#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/shell_utils.h"
#include "platform/dialog.h"
#include "platform/module.h"

namespace {

// The module state, written at start-up and read by every report.
struct ReportState {
  HINSTANCE instance = nullptr;
  char title[kReportTextMax + 1] = "";
  KeyboardLanguageQuery query = nullptr;
};

// The function-local static is built on first use, so a report or reportSetKeyboardLanguageQuery
// may run before reportInit; the title is then still empty and the instance null.
ReportState& state() {
  static ReportState s;
  return s;
}

// The found flag of the composed text is dropped here, so a fallback text is shown in the same way
// as the id's own string. The caller keeps ownership of args and ends it.
std::string compose(uint32_t id, bool withTag, va_list args) {
  BundleStrings strings(shellLanguageLibrary());
  return reportComposeText(strings, id, withTag, args).text;
}

int show(HWND owner, BoxStyle style, const std::string& text) {
  return reportMessageBox(owner, state().instance, style, state().title, text.c_str());
}

// The beep comes first because show returns only after the box has been answered.
int beepAndShow(HWND owner, UINT beep, BoxStyle style, const std::string& text) {
  MessageBeep(beep);
  return show(owner, style, text);
}

// The query runs again for each box, so its answer may differ from one box to the next; with none
// set the program's own box is used.
bool customBoxInUse() {
  KeyboardLanguageQuery query = state().query;
  return query == nullptr || query() == 1;
}

// Takes the packed style apart: the low byte picks the buttons and bits 8 to 11 the icon.
// boxStyleYesNoCancel, 0x10303, gives set 3 and icon 3, hence MB_YESNOCANCEL with MB_ICONQUESTION.
// The default-button and alignment bits are not passed on.
UINT systemBoxFlags(BoxStyle style) {
  static constexpr UINT buttons[] = {MB_OK,          MB_OKCANCEL, MB_ABORTRETRYIGNORE,
                                     MB_YESNOCANCEL, MB_YESNO,    MB_RETRYCANCEL};
  unsigned set = style & 0xFF;
  // The bound keeps the index inside the table of six; a higher set number gets a lone OK button.
  UINT flags = set < 6 ? buttons[set] : MB_OK;
  switch ((style >> 8) & 0xF) {
    case 0:
      return flags | MB_ICONEXCLAMATION;
    case 2:
      return flags | MB_ICONSTOP;
    case 3:
      return flags | MB_ICONQUESTION;
    default:
      return flags | MB_ICONINFORMATION;
  }
}

// Brings the system's ids to the BoxResult codes, so that callers such as questionAnswer compare
// against one set whichever box was shown. A failed MessageBoxA answers 0 and stays 0.
int systemBoxResult(int answer) {
  switch (answer) {
    case IDOK:
      return boxOk;
    case IDCANCEL:
      return boxCancel;
    case IDABORT:
      return boxAbort;
    case IDRETRY:
      return boxRetry;
    case IDIGNORE:
      return boxIgnore;
    case IDYES:
      return boxYes;
    case IDNO:
      return boxNo;
    default:
      return 0;
  }
}

// Whatever is not a recognised yes or no counts as Cancel: a box closed without a button (2), a
// missing template (1) or an unmapped system answer (0). A question that could not be shown is
// thus not taken for consent.
int questionAnswer(int result, bool withAll) {
  if (result == boxYes) return IDYES;
  if (result == boxNo) return IDNO;
  if (withAll && result == boxYesToAll) return 5;
  return IDCANCEL;
}

}  // namespace

void reportInit(HINSTANCE instance) {
  ReportState& s = state();
  s.instance = instance;
  const char* text = nullptr;
  size_t length = 0;
  if (resourceFindString(shellLanguageLibrary(), reportTitleId, &text, &length)) {
    // The title array has one byte more than kReportTextMax, so a text cut to 260 characters still
    // has room for its terminator. The copy goes by length and the terminator is added here, so
    // none is expected in the resource.
    length = std::min(length, kReportTextMax);
    std::memcpy(s.title, text, length);
    s.title[length] = '\0';
    return;
  }
  char path[4096] = "";
  // A null module means the running program's own file. The path starts out empty, so a failed
  // call leaves an empty title.
  GetModuleFileNameA(nullptr, path, sizeof path);
  const char* slash = std::strrchr(path, '/');
  // Keeps what follows the last slash: "/opt/desk/bin/tool" gives "tool", and a path without a
  // slash is used whole.
  std::string name = slash != nullptr ? slash + 1 : path;
  name.resize(std::min(name.size(), kReportTextMax));
  std::memcpy(s.title, name.c_str(), name.size() + 1);
}

// Only the instance is cleared; the title and the keyboard-language query keep their values.
void reportTerm() {
  state().instance = nullptr;
}

const char* reportTitle() {
  return state().title;
}

int reportWarning(HWND owner, uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  // The arguments are formatted into an owned string before va_end, so the box that follows no
  // longer needs the caller's argument list.
  std::string text = compose(id, true, args);
  va_end(args);
  return beepAndShow(owner, MB_ICONEXCLAMATION, boxStyleWarning, text);
}

void reportError(HWND owner, uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  std::string text = compose(id, true, args);
  va_end(args);
  beepAndShow(owner, MB_ICONHAND, boxStyleError, text);
}

void reportInfo(HWND owner, uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  std::string text = compose(id, true, args);
  va_end(args);
  show(owner, boxStyleInfo, text);
}

int reportAskYesNoCancel(HWND owner, uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  std::string text = compose(id, false, args);
  va_end(args);
  return questionAnswer(show(owner, boxStyleYesNoCancel, text), false);
}

int reportAskYesNoAllCancel(HWND owner, uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  std::string text = compose(id, false, args);
  va_end(args);
  return questionAnswer(show(owner, boxStyleYesNoAllCancel, text), true);
}

int reportWarningUnowned(uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  // The mask also turns kReportLiteral, 0xFFFFFFFF, into 65535, which is looked up as an ordinary
  // id; the first argument is therefore not taken for a format here.
  std::string text = compose(id & 0xFFFFu, true, args);
  va_end(args);
  return reportWarningText(nullptr, text.c_str());
}

int reportWarningText(HWND owner, const char* text) {
  // A null text becomes an empty one before the std::string is built, since constructing a string
  // from null is undefined.
  return beepAndShow(owner, MB_ICONEXCLAMATION, boxStyleWarning, text != nullptr ? text : "");
}

int reportFormat(char* buffer, size_t size, uint32_t id, ...) {
  va_list args;
  va_start(args, id);
  BundleStrings strings(shellLanguageLibrary());
  int found = reportVFormat(strings, buffer, size, id, args);
  va_end(args);
  return found;
}

int reportMessageBox(HWND owner, HINSTANCE instance, BoxStyle style, const char* caption,
                     const char* text) {
  if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
  if (!customBoxInUse()) {
    return systemBoxResult(MessageBoxA(owner, text, caption, systemBoxFlags(style)));
  }
  // The request lives on this stack frame and the dialog gets only its address. That holds because
  // the last argument asks for a modal dialog, so the call returns after the dialog has ended; a
  // modeless one would be left with a dangling pointer.
  MessageBoxRequest request{};
  request.caption = caption;
  request.text = text != nullptr ? text : "";
  request.style = style;
  request.resources = shellLanguageLibrary();
  return static_cast<int>(dialogFromTemplate(instance, owner, nullptr, messageBoxProc,
                                             messageBoxTemplateId,
                                             reinterpret_cast<LPARAM>(&request), false));
}

void reportSetKeyboardLanguageQuery(KeyboardLanguageQuery query) {
  state().query = query;
}

BundleReporter reportCompilerReporter() {
  // The callback captures nothing, so it may outlive this call. It hands on finished texts, so no
  // id is looked up and no tag added at that point.
  return BundleReporter(shellLanguageLibrary(),
                        [](const std::string& text) { reportWarningText(nullptr, text.c_str()); });
}

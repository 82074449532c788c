// The one-call initialisation and termination of every component of qzctrl for a program, and
// the reset that makes the window services read their settings again.
#include "dialog_control.h"
#include "frame_state.h"
#include "library_frame.h"
#include "message_hooks.h"
#include "qzctrl.h"
#include "qzctrl_ui.h"

namespace {

void countIn() {
  qz::FrameState& state = qz::frameState();
  if (state.useCount == 0) state.registered = 1;
  ++state.useCount;
}

// The use count after a termination: 0 when none was in effect, 1 from the one that ends the
// last use (the registration flag is then cleared), else the uses left.
int countOut() {
  qz::FrameState& state = qz::frameState();
  if (state.useCount == 0) return 0;
  if (--state.useCount > 0) return state.useCount;
  state.registered = 0;
  return 1;
}

}  // namespace

extern "C" {

QZCTRL_API int qzCtrlInit(HINSTANCE program) {
  countIn();
  qz::frameDisplayMetricsRefresh();
  registryInit(program, nullptr);
  int language = localResourceInit(program);
  dlgCtrlInit(program);
  panInit();
  hdbInit(nullptr, 0);
  historyInit(nullptr);
  fieldListInit(program);
  return language;
}

QZCTRL_API int qzCtrlTerm(HINSTANCE program) {
  fieldListTerm(program);
  historyTerm();
  hdbTerm();
  panTerm();
  dlgCtrlTerm(program);
  registryTerm();
  localResourceTerm();
  return countOut();
}

QZCTRL_API int qzCtrlReset(void) {
  panReset();
  return dlgCtrlReset(FALSE);
}

QZCTRL_API int qzCtrlInitForZephra(HINSTANCE program, const char* libraryPath,
                                   const char* /*reserved*/, const char* registryName) {
  countIn();
  int language = localResourceInitForZephra(program, libraryPath);
  registryInit(program, registryName);
  dlgCtrlInit(program);
  return language;
}

QZCTRL_API int qzCtrlTermForZephra(HINSTANCE program) {
  dlgCtrlTerm(program);
  registryTerm();
  localResourceTerm();
  return countOut();
}

}  // extern "C"

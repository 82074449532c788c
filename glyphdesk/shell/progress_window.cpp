// The progress window: records made and destroyed by the caller, the dialog laid out by which
// rows and buttons are in use, texts and position put in only when they change.
#include <algorithm>
#include <cstring>

#include "compiler/core/core.h"
#include "glyphdesk/shell/progress_internal.h"
#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/shell_utils.h"

using progress::module;

namespace {

// The sample path that tells how many characters of a path fit into value A's control.
constexpr char kFitSample[] = "C:\\ZWIN\\FONTS\\ASIAUSER";
// Must equal the length of kFitSample without its terminator, because fitWidth both measures and
// scales by it.
constexpr int kFitSampleLength = 22;
// Above progressTextMax, so a text given this limit is not shortened.
constexpr int kTextLimit = 261;

// Null counts as an empty text. At most size - 1 characters are copied and the terminator is
// written in every case; `size` must be at least 1, or the subtraction wraps.
void copyText(char* to, size_t size, const char* from) {
  size_t length = from != nullptr ? std::min(std::strlen(from), size - 1) : 0;
  if (length != 0) std::memcpy(to, from, length);
  to[length] = '\0';
}

template <size_t N>
void copyText(char (&to)[N], const char* from) {
  copyText(to, N, from);
}

// The control's rectangle in the dialog's client coordinates.
RECT itemRect(HWND dialog, int id) {
  RECT r{};
  HWND item = GetDlgItem(dialog, id);
  GetWindowRect(item, &r);
  // A RECT is passed as its two corner points, hence the count of 2; the null window stands for
  // screen coordinates.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void moveItem(HWND dialog, int id, int x, int y) {
  SetWindowPos(GetDlgItem(dialog, id), nullptr, x, y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void moveItemUp(HWND dialog, int id, int by) {
  RECT r = itemRect(dialog, id);
  moveItem(dialog, id, r.left, r.top - by);
}

void hideItem(HWND dialog, int id) {
  ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
}

// Puts a text into a control, shortened to what fits.
void setText(const ProgressWindow& record, int id, const char* text) {
  // Without a dialog the text stays in the record alone, and setUp puts it in once the dialog is
  // made.
  if (record.dialog == nullptr) return;
  // Labels and captions use value A's width as well. A width of 4 or less leaves the text whole,
  // following pathAbbreviate's rule for small limits.
  size_t limit = static_cast<size_t>(std::clamp(record.fitWidth, 0, kTextLimit));
  SetDlgItemTextA(record.dialog, id, pathAbbreviate(text, limit).c_str());
}

int fitWidth(HWND dialog) {
  HWND value = GetDlgItem(dialog, progressValueA);
  auto font = reinterpret_cast<HFONT>(SendMessageA(value, WM_GETFONT, 0, 0));
  // A control answers WM_GETFONT with null when it draws in the system font.
  if (font == nullptr) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HDC dc = GetDC(dialog);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE sample{};
  GetTextExtentPoint32A(dc, kFitSample, kFitSampleLength, &sample);
  // The context's own font goes back before the release, so that the control's font is not left
  // selected.
  SelectObject(dc, previous);
  ReleaseDC(dialog, dc);
  RECT r = itemRect(dialog, progressValueA);
  if (sample.cx <= 0) return kTextLimit;
  // Scales the sample by the control's width: if its 22 characters take 110 pixels and the control
  // is 200 wide, 40 characters fit. A failed measurement leaves the width at 0, which the line
  // above turns into no shortening rather than a division by zero.
  return kFitSampleLength * static_cast<int>(r.right - r.left) / static_cast<int>(sample.cx);
}

// The buttons in use, centred on the span from 15009's left edge to 15005's right edge.
void placeButtons(HWND dialog, const ProgressWindow& record, int moveUp) {
  // Both ends are measured before the loop moves any button, since the loop also moves 15005.
  RECT left = itemRect(dialog, progressLastButton);
  RECT right = itemRect(dialog, progressFirstButton);
  int w = right.right - right.left;
  int span = right.right - left.left;
  int gap = (span - progressMaxButtons * w) / (progressMaxButtons - 1);
  int n = record.buttonCount;
  // The gap is that of a full row of five. With buttons 50 wide and a span of 290 the gap is 10;
  // three buttons then start at 145 - 75 - 10 = 60 and end at 230, centred on 145.
  int x = left.left + span / 2 - (n * w) / 2 - ((n - 1) * gap) / 2;
  // Ids run downwards from left to right, so the first caption's button, 15005, ends up rightmost.
  for (int id = progressFirstButton + n - 1; id >= progressFirstButton; --id) {
    moveItem(dialog, id, x, left.top - moveUp);
    x += w + gap;
  }
}

// The rows, the bar and the buttons as the record uses them. A left-out row gives up the
// distance to what follows it, so that row B takes row A's place and the bar moves up.
void layOut(HWND dialog, const ProgressWindow& record) {
  // All distances are taken from the template's layout, before anything moves.
  RECT rowA = itemRect(dialog, progressLabelA);
  RECT rowB = itemRect(dialog, progressLabelB);
  RECT place = itemRect(dialog, progressBarPlace);
  int removed = 0, shiftB = 0, shrinkButtons = 0;
  if (record.labelA[0] == '\0') {
    hideItem(dialog, progressLabelA);
    hideItem(dialog, progressValueA);
    // With row A at 10, row B at 30 and the bar at 50, leaving out A moves B to 10 and the bar to
    // 30. Leaving out both adds the second distance as well, and the bar goes to 10.
    removed = shiftB = rowB.top - rowA.top;
  }
  if (record.labelB[0] == '\0') {
    hideItem(dialog, progressLabelB);
    hideItem(dialog, progressValueB);
    removed += place.top - rowB.top;
    // Row B is hidden now, so there is nothing left to shift.
    shiftB = 0;
  }
  // Without a callback no press could be reported, so all buttons are hidden and the window loses
  // one button height.
  int visibleButtons = record.callback != nullptr ? record.buttonCount : 0;
  if (record.callback == nullptr) {
    RECT button = itemRect(dialog, progressFirstButton);
    shrinkButtons = button.bottom - button.top;
  }
  // The unused buttons go first, so that none is hidden over one placed where it stood.
  for (int id = progressFirstButton + visibleButtons; id <= progressLastButton; ++id) {
    hideItem(dialog, id);
  }
  if (visibleButtons != 0) placeButtons(dialog, record, removed);
  if (shiftB != 0) {
    moveItemUp(dialog, progressLabelB, shiftB);
    moveItemUp(dialog, progressValueB, shiftB);
  }
  if (removed != 0) moveItemUp(dialog, progressBarPlace, removed);
  if (removed + shrinkButtons != 0) {
    RECT r{};
    GetWindowRect(dialog, &r);
    SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left,
                 r.bottom - r.top - removed - shrinkButtons,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void createBar(HWND dialog, ProgressWindow* record) {
  // Needs layOut to have run, because the bar takes over the placeholder's final position. The
  // record goes along as creation parameter for barProc.
  RECT r = itemRect(dialog, progressBarPlace);
  hideItem(dialog, progressBarPlace);
  CreateWindowExA(0, progressBarClass, "", WS_CHILD, r.left, r.top, r.right - r.left,
                  r.bottom - r.top, dialog, nullptr, module().classInstance, record);
}

void setUp(HWND dialog, ProgressWindow* record) {
  // Set first, because setText does nothing while the record has no dialog.
  record->dialog = dialog;
  ShowWindow(dialog, SW_HIDE);
  windowCenterOver(GetParent(dialog), dialog);
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  layOut(dialog, *record);
  createBar(dialog, record);
  // The width must be known before the texts below are put in, as setText shortens by it.
  record->fitWidth = fitWidth(dialog);
  SetWindowTextA(dialog, record->title);
  setText(*record, progressLabelA, record->labelA);
  setText(*record, progressLabelB, record->labelB);
  setText(*record, progressValueA, record->valueA);
  setText(*record, progressValueB, record->valueB);
  for (int i = 0; i < record->buttonCount; ++i) {
    setText(*record, progressFirstButton + i, record->captions[i]);
  }
}

// Until setUp has stored the pointer this answers null, so messages that arrive before
// WM_INITDIALOG find no record; nor does a destroyed record come back.
ProgressWindow* recordOf(HWND dialog) {
  auto* record = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
  return progressValid(record) ? record : nullptr;
}

// Hands a press to the caller's callback; the record may be gone when it returns.
void notify(HWND dialog, UINT message, int id) {
  ProgressWindow* record = recordOf(dialog);
  if (record != nullptr && record->callback != nullptr) {
    // The callback may call progressDestroy, so neither this function nor its callers read the
    // record afterwards.
    record->callback(dialog, message, id, record, record->callbackData);
  }
}

INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  // The shared control handling sees every message first; its result is the answer wherever the
  // switch below does not give its own.
  LRESULT result =
      shellDialogControl(instance, dialog, message, wParam, lParam, progressControlFlags);
  switch (message) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<ProgressWindow*>(lParam);
      if (progressValid(record)) setUp(dialog, record);
      return result;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      // Escape arrives as IDCANCEL and is treated as a press of the first button.
      if (id == IDCANCEL) id = progressFirstButton;
      if (id < progressFirstButton || id > progressLastButton) return result;
      notify(dialog, WM_COMMAND, id);
      return TRUE;
    }
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off before
      // comparing.
      if ((wParam & 0xFFF0) != SC_CLOSE) return result;
      // The close box becomes a posted press of the first button, and the dialog stays open until
      // the caller decides otherwise.
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(progressFirstButton, BN_CLICKED), 0);
      return TRUE;
    case WM_CLOSE:
      notify(dialog, WM_CLOSE, 0);
      // The callback may already have destroyed the dialog.
      if (IsWindow(dialog)) DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      // A null dialog lets the next progressShow create a new one from the texts still in the
      // record.
      if (ProgressWindow* record = recordOf(dialog)) record->dialog = nullptr;
      return result;
    default:
      return result;
  }
}

// Stores `text` when it differs from `stored` and puts it into the control.
void updateText(ProgressWindow& record, char* stored, size_t size, int id, const char* text) {
  if (text == nullptr) return;
  char cut[progressTextMax + 1];
  // Cutting comes before comparing, because an overlong text would otherwise differ from its
  // stored, cut form at each call and be set again. A caption of 25 characters is compared by its
  // first 19.
  copyText(cut, std::min(size, sizeof cut), text);
  if (std::strcmp(stored, cut) == 0) return;
  std::memcpy(stored, cut, std::strlen(cut) + 1);
  setText(record, id, stored);
}

}  // namespace

RunContext& progressMemory() {
  return module().memory;
}

bool progressValid(const ProgressWindow* record) {
  const std::vector<ProgressWindow*>& live = module().live;
  // Compares addresses without following the pointer, so a record already freed can be asked
  // about.
  return record != nullptr && std::find(live.begin(), live.end(), record) != live.end();
}

ProgressWindow* progressCreate(HINSTANCE instance, HWND owner, const char* title,
                               const char* labelA, const char* labelB, uint32_t minimum,
                               uint32_t maximum, ProgressCallback callback, void* callbackData,
                               int buttonCount, const char* const* captions) {
  progress::Module& m = module();
  if (m.live.empty() && !progress::barClassAcquire(instance)) return nullptr;
  MemOwned<ProgressWindow> record = memNew<ProgressWindow>(m.memory);
  if (!record) {
    // Undoes the class registration when this would have been the first record, so that the class
    // exists only alongside live records.
    if (m.live.empty()) progress::barClassRelease();
    return nullptr;
  }
  record->instance = instance;
  record->owner = owner;
  copyText(record->title, title);
  copyText(record->labelA, labelA);
  copyText(record->labelB, labelB);
  record->minimum = minimum;
  record->maximum = maximum;
  record->callback = callback;
  record->callbackData = callbackData;
  // Without captions there are no buttons, whatever the count says; a negative count becomes 0,
  // and 7 becomes 5.
  record->buttonCount = captions != nullptr ? std::clamp(buttonCount, 0, progressMaxButtons) : 0;
  for (int i = 0; i < record->buttonCount; ++i) copyText(record->captions[i], captions[i]);
  // From here on progressValid accepts the record; ownership passes to the caller with the
  // release.
  m.live.push_back(record.get());
  return record.release();
}

HWND progressShow(ProgressWindow* record, bool show) {
  if (!progressValid(record)) return nullptr;
  // Creation happens at the first call, even for hiding, and again after the dialog was destroyed.
  // The record travels as the parameter of WM_INITDIALOG, where dialogProc passes it to setUp.
  if (record->dialog == nullptr) {
    dialogFromTemplate(record->instance, record->owner, &record->dialog, dialogProc,
                       progressTemplateId, reinterpret_cast<LPARAM>(record), true);
  }
  HWND dialog = record->dialog;
  if (dialog == nullptr) return nullptr;
  if (show) {
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(dialog, SW_SHOW);
  } else {
    ShowWindow(dialog, SW_HIDE);
  }
  // Set before the redraw below, because barDraw leaves the bar out while the record is not shown.
  record->shown = show;
  // Children that painted while the dialog became active (its default button) are painted again
  // after the dialog's own background.
  if (show) RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  UpdateWindow(dialog);
  if (show && record->bar != nullptr) {
    // Draws frame and bar directly, so that both are complete on return even if the caller
    // dispatches no messages. The full client area as clip asks barDraw for the whole bar instead
    // of a strip.
    HDC dc = GetDC(record->bar);
    RECT all{};
    GetClientRect(record->bar, &all);
    progress::barDrawFrame(record, dc, &all);
    progress::barDraw(record, dc, &all);
    ReleaseDC(record->bar, dc);
  }
  return dialog;
}

int progressUpdate(ProgressWindow* record, uint32_t position, const char* valueA,
                   const char* valueB, int captionCount, const char* const* captions) {
  if (!progressValid(record)) return 0;
  updateText(*record, record->valueA, sizeof record->valueA, progressValueA, valueA);
  updateText(*record, record->valueB, sizeof record->valueB, progressValueB, valueB);
  // Captions beyond the buttons made at creation are ignored, and a negative count changes none.
  int count = captions != nullptr ? std::min(captionCount, record->buttonCount) : 0;
  for (int i = 0; i < count; ++i) {
    updateText(*record, record->captions[i], sizeof record->captions[i], progressFirstButton + i,
               captions[i]);
  }
  uint32_t clamped =
      std::clamp(position, record->minimum, std::max(record->minimum, record->maximum));
  // An unchanged position costs no drawing, so callers may report as often as they like.
  if (clamped != record->position) {
    record->position = clamped;
    progress::barUpdate(record);
  }
  return 1;
}

void progressDestroy(ProgressWindow* record) {
  if (!progressValid(record)) return;
  // The record must still be in the live list here: the WM_DESTROY handlers of dialog and bar look
  // it up there to clear its handles. It also removes the bar window before its class is
  // unregistered.
  if (record->dialog != nullptr) DestroyWindow(record->dialog);
  progress::Module& m = module();
  m.live.erase(std::find(m.live.begin(), m.live.end(), record));
  if (m.live.empty()) progress::barClassRelease();
  // Takes the ownership back that progressCreate gave away; the block is freed at the end of the
  // scope, when no lookup can find it any more.
  MemOwned<ProgressWindow> owned(record);
}

// Speed of qzctrl's window services on the headless display: the main window's toolbar
// repainted, and a field list of 10 000 rows filled and scrolled a page at a time, each beside
// the platform's plain list box holding the same row texts. Medians of repeated runs, and the
// field list's medians as ratios to the plain list box's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "qzctrl_ui.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace {

// Compares the speed of the field list with that of the plain list box, and times toolbar
// repaints. Each benchmark calls setup, which does its work once, and then creates its own parent
// window. rowValues defines the rows for both lists: fillFieldList passes the values on, while
// rowTexts formats them into strings for the plain list box. RatioReporter collects the times by
// function name and prints the ratios after the last run, so the BM_FieldList and BM_PlainList
// names must keep matching endings.
constexpr int kRows = 10000;

HINSTANCE instance() {
  // A fixed number serves as the handle, with no module loaded behind it; class registration and
  // window creation must use the same one.
  return reinterpret_cast<HINSTANCE>(std::uintptr_t{0xBE7D0000});
}

HFONT uiFont() {
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// A dialog-like parent: the button face, and the UI font for its controls.
LRESULT parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(uiFont());
  return DefWindowProcA(window, message, wParam, lParam);
}

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  // Set before the first window is created; the last argument replaces a value that the
  // environment already holds.
  setenv("QZ_DISPLAY", "headless", 1);
  controlsRegisterClasses();
  WNDCLASSA wc{};
  wc.lpfnWndProc = parentProc;
  wc.hInstance = instance();
  wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
  wc.lpszClassName = "QzBenchDialog";
  RegisterClassA(&wc);
  toolbarInit(instance());
  fieldListInit(instance());
}

HWND makeParent() {
  return CreateWindowExA(0, "QzBenchDialog", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400, nullptr,
                         nullptr, instance(), nullptr);
}

// ---- Toolbar ----

const QzToolbarButton kMainButtons[] = {
    toolbarButton(0, 15302, 4, 0), toolbarButton(1, 15328, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(2, 15301, 4, 0), toolbarButton(3, 15306, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(4, 15304, 4, 0), toolbarButton(5, 15303, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(6, 15322, 4, 0), toolbarButton(7, 15329, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(8, 1501, 4, 0),  toolbarButton(-1, 0, 4, 1),
};

// The whole toolbar repainted: 9 pictures, one disabled and one checked as the main window
// shows them after start-up.
void BM_ToolbarRepaint(benchmark::State& state) {
  setup();
  HWND parent = makeParent();
  HINSTANCE pictures = resourceOpenDirectory(glyphdeskResourceDirectory());
  // The 14 counts the whole table: 9 buttons with pictures 0 to 8 and 5 entries whose picture
  // index is -1.
  HWND toolbar =
      CreateToolbar(parent, WS_VISIBLE | WS_BORDER, 6326, 9, pictures, 6078, kMainButtons, 14);
  SendMessageA(toolbar, toolbarEnableButton, 15301, 0);
  SendMessageA(toolbar, toolbarCheckButton, 15304, 1);
  // Paints the toolbar's first appearance and the two state changes before timing starts.
  UpdateWindow(toolbar);
  for (auto _ : state) {
    // UpdateWindow paints only what is marked invalid, so without this call the loop would measure
    // nothing. FALSE leaves out the erasing of the background.
    InvalidateRect(toolbar, nullptr, FALSE);
    UpdateWindow(toolbar);
  }
  DestroyWindow(parent);
}
BENCHMARK(BM_ToolbarRepaint)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ---- Field list and plain list box ----

const FieldListField kFormat[] = {{fieldListText, 24, 0},
                                  {fieldListLightText, 12, 0},
                                  {fieldListCheck, 0, 0},
                                  {fieldListValue, 0, 0}};

struct RowValues {
  char name[32];
  char host[16];
  LONG_PTR values[4];
};

RowValues rowValues(int i) {
  RowValues r{};
  std::snprintf(r.name, sizeof r.name, "session %05d", i);
  std::snprintf(r.host, sizeof r.host, "host%03d", i % 1000);
  r.values[0] = reinterpret_cast<LONG_PTR>(r.name);
  r.values[1] = reinterpret_cast<LONG_PTR>(r.host);
  r.values[2] = i % 3 == 0;
  r.values[3] = 0x10000 + i;
  return r;
}

HWND makeFieldList(HWND parent) {
  HWND control =
      CreateWindowExA(0, "QzFieldList", "", WS_CHILD | WS_VISIBLE, 10, 10, 400, 300, parent,
                      reinterpret_cast<HMENU>(std::intptr_t{300}), instance(), nullptr);
  // The four fields correspond by position to the four entries of RowValues::values, so a change
  // to one needs the same change to the other.
  fieldListSetFormat(control, 4, kFormat);
  return control;
}

HWND makePlainList(HWND parent) {
  // LBS_NOINTEGRALHEIGHT keeps the box at the height asked for; otherwise it would shrink to a
  // whole number of rows and show a different area from the field list.
  HWND list = CreateWindowExA(0, "ListBox", "",
                              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                                  LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                              10, 10, 400, 300, parent, reinterpret_cast<HMENU>(std::intptr_t{301}),
                              instance(), nullptr);
  SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont()), FALSE);
  return list;
}

// The row texts the field list stores, for the plain list box.
const std::vector<std::string>& rowTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    char row[96];
    for (int i = 0; i < kRows; ++i) {
      RowValues r = rowValues(i);
      // The precisions 24 and 12 repeat the widths in kFormat. Row 1234 becomes session 01234,
      // host234, 0 (1234 is not a multiple of 3) and 0x104d2, each followed by a tab.
      std::snprintf(row, sizeof row, " %.24s\t %.12s\t%d\t%#lx\t", r.name, r.host,
                    static_cast<int>(r.values[2]), static_cast<unsigned long>(r.values[3]));
      t.emplace_back(row);
    }
    return t;
  }();
  return texts;
}

void fillFieldList(HWND control) {
  for (int i = 0; i < kRows; ++i) {
    RowValues r = rowValues(i);
    fieldListAddItem(control, r.values);
  }
  UpdateWindow(control);
}

void fillPlainList(HWND list) {
  for (const std::string& t : rowTexts())
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  UpdateWindow(list);
}

// 10 000 rows added one by one to a shown control, then painted once.
void BM_FieldListFill(benchmark::State& state) {
  setup();
  HWND parent = makeParent();
  for (auto _ : state) {
    // Creating and destroying the control are kept out of the time, and a new control per
    // iteration means that each fill starts from an empty list.
    state.PauseTiming();
    HWND control = makeFieldList(parent);
    // Flushes the parent's pending paint while the clock is stopped.
    UpdateWindow(parent);
    state.ResumeTiming();
    fillFieldList(control);
    state.PauseTiming();
    DestroyWindow(control);
    state.ResumeTiming();
  }
  DestroyWindow(parent);
}
BENCHMARK(BM_FieldListFill)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PlainListFill(benchmark::State& state) {
  setup();
  // Builds the static texts now, so that the first timed fill does not include formatting 10 000
  // strings.
  rowTexts();
  HWND parent = makeParent();
  for (auto _ : state) {
    state.PauseTiming();
    HWND list = makePlainList(parent);
    UpdateWindow(parent);
    state.ResumeTiming();
    fillPlainList(list);
    state.PauseTiming();
    DestroyWindow(list);
    state.ResumeTiming();
  }
  DestroyWindow(parent);
}
BENCHMARK(BM_PlainListFill)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One page down (back to the top at the end) and the repaint it causes.
void scrollPages(benchmark::State& state, HWND list) {
  // Flushes the paint left over from filling, which would otherwise be charged to the first page.
  UpdateWindow(list);
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  int pages = 0;
  for (auto _ : state) {
    // With 10 000 rows the jump back comes once the top row is 9960 or later. At the very end a
    // further page down would move nothing and cause no repaint to measure.
    bool atEnd = SendMessageA(list, LB_GETTOPINDEX, 0, 0) + 40 >= count;
    SendMessageA(list, WM_VSCROLL, atEnd ? SB_TOP : SB_PAGEDOWN, 0);
    UpdateWindow(list);
    ++pages;
  }
  RECT c{};
  GetClientRect(list, &c);
  // The lower bound of 1 protects the division below from a height of 0 or an error answer of -1.
  LRESULT height = std::max<LRESULT>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 1);
  // Integer division counts whole rows only: a client height of 300 with rows of 13 gives 23.
  state.counters["rows_per_page"] = static_cast<double>(c.bottom / height);
  benchmark::DoNotOptimize(pages);
}

void BM_FieldListScrollPage(benchmark::State& state) {
  setup();
  HWND parent = makeParent();
  HWND control = makeFieldList(parent);
  fillFieldList(control);
  // The scrolling messages go to the list box inside the field list, its child window, so
  // scrollPages can treat both controls alike.
  scrollPages(state, GetWindow(control, GW_CHILD));
  DestroyWindow(parent);
}
BENCHMARK(BM_FieldListScrollPage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PlainListScrollPage(benchmark::State& state) {
  setup();
  HWND parent = makeParent();
  HWND list = makePlainList(parent);
  fillPlainList(list);
  scrollPages(state, list);
  DestroyWindow(parent);
}
BENCHMARK(BM_PlainListScrollPage)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The console report, then the field list's medians against the plain list box's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Aggregates other than the median are skipped. A plain run passes this test too, and a
      // later entry of the same name overwrites it.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      // The bare function name is the key, without the repetition suffix that the full run name
      // carries. The time is in the unit of the benchmark, milliseconds for both lists.
      medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* what : {"Fill", "ScrollPage"}) {
      auto field = medians_.find(std::string("BM_FieldList") + what);
      auto plain = medians_.find(std::string("BM_PlainList") + what);
      // A benchmark filter can leave out one half of a pair, and then no ratio is printed for it.
      // The last test avoids dividing by zero.
      if (field == medians_.end() || plain == medians_.end() || plain->second <= 0) continue;
      std::printf("field list / plain list box, %s: %.3f / %.3f ms = %.2f\n", what, field->second,
                  plain->second, field->second / plain->second);
    }
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own flags out of the arguments, and has to come before the benchmarks are
  // run.
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

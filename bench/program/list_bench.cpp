// Listing a font directory into the main window's source pane: 5 000 BDF files (with their
// compressed forms among them) into list 15308 of the window made from the English template,
// beside the layer's plain directory listing of the same files and a bare scan of the
// directory. Medians of repeated runs, the pane's median as a ratio to each; target: 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resource.h"
#include "platform/resource_formats.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFonts = 5000;

INT_PTR plainProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

struct Setup {
  std::string directory;
  HWND window = nullptr;
};

const Setup& setup() {
  static Setup s = [] {
    Setup made;
    setenv("QZ_DISPLAY", "headless", 1);
    controlsRegisterClasses();
    char pattern[] = "/tmp/gdlistbenchXXXXXX";
    made.directory = mkdtemp(pattern);
    const char* endings[] = {".bdf", ".bdf.gz", ".bdf.Z", ".pcf.gz"};
    for (int i = 0; i < kFonts; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "font%05d%s", i, endings[i % 4 == 3 ? 0 : i % 4]);
      std::ofstream(made.directory + "/" + name) << "STARTFONT 2.1\n";
    }
    for (int i = 0; i < kFonts / 4; ++i) {
      std::ofstream(made.directory + "/other" + std::to_string(i) + ".pcf.gz") << "x";
    }
    HINSTANCE bundle = LoadLibraryA(GD_BUNDLE_US);
    DialogTemplateView view;
    if (!bundle || !resourceLoadDialog(bundle, mainTemplateId, view)) std::abort();
    made.window = CreateDialogIndirectParamA(nullptr, &view, nullptr, plainProc, 0);
    if (!made.window) std::abort();
    return made;
  }();
  return s;
}

// The source pane's listing: "*.bdf" with its compressed forms.
void BM_SourcePaneListing(benchmark::State& state) {
  const Setup& s = setup();
  for (auto _ : state) {
    fileListFill(s.window, idSourceList, idSourcePath, "*.bdf", s.directory);
  }
  state.counters["entries"] =
      static_cast<double>(SendDlgItemMessageA(s.window, idSourceList, LB_GETCOUNT, 0, 0));
}
BENCHMARK(BM_SourcePaneListing)->Unit(benchmark::kMillisecond)->Repetitions(9);

// The layer's directory listing of the plain "*.bdf" files into the same list.
void BM_PlainDirectoryListing(benchmark::State& state) {
  const Setup& s = setup();
  for (auto _ : state) {
    std::string pattern = s.directory + "/*.bdf";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    DlgDirListA(s.window, buffer.data(), idSourceList, idSourcePath, DDL_READWRITE);
  }
}
BENCHMARK(BM_PlainDirectoryListing)->Unit(benchmark::kMillisecond)->Repetitions(9);

// A bare scan of the directory's names, sorted: what any listing has to do.
void BM_BareScan(benchmark::State& state) {
  const Setup& s = setup();
  for (auto _ : state) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(s.directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    benchmark::DoNotOptimize(names.data());
  }
}
BENCHMARK(BM_BareScan)->Unit(benchmark::kMillisecond)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(setup().directory, ignored);
  return 0;
}

// dialog_driver: the program's dialogs on whatever display is in use, for tests that use them as
// a person would. It tells on its standard output where their controls lie and what happened:
//   preview FILE.fon [--step N]         the font preview ("row N" at each row shown)
//   progress OUTDIR FONT...             a compile run under the progress window (fonts given by
//                                       absolute paths)
//   box STYLE TEXT                      a message box ("answer CODE")
//   about                               the about box
// with --shot PATH: a picture of the dialog once it is shown (the progress window's at its 10th
// file). Lines: "ready", "control ID LEFT TOP RIGHT BOTTOM" (screen pixels), then the events.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "glyphdesk/shell/about_box.h"
#include "glyphdesk/shell/font_preview.h"
#include "glyphdesk/shell/progress.h"
#include "glyphdesk/shell/report.h"
#include "platform/input.h"
#include "platform/surface.h"
#include "support/compile_run.h"
#include "support/shell_fixture.h"

namespace {

constexpr char kOwnerClass[] = "QzDialogDriverOwner";
constexpr UINT_PTR kWatch = 1;

struct Driver {
  std::string command;
  std::string shot;
  int steps = 0;
  HWND owner = nullptr;
  HWND seen = nullptr;  // the dialog last reported ready
  std::string row;
};

Driver& driver() {
  static Driver d;
  return d;
}

void tellControls(HWND dialog, const std::vector<int>& ids) {
  for (int id : ids) {
    RECT r{};
    if (!GetWindowRect(GetDlgItem(dialog, id), &r)) continue;
    std::printf("control %d %ld %ld %ld %ld\n", id, static_cast<long>(r.left),
                static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom));
  }
}

void shoot(HWND dialog) {
  if (driver().shot.empty()) return;
  UpdateWindow(dialog);
  std::printf(
      platform::displayWritePng(dialog, driver().shot.c_str()) ? "shot %s\n" : "no shot %s\n",
      driver().shot.c_str());
}

// The dialog in front, once it is shown, is told once; the preview's row whenever it changes.
void watch() {
  Driver& d = driver();
  if (d.command == "progress") return;  // told by the run itself
  HWND active = GetActiveWindow();
  if (active == nullptr || active == d.owner || !IsWindowVisible(active)) return;
  if (active != d.seen) {
    d.seen = active;
    if (d.command == "preview") {
      for (int i = 0; i < d.steps; ++i) SendMessageA(active, WM_COMMAND, previewNextRow, 0);
      tellControls(active, {previewNextRow, previewPreviousRow, previewFirstRow, IDCANCEL});
    } else if (d.command == "box") {
      tellControls(active, {32700, 32701, 32702, 32703, 32704, 32705, 32706, 32707, 32708, 32709,
                            32710, 32711});
    } else if (d.command == "about") {
      SetDlgItemTextA(active, aboutStamp, "14:05:09  Mar 14 2024");  // a fixed stamp
      tellControls(active, {IDOK});
    }
    shoot(active);
    std::printf("ready\n");
  }
  if (d.command == "preview") {
    char label[64] = "";
    GetDlgItemTextA(active, previewCurrentRowLabel, label, sizeof label);
    if (d.row != label && std::strncmp(label, "CurrentRow: ", 12) == 0) {
      d.row = label;
      std::printf("row %s\n", label + 12);
    }
  }
}

LRESULT ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kWatch) {
    watch();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Takes messages for `milliseconds`, as a program's pump between steps of its work.
void pumpFor(int milliseconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    shelltest::pump();
    usleep(5000);
  } while (std::chrono::steady_clock::now() < until);
}

// The run compiles into OUTDIR as the current directory, so that the targets show as "./NAME.fon"
// whatever the directory is called.
int progress(const std::string& out, const std::vector<std::string>& fonts) {
  if (chdir(out.c_str()) != 0) {
    std::fprintf(stderr, "dialog_driver: %s is not a directory\n", out.c_str());
    return 2;
  }
  bool told = false;
  shelltest::CompileRun run = shelltest::compileRun(
      shelltest::programInstance(), driver().owner, fonts, ".",
      [&](int done, ProgressWindow* record) {
        if (!told) {
          told = true;
          tellControls(record->dialog, {progressFirstButton});
          std::printf("ready\n");
        }
        if (done == 10) shoot(record->dialog);
        std::printf("file %d\n", done);
      },
      [] { pumpFor(80); });
  std::printf("run handled=%d compiled=%d cancelled=%d\n", run.handled, run.compiled,
              run.cancelled ? 1 : 0);
  return 0;
}

int about() {
  aboutOpen(shelltest::programInstance(), driver().owner);
  MSG msg;
  while (aboutWindow() != nullptr && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(aboutWindow(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  std::printf("closed\n");
  return 0;
}

int run(const std::vector<std::string>& args) {
  Driver& d = driver();
  if (d.command == "preview" && args.size() == 1) {
    previewRun(shelltest::programInstance(), d.owner, args[0].c_str());
    std::printf("closed\n");
    return 0;
  }
  if (d.command == "progress" && args.size() >= 2) {
    return progress(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
  }
  if (d.command == "box" && args.size() == 2) {
    int answer = reportMessageBox(d.owner, shelltest::programInstance(),
                                  static_cast<BoxStyle>(std::strtoul(args[0].c_str(), nullptr, 0)),
                                  reportTitle(), args[1].c_str());
    std::printf("answer %d\n", answer);
    return 0;
  }
  if (d.command == "about" && args.empty()) return about();
  std::fprintf(stderr,
               "dialog_driver: preview FILE | progress OUTDIR FONT... | box STYLE TEXT | "
               "about, [--shot PATH] [--step N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) return run({});
  Driver& d = driver();
  d.command = argv[1];
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--shot" && i + 1 < argc) {
      d.shot = argv[++i];
    } else if (a == "--step" && i + 1 < argc) {
      d.steps = std::atoi(argv[++i]);
    } else {
      args.push_back(a);
    }
  }
  shelltest::LanguageLibrary bundle(GD_BUNDLE_US);
  reportInit(shelltest::programInstance());
  displayMetricsInit();
  WNDCLASSA wc{};
  wc.lpfnWndProc = ownerProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = kOwnerClass;
  wc.hInstance = shelltest::programInstance();
  RegisterClassA(&wc);
  d.owner = CreateWindowExA(0, kOwnerClass, "Glyphdesk - X Font Compiler",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                            shelltest::programInstance(), nullptr);
  SetTimer(d.owner, kWatch, 50, nullptr);
  std::printf("display %s\n", platform::displayBackendName());
  int status = run(args);
  DestroyWindow(d.owner);
  reportTerm();
  return status;
}

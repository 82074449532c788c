// A program that loads libqzctrl.so as the product's programs do, answering the frame and hook
// tests on its standard output: the shared block's attach count, and its own hooks.
//
// Commands, one a line: "count"; "instance" (the file of qzctrl's own module); "hook" (a geometry
// hook on a window of its own); "move X Y" (moves its other window and tells what the hook saw);
// "quit".
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "library_frame.h"
#include "message_hooks.h"
#include "platform/module.h"
#include "platform/shared_memory.h"
#include "platform/window.h"

namespace {

// The block as this process sees it through a handle of its own (the library's is hidden):
// word 0, and whether bytes 4 to 51 are zero. False when there is none.
bool blockWords(long* count, bool* restZero) {
  HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, qz::kSharedBlockName);
  if (h == nullptr) return false;
  const void* view = MapViewOfFile(h, FILE_MAP_READ, 0, 0, sizeof(qz::SharedBlock));
  if (view != nullptr) {
    qz::SharedBlock block;
    std::memcpy(&block, view, sizeof block);
    *count = block.attachCount;
    *restZero = true;
    for (unsigned char b : block.hookBytes) *restZero = *restZero && b == 0;
    UnmapViewOfFile(view);
  }
  CloseHandle(h);
  return view != nullptr;
}

void tellCount() {
  long count = 0;
  bool zero = false;
  if (blockWords(&count, &zero))
    std::printf("count %ld %s\n", count, zero ? "zero" : "data");
  else
    std::printf("count none\n");
}

struct Windows {
  HWND target = nullptr;
  HWND moved = nullptr;
  int told = 0;
};
Windows windows;

LRESULT targetProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == msgHookPosChanged && reinterpret_cast<HWND>(wp) == windows.moved) ++windows.told;
  return DefWindowProcA(w, m, wp, lp);
}

void makeWindows() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = targetProc;
  wc.lpszClassName = "QzFrameProbe";
  RegisterClassA(&wc);
  windows.target = CreateWindowExA(0, "QzFrameProbe", "target", WS_POPUP, 0, 0, 20, 20, nullptr,
                                   nullptr, nullptr, nullptr);
  windows.moved = CreateWindowExA(0, "QzFrameProbe", "moved", WS_POPUP, 50, 50, 40, 40, nullptr,
                                  nullptr, nullptr, nullptr);
}

void moveAndTell(int x, int y) {
  windows.told = 0;
  SetWindowPos(windows.moved, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  WINDOWPOS pos{};
  msgHookGetWindowPos(&pos);
  if (pos.hwnd == windows.moved)
    std::printf("moved told %d at %d %d\n", windows.told, pos.x, pos.y);
  else
    std::printf("moved told %d at none\n", windows.told);
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int hooks = msgHookInit();
  msgHookTerm();
  std::printf("ready hooks %d\n", hooks);
  tellCount();
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "count") {
      tellCount();
    } else if (command == "instance") {
      char path[4096] = "";
      GetModuleFileNameA(qzCtrlGetInstance(), path, sizeof path);
      std::printf("instance %s\n", path);
    } else if (command == "hook") {
      if (windows.target == nullptr) makeWindows();
      std::printf("hook users %d\n", msgHookGeometryHook(windows.target, TRUE));
    } else if (command == "move") {
      int x = 0, y = 0;
      in >> x >> y;
      moveAndTell(x, y);
    } else if (command == "quit") {
      break;
    }
  }
  return 0;
}

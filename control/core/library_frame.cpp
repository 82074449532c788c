// The library frame: attach and detach from the shared object's constructor and destructor.
#include "library_frame.h"

#include <unistd.h>

#include <cstdio>

#include "frame_state.h"
#include "platform/errors.h"
#include "platform/module.h"
#include "platform/shared_memory.h"
#include "platform/sync.h"

namespace qz {
namespace {

void tellNoBlock(const char* what) {
  std::fprintf(stderr,
               "qzctrl: the shared block \"%s\" cannot be %s (error %lu); the message hooks stay "
               "off\n",
               kSharedBlockName, what, static_cast<unsigned long>(GetLastError()));
}

// Attaches when the library is loaded and detaches when it is unloaded or the process exits.
// A static object (not a bare destructor function): the layer's objects this process made while
// attaching are torn down only after the detach.
struct FrameLifetime {
  FrameLifetime() { frameAttach(); }
  ~FrameLifetime() { frameDetach(); }
  FrameLifetime(const FrameLifetime&) = delete;
  FrameLifetime& operator=(const FrameLifetime&) = delete;
};

const FrameLifetime lifetime;

}  // namespace

LibraryFrame& libraryFrame() {
  static LibraryFrame frame;
  return frame;
}

SharedBlock* frameSharedBlock() {
  return libraryFrame().block;
}

HANDLE frameDeferMutex() {
  return libraryFrame().deferMutex;
}

const DisplayMetrics& frameDisplayMetrics() {
  return libraryFrame().metrics;
}

int frameDisplayMetricsRefresh() {
  displayMetricsRefresh(&libraryFrame().metrics);
  return 1;
}

void frameAttach() {
  LibraryFrame& f = libraryFrame();
  f.instance = platform::moduleFromAddress(reinterpret_cast<const void*>(&qzCtrlGetInstance));
  if (f.block != nullptr) return;
  // The layer zero-fills a new block before any other process can open it, so an existing one
  // is never cleared here (that would wipe the count of a process attached in between).
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(SharedBlock), kSharedBlockName);
  if (mapping == nullptr) {
    tellNoBlock("created");
    return;
  }
  void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(SharedBlock));
  if (view == nullptr) {
    tellNoBlock("mapped");
    CloseHandle(mapping);
    return;
  }
  f.mapping = mapping;
  f.block = static_cast<SharedBlock*>(view);
  f.attachedBy = static_cast<long>(::getpid());
  InterlockedIncrement(&f.block->attachCount);
  f.deferMutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kDeferMutexName);
}

void frameDetach() {
  LibraryFrame& f = libraryFrame();
  if (f.block == nullptr || f.attachedBy != static_cast<long>(::getpid())) return;
  if (frameState().useCount != 0) return;
  if (f.deferMutex != nullptr) CloseHandle(f.deferMutex);
  InterlockedDecrement(&f.block->attachCount);
  UnmapViewOfFile(f.block);
  CloseHandle(f.mapping);
  f.deferMutex = nullptr;
  f.block = nullptr;
  f.mapping = nullptr;
}

}  // namespace qz

extern "C" HINSTANCE qzCtrlGetInstance(void) {
  return qz::libraryFrame().instance;
}

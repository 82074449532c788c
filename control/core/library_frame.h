// The library frame: qzctrl's load and unload in a process, its own module handle, and the
// cross-process objects of the message hooks (the shared block and the defer mutex), and the
// display facts the window services share.
#pragma once

#include <cstdint>

#include "glyphdesk/shell/shell_utils.h"
#include "platform/handle.h"
#include "platform/types.h"
#include "qzctrl.h"

namespace qz {

// Names of the user's shared block and of the defer mutex another program of the product makes.
inline constexpr char kSharedBlockName[] = "geometrysharedmap";
inline constexpr char kDeferMutexName[] = "QZdeferMsgMutex";

// The shared block: thirteen 32-bit words. Word 0 counts the processes that have qzctrl
// attached; the 48 bytes after it belong to the message hooks, which keep them per process
// (their hooks reach only the windows of the calling process), so they stay zero here.
struct SharedBlock {
  volatile LONG attachCount;  // 0
  uint8_t hookBytes[48];      // 4
};
static_assert(sizeof(SharedBlock) == 52);

// The frame's objects in this process.
struct LibraryFrame {
  HINSTANCE instance = nullptr;  // qzctrl's own module
  HANDLE mapping = nullptr;      // the shared block's mapping, null without a block
  SharedBlock* block = nullptr;  // this process's view of it
  HANDLE deferMutex = nullptr;   // null when no program has made the mutex
  long attachedBy = 0;           // the process that attached (a forked child never detaches)
  DisplayMetrics metrics{};      // as of the last refresh
};

LibraryFrame& libraryFrame();

// The shared block's view, or null when the library runs without one.
SharedBlock* frameSharedBlock();
// The defer mutex, or null when no program had made it when qzctrl was loaded.
HANDLE frameDeferMutex();

// The display facts as of the last refresh (the one-call initialisation's and panning's).
const DisplayMetrics& frameDisplayMetrics();
// Refreshes them from the display as it is now; 1.
int frameDisplayMetricsRefresh();

// The load notification: maps the shared block (created zero-filled by the first process),
// counts this process in and opens the defer mutex. A block that cannot be created or mapped
// leaves the library without one (told on standard error). Nothing happens when attached.
void frameAttach();
// The unload notification: while an initialisation is still in effect (a program ended without
// its termination) nothing is released, and the attach count stays one too high; otherwise the
// mutex is closed, the process counted out and the block let go (the last holder removes it).
void frameDetach();

}  // namespace qz

// The message hooks in one process on the headless display: position changes told to the
// geometry target with the record fetched after, the pointer and Shift-right-clicks told to the
// mouse target, the mouse timer's rhythm, the use counts, the defer mutex with bounded waits, the
// path without a shared block, and synthesised keys.
#include "message_hooks.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "hook_state.h"
#include "library_frame.h"
#include "platform/sync.h"
#include "window_fixture.h"

namespace {

using wintest::Recorded;

// Provides two top-level windows that do not overlap: target receives the notes and other is the
// one moved or pointed at. Points used below, such as (150, 120) in other and (640, 520) in
// target, depend on these rectangles.
class MessageHooks : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Without the block the hook functions answer 0, so stopping here gives one clear failure
    // instead of many puzzling ones.
    ASSERT_NE(qz::frameSharedBlock(), nullptr) << "the library runs without its shared block";
    target = topLevel("target", {600, 500, 700, 560});
    other = topLevel("other", {100, 100, 300, 250});
    pump();
    // Creating the windows logs messages of its own; clearing them lets each test count just what
    // it causes.
    clearLog();
  }
  // The hook handles and the timer id live in hookProcess(), so the calls that use them come
  // before it is wiped. The wipe keeps use counts from leaking into the next test, since this
  // state belongs to the process and not to the fixture.
  void TearDown() override {
    dumpHooks();
    msgHookMouseTimer(FALSE);
    qz::hooks::hookProcess() = {};
    WindowTest::TearDown();
  }
  std::vector<Recorded> notes(UINT message) const { return recordsOf(target, message); }
  // SetWindowPos sends its position messages before it returns, so the tests can look at the log
  // right after a move without pumping.
  void move(HWND window, int x, int y, int width, int height) {
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Moves the display's pointer; the pump delivers it.
  void pointer(int x, int y) {
    platform::displayMouseMove(x, y);
    pump();
  }
  // One tick of the mouse timer (100 ms of the display clock).
  void tick() {
    platform::displayAdvanceClock(100);
    pump();
  }

  HWND target = nullptr;
  HWND other = nullptr;
};

TEST_F(MessageHooks, PositionChangesOfTopLevelWindowsReachTheGeometryTarget) {
  EXPECT_EQ(msgHookGeometryHook(target, TRUE), 1);
  EXPECT_NE(qz::hooks::hookProcess().bytes.messageHook, 0u) << "the first user installs the hook";
  move(other, 30, 40, 50, 60);
  std::vector<Recorded> changing = notes(msgHookPosChanging);
  std::vector<Recorded> changed = notes(msgHookPosChanged);
  ASSERT_EQ(changing.size(), 1u);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changing[0].wParam, reinterpret_cast<WPARAM>(other));
  EXPECT_EQ(changed[0].wParam, reinterpret_cast<WPARAM>(other));
  EXPECT_NE(changed[0].lParam, 0) << "the hook's call data";

  WINDOWPOS pos{};
  EXPECT_NE(msgHookGetWindowPos(&pos), 0);
  EXPECT_EQ(pos.hwnd, other);
  EXPECT_EQ(pos.x, 30);
  EXPECT_EQ(pos.y, 40);
  EXPECT_EQ(pos.cx, 50);
  EXPECT_EQ(pos.cy, 60);
  // Compares just the two flags passed in, because the system may add others to the record.
  EXPECT_EQ(pos.flags & (SWP_NOZORDER | SWP_NOACTIVATE), UINT{SWP_NOZORDER | SWP_NOACTIVATE});
  WINDOWPOS again{};
  EXPECT_NE(msgHookGetWindowPos(&again), 0);
  EXPECT_EQ(again.hwnd, nullptr) << "a read clears the window: no new record since";
  // Only the window is cleared by a read: the old x of 30 is still there and the answer is still
  // nonzero. A caller must test hwnd to tell a new record from a stale one.
  EXPECT_EQ(again.x, 30);
  EXPECT_EQ(msgHookGetWindowPos(nullptr), 0);
}

// The two windows that must be ignored are moved first and an ordinary one last. That last move
// proves the silence before it came from the filter and not from a hook that was not running.
TEST_F(MessageHooks, ChildWindowsAndTheTaskSwitchWindowAreNotTold) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = wintest::testInstance();
  wc.lpszClassName = "#32771";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND taskSwitch = CreateWindowExA(0, "#32771", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                    wintest::testInstance(), nullptr);
  // Both windows are made before the hook goes in, so their creation cannot produce notes.
  HWND inner = child(other, 7, {5, 5, 25, 25});
  ASSERT_NE(taskSwitch, nullptr);
  ASSERT_NE(inner, nullptr);
  msgHookGeometryHook(target, TRUE);
  clearLog();
  move(inner, 8, 8, 20, 20);
  move(taskSwitch, 10, 10, 60, 60);
  EXPECT_TRUE(notes(msgHookPosChanging).empty());
  EXPECT_TRUE(notes(msgHookPosChanged).empty());
  move(other, 0, 0, 10, 10);
  EXPECT_EQ(notes(msgHookPosChanged).size(), 1u) << "the top-level window still is";
  // The window goes first: a class cannot be unregistered while a window of it exists.
  DestroyWindow(taskSwitch);
  UnregisterClassA("#32771", wintest::testInstance());
}

// Each TRUE adds a user and each FALSE takes one away, and the answer is the new count while users
// remain. The last release answers nonzero although no user is left, so the answer cannot be used
// as a count there.
TEST_F(MessageHooks, TheLastUserOfTheGeometryHookRemovesIt) {
  EXPECT_EQ(msgHookGeometryHook(target, TRUE), 1);
  EXPECT_EQ(msgHookGeometryHook(target, TRUE), 2);
  EXPECT_EQ(msgHookGeometryHook(target, TRUE), 3);
  EXPECT_EQ(msgHookGeometryHook(target, FALSE), 2);
  EXPECT_EQ(msgHookGeometryHook(target, FALSE), 1);
  move(other, 1, 1, 10, 10);
  EXPECT_EQ(notes(msgHookPosChanged).size(), 1u) << "one user left";
  EXPECT_NE(msgHookGeometryHook(target, FALSE), 0) << "the last user";
  // A reference, not a copy, so the checks see the live state after later calls as well.
  const QzHookBytes& b = qz::hooks::hookProcess().bytes;
  EXPECT_EQ(b.messageHook, 0u);
  EXPECT_EQ(b.geometryTarget, 0u);
  clearLog();
  move(other, 2, 2, 10, 10);
  EXPECT_TRUE(notes(msgHookPosChanged).empty());
  EXPECT_NE(msgHookGeometryHook(target, FALSE), 0) << "no user: still nonzero";
}

TEST_F(MessageHooks, PointerMovesAndShiftRightClicksReachTheMouseTarget) {
  // The last argument picks the source: FALSE installs the hook, TRUE runs the timer instead. A
  // release passes the same choice as its install.
  EXPECT_EQ(msgHookMouseHook(target, TRUE, FALSE), 1);
  EXPECT_NE(qz::hooks::hookProcess().bytes.mouseHook, 0u);
  pointer(150, 120);
  std::vector<Recorded> moves = notes(msgHookMouseMove);
  // The number of move messages for one pointer change is not fixed, so the test looks at the last
  // one. Its position is in screen coordinates.
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().wParam, reinterpret_cast<WPARAM>(other));
  EXPECT_EQ(moves.back().lParam, MAKELPARAM(150, 120));

  struct Row {
    bool shift;
    LRESULT answer;
    bool told;
    bool windowGetsIt;
  };
  // A right-click is offered to the target only with Shift down, and a nonzero answer then keeps
  // it from the window. The first row answers 1 without Shift to show that this answer is not
  // consulted.
  const Row rows[] = {{false, 1, false, true}, {true, 0, true, true}, {true, 1, true, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "shift " << r.shift << " answer " << r.answer);
    handle(target, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == msgHookRightClick) return r.answer;
      return std::nullopt;
    });
    platform::displayAdvanceClock(1000);  // no double click
    // The key is pumped through before the click so that Shift already counts as down when the
    // hook sees the button. The log is cleared afterwards to drop the key messages.
    if (r.shift) platform::displayKey(VK_SHIFT, true);
    pump();
    clearLog();
    platform::displayClick(160, 130, 2);
    pump();
    // Shift is let go in each pass that pressed it; otherwise it would stay down for what follows.
    if (r.shift) platform::displayKey(VK_SHIFT, false);
    pump();
    std::vector<Recorded> clicks = notes(msgHookRightClick);
    ASSERT_EQ(clicks.size(), r.told ? 1u : 0u);
    if (r.told) {
      // This note carries the mouse message in wParam and the window in lParam, while a move note
      // has the window in wParam.
      EXPECT_EQ(clicks[0].wParam, WPARAM{WM_RBUTTONDOWN});
      EXPECT_EQ(clicks[0].lParam, reinterpret_cast<LPARAM>(other));
    }
    EXPECT_EQ(messagesOf(other, {WM_RBUTTONDOWN}).size(), r.windowGetsIt ? 1u : 0u);
  }
  EXPECT_NE(msgHookMouseHook(target, FALSE, FALSE), 0);
  EXPECT_EQ(qz::hooks::hookProcess().bytes.mouseHook, 0u);
  clearLog();
  pointer(170, 140);
  EXPECT_TRUE(notes(msgHookMouseMove).empty());
}

// No hook is installed here, so pointer changes tell nothing by themselves and every note comes
// from a tick. At 100 ms a tick, a move after a rest can go unnoticed for up to 500 ms.
TEST_F(MessageHooks, TheMouseTimerLooksEveryTickWhileThePointerMovesAndEveryFifthAtRest) {
  pointer(110, 110);
  EXPECT_EQ(msgHookMouseHook(target, TRUE, TRUE), 1);
  EXPECT_NE(qz::hooks::hookProcess().timer.id, 0u) << "the timer in place of the hook";
  EXPECT_EQ(qz::hooks::hookProcess().bytes.mouseHook, 0u);
  // Ticks 1 to 5 do not look (the count is not yet above 4); tick 6 finds the pointer moved.
  for (int i = 1; i <= 5; ++i) tick();
  EXPECT_TRUE(notes(msgHookMouseMove).empty());
  tick();
  std::vector<Recorded> told = notes(msgHookMouseMove);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].wParam, reinterpret_cast<WPARAM>(other));
  EXPECT_EQ(told[0].lParam, MAKELPARAM(110, 110));
  // Moving: the next tick looks.
  clearLog();
  // The log is cleared after the move too, so the single note counted below belongs to the tick.
  pointer(120, 115);
  clearLog();
  tick();
  EXPECT_EQ(notes(msgHookMouseMove).size(), 1u);
  // At rest for five ticks the flag clears; the look of tick 5 resets the count, so a move now
  // is found on the fifth tick after, not before.
  for (int i = 0; i < 5; ++i) tick();
  pointer(640, 520);
  clearLog();
  for (int i = 1; i <= 4; ++i) tick();
  EXPECT_TRUE(notes(msgHookMouseMove).empty());
  tick();
  told = notes(msgHookMouseMove);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].wParam, reinterpret_cast<WPARAM>(target));
  EXPECT_EQ(told[0].lParam, MAKELPARAM(640, 520));

  EXPECT_NE(msgHookMouseHook(target, FALSE, TRUE), 0);
  EXPECT_EQ(qz::hooks::hookProcess().timer.id, 0u) << "the last user stops the timer";
}

// The timer is a plain on and off switch, not a count: two starts are undone by one stop. The stop
// answers 1 if a timer was running and 0 if not.
TEST_F(MessageHooks, TheMouseTimerStartsOnceAndStopsOnce) {
  UINT_PTR id = msgHookMouseTimer(TRUE);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(msgHookMouseTimer(TRUE), id) << "running: the same timer";
  EXPECT_EQ(msgHookMouseTimer(FALSE), 1u);
  EXPECT_EQ(msgHookMouseTimer(FALSE), 0u) << "nothing left to stop";
}

// The count of msgHookInit is separate from the users of each hook. When it reaches zero both
// hooks go, even though neither the geometry nor the mouse user has released its own.
TEST_F(MessageHooks, TheHookUseCountRemovesBothHooksWhenItReturnsToZero) {
  EXPECT_EQ(msgHookInit(), 1);
  EXPECT_EQ(msgHookInit(), 1);
  EXPECT_EQ(qz::hooks::hookProcess().bytes.hookUseCount, 2u);
  msgHookGeometryHook(target, TRUE);
  msgHookMouseHook(target, TRUE, FALSE);
  EXPECT_EQ(msgHookTerm(), 1);
  const QzHookBytes& b = qz::hooks::hookProcess().bytes;
  EXPECT_NE(b.messageHook, 0u) << "one use left";
  EXPECT_NE(b.mouseHook, 0u);
  EXPECT_EQ(msgHookTerm(), 1);
  EXPECT_EQ(b.hookUseCount, 0u);
  EXPECT_EQ(b.messageHook, 0u);
  EXPECT_EQ(b.mouseHook, 0u);
  clearLog();
  move(other, 3, 3, 10, 10);
  pointer(150, 150);
  EXPECT_TRUE(notes(msgHookPosChanged).empty());
  EXPECT_TRUE(notes(msgHookMouseMove).empty());
  EXPECT_EQ(msgHookTerm(), 1);
  EXPECT_EQ(b.hookUseCount, 0u) << "never below 0";
}

// Calls the procedures directly with hand-made call data. The same moving record is ignored with
// code 0x8001 and told with HC_ACTION, so the code alone makes the difference.
TEST_F(MessageHooks, TheProceduresLeaveTheirSkipCodesAndMessageAlone) {
  msgHookGeometryHook(target, TRUE);
  msgHookMouseHook(target, TRUE, FALSE);
  WINDOWPOS pos{other, nullptr, 1, 2, 3, 4, 0};
  // CWPSTRUCT lists its members as lParam, wParam, message, window, the reverse of a window
  // procedure's arguments.
  CWPSTRUCT skipped{reinterpret_cast<LPARAM>(&pos), 0, 0x706B, other};
  CWPSTRUCT moving{reinterpret_cast<LPARAM>(&pos), 0, WM_WINDOWPOSCHANGED, other};
  MOUSEHOOKSTRUCT mouse{{5, 5}, other, HTCLIENT, 0};
  clearLog();
  EXPECT_EQ(systemMessageHookProc(0x8001, 0, reinterpret_cast<LPARAM>(&moving)), 0);
  EXPECT_EQ(systemMessageHookProc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&skipped)), 0);
  EXPECT_EQ(systemMouseHookProc(0x8001, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&mouse)), 0);
  EXPECT_TRUE(notes(msgHookPosChanged).empty());
  EXPECT_TRUE(notes(msgHookMouseMove).empty());
  systemMessageHookProc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&moving));
  systemMouseHookProc(HC_ACTION, WM_NCMOUSEMOVE, reinterpret_cast<LPARAM>(&mouse));
  // One note in total also shows that the earlier calls left nothing behind, as the log is not
  // cleared in between.
  EXPECT_EQ(notes(msgHookPosChanged).size(), 1u);
  EXPECT_EQ(notes(msgHookMouseMove).size(), 1u) << "non-client moves count";
}

TEST(HookRecords, HandlesAndPositionsInTheirThirtyTwoBitForm) {
  using qz::hooks::handleWord;
  using qz::hooks::wordHandle;
  struct Row {
    std::intptr_t handle;
    uint32_t word;
    std::intptr_t back;
  };
  // Widening a word cannot follow one simple rule. 0xFE000003 must come back without sign
  // extension because it is a real window, while 0xFFFFFFFF and 0xFFFFFFFE must come back as -1
  // and -2 to remain the special z-order values. A handle too big for 32 bits becomes 0 rather
  // than a cut-off number that might name another window.
  const Row rows[] = {
      {0, 0, 0},
      {0x10012, 0x10012, 0x10012},
      {0xFE000003, 0xFE000003, 0xFE000003},  // another program's window
      {-1, 0xFFFFFFFF, -1},                  // HWND_TOPMOST
      {-2, 0xFFFFFFFE, -2},                  // HWND_NOTOPMOST
      {1, 1, 1},                             // HWND_BOTTOM
      {static_cast<std::intptr_t>(0x123456789), 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.handle);
    EXPECT_EQ(handleWord(reinterpret_cast<void*>(r.handle)), r.word);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(wordHandle(r.word)), r.back);
  }
  // The numbers are picked to expose narrowing: -5 needs its sign kept, and 70000 does not fit in
  // 16 bits.
  WINDOWPOS pos{reinterpret_cast<HWND>(std::intptr_t{0x10012}),
                HWND_TOPMOST,
                -5,
                70000,
                640,
                480,
                SWP_NOZORDER};
  QzWindowPosRecord rec = qz::hooks::recordFromPos(pos);
  // The record is compared byte by byte to pin its layout: seven 32-bit fields without padding,
  // low byte first, 28 bytes in all. For instance y, 70000 or 0x11170, is stored as 70 11 01 00.
  const unsigned char want[28] = {0x12, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0xFF,
                                  0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00, 0x80, 0x02, 0x00, 0x00,
                                  0xE0, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(&rec, want, sizeof want), 0);
  WINDOWPOS back = qz::hooks::posFromRecord(rec);
  EXPECT_EQ(back.hwnd, pos.hwnd);
  EXPECT_EQ(back.hwndInsertAfter, HWND_TOPMOST);
  EXPECT_EQ(back.x, -5);
  EXPECT_EQ(back.y, 70000);
  EXPECT_EQ(back.cx, 640);
  EXPECT_EQ(back.cy, 480);
  EXPECT_EQ(back.flags, UINT{SWP_NOZORDER});
}

// The defer mutex, made by "another program" before qzctrl attaches: the frame is detached and
// attached again in this process with objects of the test's own names.
class DeferMutex : public MessageHooks {
 protected:
  // The order matters. The names are switched and the frame taken down before the mutex is made,
  // so that attaching finds a mutex that already exists. The base SetUp comes after that because
  // it requires the shared block. The process id in the suffix keeps parallel runs apart.
  void SetUp() override {
    ::setenv("QZ_OBJECT_SUFFIX", ("hooks-mutex-" + std::to_string(::getpid())).c_str(), 1);
    qz::frameDetach();
    mutex = CreateMutexA(nullptr, FALSE, qz::kDeferMutexName);
    ASSERT_NE(mutex, nullptr);
    qz::frameAttach();
    MessageHooks::SetUp();
    ASSERT_NE(qz::frameDeferMutex(), nullptr);
    msgHookGeometryHook(target, TRUE);
    clearLog();
  }
  // The hooks are released while the frame is still attached, as the hook functions do nothing
  // without the shared block. The suffix is removed before the final attach so that later tests
  // run with the usual object names again.
  void TearDown() override {
    MessageHooks::TearDown();
    qz::frameDetach();
    CloseHandle(mutex);
    ::unsetenv("QZ_OBJECT_SUFFIX");
    qz::frameAttach();
  }
  HANDLE mutex = nullptr;
};

TEST_F(DeferMutex, AHeldMutexSkipsTheRecordAfterABoundedWaitButTheChangeIsStillTold) {
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  // A mutex belongs to a thread, and its owner may take it again without waiting. The holder
  // therefore has to be another thread, or the hook would simply get in.
  std::thread holder([&] {
    HANDLE own = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, qz::kDeferMutexName);
    WaitForSingleObject(own, INFINITE);
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ReleaseMutex(own);
    CloseHandle(own);
  });
  WINDOWPOS pos{};
  move(other, 1, 2, 3, 4);
  msgHookGetWindowPos(&pos);
  EXPECT_EQ(pos.hwnd, other) << "a free mutex: the record is taken";
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  clearLog();
  auto start = std::chrono::steady_clock::now();
  move(other, 11, 12, 13, 14);
  auto waited = std::chrono::steady_clock::now() - start;
  // Two seconds is a generous ceiling that tells a bounded wait from an endless one, not the
  // length of the wait itself.
  EXPECT_LT(waited, std::chrono::seconds(2)) << "the wait is bounded";
  // Telling the target does not depend on the record: the note arrives although the mutex could
  // not be taken.
  EXPECT_EQ(notes(msgHookPosChanged).size(), 1u);
  msgHookGetWindowPos(&pos);
  EXPECT_EQ(pos.hwnd, nullptr) << "no record while another holds the mutex";
  release = true;
  // Joining before the next move makes certain that the mutex has been released.
  holder.join();
  move(other, 21, 22, 23, 24);
  msgHookGetWindowPos(&pos);
  EXPECT_EQ(pos.hwnd, other);
  EXPECT_EQ(pos.x, 21);
}

// Windows hands an abandoned mutex to the next waiter with WAIT_ABANDONED instead of
// WAIT_OBJECT_0. That still means ownership, so the hook has to write the record and release the
// mutex as usual.
TEST_F(DeferMutex, AMutexWhoseHolderEndedWithoutReleasingStillTakesTheRecord) {
  std::thread holder([] {
    HANDLE own = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, qz::kDeferMutexName);
    WaitForSingleObject(own, INFINITE);
    CloseHandle(own);  // ends holding it
  });
  holder.join();
  move(other, 31, 32, 33, 34);
  WINDOWPOS pos{};
  msgHookGetWindowPos(&pos);
  EXPECT_EQ(pos.hwnd, other);
  EXPECT_EQ(pos.y, 32);
  DWORD free = WAIT_FAILED;
  // The check runs on a thread of its own because the hook ran on this one. If the hook had kept
  // the mutex, this thread could still take it again and the mistake would not show.
  std::thread checker([&] {
    free = WaitForSingleObject(mutex, 0);
    if (free == WAIT_OBJECT_0) ReleaseMutex(mutex);
  });
  checker.join();
  EXPECT_EQ(free, WAIT_OBJECT_0) << "the hook let it go again";
}

// Without the shared block every hook function answers 0 and the procedures pass nothing on.
TEST_F(MessageHooks, WithoutTheSharedBlockEveryHookFunctionAnswersZero) {
  qz::frameDetach();
  ASSERT_EQ(qz::frameSharedBlock(), nullptr);
  WINDOWPOS pos{};
  // Valid call data, so that a procedure answering 0 does so for lack of the block and not because
  // of its input.
  CWPSTRUCT call{reinterpret_cast<LPARAM>(&pos), 0, WM_WINDOWPOSCHANGED, other};
  MOUSEHOOKSTRUCT mouse{{5, 5}, other, HTCLIENT, 0};
  EXPECT_EQ(msgHookInit(), 0);
  EXPECT_EQ(msgHookTerm(), 0);
  EXPECT_EQ(dumpHooks(), 0);
  EXPECT_EQ(msgHookGeometryHook(target, TRUE), 0);
  EXPECT_EQ(msgHookMouseHook(target, TRUE, FALSE), 0);
  EXPECT_EQ(msgHookMouseHook(target, TRUE, TRUE), 0);
  EXPECT_EQ(msgHookMouseTimer(TRUE), 0u);
  EXPECT_EQ(msgHookGetWindowPos(&pos), 0);
  EXPECT_EQ(systemMessageHookProc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&call)), 0);
  EXPECT_EQ(systemMouseHookProc(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&mouse)), 0);
  // A refused call must not leave half a state behind: no hook handle and no timer id.
  const QzHookBytes& b = qz::hooks::hookProcess().bytes;
  EXPECT_EQ(b.messageHook, 0u);
  EXPECT_EQ(b.mouseHook, 0u);
  EXPECT_EQ(qz::hooks::hookProcess().timer.id, 0u);
  move(other, 5, 5, 10, 10);
  EXPECT_TRUE(notes(msgHookPosChanged).empty());
  // Attached again before the test ends, because the fixture's SetUp requires the block for the
  // tests that follow.
  qz::frameAttach();
  EXPECT_NE(qz::frameSharedBlock(), nullptr);
}

// The last argument chooses the direction, FALSE for a press and TRUE for a release. Virtual key
// and scan code are cut to a byte, so 0x141 arrives as 0x41, which is 'A', and 0x11E as 0x1E.
TEST_F(MessageHooks, SynthesisedKeysReachTheFocusedWindowAsBytes) {
  SetFocus(other);
  pump();
  clearLog();
  EXPECT_EQ(postVirtualKeyEvent(0x141, 0x11E, FALSE), 1) << "'A' and scan code 0x1E as bytes";
  EXPECT_EQ(postVirtualKeyEvent('A', 0x1E, TRUE), 1);
  pump();
  std::vector<Recorded> down = recordsOf(other, WM_KEYDOWN);
  std::vector<Recorded> up = recordsOf(other, WM_KEYUP);
  ASSERT_EQ(down.size(), 1u);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(down[0].wParam, WPARAM{'A'});
  // The scan code sits in bits 16 to 23 of a key message's lParam.
  EXPECT_EQ((down[0].lParam >> 16) & 0xFF, 0x1E);
  EXPECT_EQ(up[0].wParam, WPARAM{'A'});
  EXPECT_EQ(recordsOf(other, WM_CHAR).size(), 1u);
}

}  // namespace

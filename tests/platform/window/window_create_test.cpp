// Creation and destruction messages, classes and their lookup, window data and subclassing.
#include <cstring>
#include <string>

#include "window_fixture.h"

namespace wintest {
namespace {

// Follows windows from creation to destruction, and the data attached to them and to their
// classes. Tests that need only the messages use the fixture's recording class. Those that must
// look inside a message or refuse it register a class of their own, with a lambda as procedure and
// static variables to report through. Such a class is unregistered at the end, after its windows
// are destroyed, because the name stays taken for the whole process. The subclassing test instead
// chains two more procedures in front of recordingProc.
class CreateTest : public WindowTest {};

TEST_F(CreateTest, CreationMessagesCarryTheParameters) {
  int param = 42;
  HWND made = CreateWindowExA(WS_EX_TOOLWINDOW, kClass, "Title", WS_POPUP, 10, 20, 300, 200,
                              nullptr, nullptr, testInstance(), &param);
  ASSERT_NE(made, nullptr);
  // The log keeps only the lParam value. The CREATESTRUCT it pointed to is gone once creation
  // ends, so the addresses are compared and never followed.
  std::vector<Recorded> nc = recordsOf(made, WM_NCCREATE);
  std::vector<Recorded> create = recordsOf(made, WM_CREATE);
  ASSERT_EQ(nc.size(), 1u);
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(nc[0].lParam, create[0].lParam) << "one CREATESTRUCT for both";
  // Checks the order as well as the presence: the non-client messages come before WM_CREATE, and
  // size and position are told after it.
  EXPECT_EQ(messagesOf(made, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  char title[16];
  EXPECT_EQ(GetWindowTextA(made, title, sizeof title), 5);
  EXPECT_STREQ(title, "Title");
  RECT r;
  GetWindowRect(made, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  // Position plus size: 10 + 300 across and 20 + 200 down.
  EXPECT_EQ(r.right, 310);
  EXPECT_EQ(r.bottom, 220);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(made, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW,
            DWORD{WS_EX_TOOLWINDOW});
  EXPECT_FALSE(IsWindowVisible(made));
}

TEST_F(CreateTest, CreateStructReachesTheProcedure) {
  int param = 7;
  CREATESTRUCTA copy{};
  // A class of its own whose procedure copies the CREATESTRUCT at WM_CREATE.
  static CREATESTRUCTA* sink;
  // Only a lambda without captures converts to a window procedure, so the target of the copy is
  // reached through a static.
  sink = &copy;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // Copied on the spot, since the structure is valid only while the message is handled.
    if (m == WM_CREATE) *sink = *reinterpret_cast<CREATESTRUCTA*>(lp);
    return DefWindowProcA(h, m, wp, lp);
  };
  wc.hInstance = testInstance();
  wc.lpszClassName = "QzCreateStruct";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND parent = topLevel("parent", {0, 0, 200, 200});
  HWND w =
      CreateWindowExA(WS_EX_CLIENTEDGE, "qzcreatestruct", "kid", WS_CHILD | WS_BORDER, 5, 6, 70, 80,
                      parent, reinterpret_cast<HMENU>(std::intptr_t{123}), testInstance(), &param);
  ASSERT_NE(w, nullptr) << "class names compare without case";
  EXPECT_EQ(copy.lpCreateParams, &param);
  EXPECT_EQ(copy.hwndParent, parent);
  // For a child the menu argument is its id, which GWLP_ID must give back as well.
  EXPECT_EQ(copy.hMenu, reinterpret_cast<HMENU>(std::intptr_t{123}));
  EXPECT_EQ(copy.x, 5);
  EXPECT_EQ(copy.y, 6);
  EXPECT_EQ(copy.cx, 70);
  EXPECT_EQ(copy.cy, 80);
  EXPECT_EQ(static_cast<DWORD>(copy.style), DWORD{WS_CHILD | WS_BORDER});
  EXPECT_EQ(copy.dwExStyle, DWORD{WS_EX_CLIENTEDGE});
  EXPECT_STREQ(copy.lpszName, "kid");
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_ID), 123);
  EXPECT_EQ(GetParent(w), parent);
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA("QzCreateStruct", testInstance()));
}

struct Refusal {
  const char* name;
  // The creation message that gets the refusing answer. Each of the two has its own: FALSE for
  // WM_NCCREATE and -1 for WM_CREATE.
  UINT message;
  LRESULT answer;
};

class RefusalTest : public WindowTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, RefusedCreationDestroysTheWindow) {
  static Refusal current;
  current = GetParam();
  static HWND last;
  // Statics keep their value between the parameterised runs. Without this reset a handle from the
  // run before could satisfy the checks below.
  last = nullptr;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    last = h;
    // This class does not use recordingProc, so it writes to the shared log itself for messagesOf
    // to work.
    messageLog().push_back({h, m, wp, lp});
    if (m == current.message) return current.answer;
    return DefWindowProcA(h, m, wp, lp);
  };
  wc.hInstance = testInstance();
  wc.lpszClassName = "QzRefusing";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "QzRefusing", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                           nullptr, testInstance(), nullptr);
  // The caller gets null, so the handle needed for the later checks is the one the procedure saw.
  EXPECT_EQ(w, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_FALSE(IsWindow(last));
  // WM_SHOWWINDOW is on the list only to prove its absence: the window was asked for with
  // WS_VISIBLE but must go without ever being shown.
  std::vector<UINT> tail = messagesOf(last, {WM_DESTROY, WM_NCDESTROY, WM_SHOWWINDOW});
  EXPECT_EQ(tail, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_TRUE(UnregisterClassA("QzRefusing", testInstance())) << "no window of the class is left";
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest,
                         ::testing::Values(Refusal{"NcCreateFalse", WM_NCCREATE, FALSE},
                                           Refusal{"CreateMinusOne", WM_CREATE, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CreateTest, ChildCreationAndDestructionNotifyTheParent) {
  HWND parent = topLevel("p", {0, 0, 100, 100});
  // WS_EX_NOPARENTNOTIFY keeps both its creation and its destruction from the parent. Its id 8
  // must not turn up in the notes.
  HWND quiet = CreateWindowExA(WS_EX_NOPARENTNOTIFY, kClass, "", WS_CHILD, 0, 0, 5, 5, parent,
                               reinterpret_cast<HMENU>(std::intptr_t{8}), testInstance(), nullptr);
  HWND told = child(parent, 9, {0, 0, 5, 5});
  DestroyWindow(told);
  DestroyWindow(quiet);
  std::vector<Recorded> notes = recordsOf(parent, WM_PARENTNOTIFY);
  ASSERT_EQ(notes.size(), 2u);
  // The low word is the event and the high word the child's id, so creating child 9 gives
  // 0x00090001.
  EXPECT_EQ(notes[0].wParam, MAKEWPARAM(WM_CREATE, 9));
  EXPECT_EQ(notes[1].wParam, MAKEWPARAM(WM_DESTROY, 9));
  EXPECT_EQ(reinterpret_cast<HWND>(notes[0].lParam), told);
}

TEST_F(CreateTest, DestructionGoesDownThenUpAndTakesOwnedWindows) {
  HWND top = topLevel("top", {0, 0, 100, 100});
  HWND a = child(top, 1, {0, 0, 10, 10});
  HWND a1 = child(a, 2, {0, 0, 5, 5});
  // The owner handed in is the grandchild a1. Ownership belongs to top-level windows, so it is
  // moved up to top.
  HWND owned = topLevel("owned", {0, 0, 50, 50}, WS_POPUP, 0, a1);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top) << "the owner is the top-level ancestor";
  clearLog();
  EXPECT_TRUE(DestroyWindow(top));
  std::vector<UINT> order;
  std::vector<HWND> who;
  for (const Recorded& r : messageLog()) {
    if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) {
      order.push_back(r.message);
      who.push_back(r.hwnd);
    }
  }
  // The owned window goes first and completely. Then WM_DESTROY runs from top down to a1, and
  // WM_NCDESTROY comes back up from a1 to top, so a parent's handle outlasts those of its
  // children.
  std::vector<HWND> expected{owned, owned, top, a, a1, a1, a, top};
  EXPECT_EQ(who, expected);
  for (HWND h : {top, a, a1, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(top)) << "a destroyed handle is not a window";
}

TEST_F(CreateTest, ClassesAreFoundByInstanceThenGlobally) {
  // Any number will do as a second instance, as it is only compared with others here.
  auto other = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x51});
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = testInstance();
  wc.lpszClassName = "QzLocal";
  wc.cbClsExtra = 16;
  ASSERT_NE(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(&wc), 0) << "a name is registered once per instance";
  wc.hInstance = other;
  EXPECT_NE(RegisterClassA(&wc), 0) << "another instance may use the name";
  // A negative count of extra bytes is refused. The new name makes sure that the refusal is not
  // due to a duplicate.
  wc.cbWndExtra = -1;
  wc.lpszClassName = "QzBadExtra";
  EXPECT_EQ(RegisterClassA(&wc), 0);

  WNDCLASSA info{};
  EXPECT_TRUE(GetClassInfoA(testInstance(), "QZLOCAL", &info));
  EXPECT_EQ(info.hInstance, testInstance());
  EXPECT_EQ(info.cbClsExtra, 16);
  EXPECT_TRUE(GetClassInfoA(other, kClass, &info)) << "a global class is found from any module";
  // QzLocal is registered for two other instances and lacks CS_GLOBALCLASS, so a third one does
  // not find it.
  EXPECT_FALSE(GetClassInfoA(reinterpret_cast<HINSTANCE>(std::uintptr_t{0x52}), "QzLocal", &info));

  HWND w = CreateWindowExA(0, "QzLocal", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, testInstance(),
                           nullptr);
  ASSERT_NE(w, nullptr);
  char name[32];
  EXPECT_EQ(GetClassNameA(w, name, sizeof name), 7);
  EXPECT_STREQ(name, "QzLocal");
  // The size includes the terminator: 4 bytes leave room for "QzL", and the answer counts the 3
  // characters.
  EXPECT_EQ(GetClassNameA(w, name, 4), 3);
  EXPECT_STREQ(name, "QzL");
  // With 16 extra bytes a pointer-sized value at 8 fills bytes 8 to 15 exactly. At 9 it would end
  // one byte too far.
  EXPECT_EQ(SetClassLongPtrA(w, 8, 99), 0u);
  EXPECT_EQ(GetClassLongPtrA(w, 8), 99u);
  EXPECT_EQ(GetClassLongPtrA(w, 9), 0u) << "past the class extra bytes";
  EXPECT_FALSE(UnregisterClassA("QzLocal", testInstance())) << "a window of it still exists";
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA("QzLocal", testInstance()));
  // The two registrations of the name are separate, so each instance has to remove its own.
  EXPECT_TRUE(UnregisterClassA("QzLocal", other));
  EXPECT_EQ(CreateWindowExA(0, "QzLocal", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            testInstance(), nullptr),
            nullptr);
}

struct Slot {
  // Byte offset into the window's extra bytes, where a value takes sizeof(LONG_PTR) bytes from
  // there on.
  int index;
  bool valid;
};

class ExtraBytesTest : public WindowTest, public ::testing::WithParamInterface<Slot> {};

TEST_P(ExtraBytesTest, SlotsInsideTheExtraBytesHoldValues) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = testInstance();
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = "QzExtra";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "QzExtra", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, testInstance(),
                           nullptr);
  // Both halves are set and differ, so a value cut to 32 bits on the way would be noticed.
  const LONG_PTR value = static_cast<LONG_PTR>(0x1122334455667788LL);
  const DWORD error = GetParam().valid ? 0 : ERROR_INVALID_INDEX;
  // 0 is also the proper answer for a slot never written. Only the last error tells that from a
  // refused index, so it is reset before each call.
  SetLastError(0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetWindowLongPtrA(w, GetParam().index), 0);
  EXPECT_EQ(GetLastError(), error);
  SetLastError(0);
  EXPECT_EQ(SetWindowLongPtrA(w, GetParam().index, value), 0);
  EXPECT_EQ(GetLastError(), error);
  // A refused write must leave nothing to read back.
  EXPECT_EQ(GetWindowLongPtrA(w, GetParam().index), GetParam().valid ? value : 0);
  std::string said = testing::internal::GetCapturedStderr();
#ifdef NDEBUG
  EXPECT_EQ(said, "");
#else
  EXPECT_EQ(said.empty(), GetParam().valid) << said;  // a debug build tells each fault
#endif
  DestroyWindow(w);
  UnregisterClassA("QzExtra", testInstance());
}

// DLGWINDOWEXTRA - 8 is the last offset at which 8 bytes fit, and one further on runs a byte past
// the end. -100 stands for negative indexes that name no window field.
INSTANTIATE_TEST_SUITE_P(Slots, ExtraBytesTest,
                         ::testing::Values(Slot{DWLP_MSGRESULT, true}, Slot{DWLP_DLGPROC, true},
                                           Slot{DWLP_USER, true}, Slot{DLGWINDOWEXTRA - 8, true},
                                           Slot{DLGWINDOWEXTRA - 7, false},
                                           Slot{DLGWINDOWEXTRA, false}, Slot{-100, false}));

// Extra memory laid out in 4-byte slots, each slot holding a pointer here: 12 bytes (three slots)
// are registered as 3 * sizeof(LONG_PTR), slot k is at k * sizeof(LONG_PTR). Nothing beyond the
// last slot is read or written, for the window's and for the class's extra bytes.
TEST_F(WindowTest, PointerSizedSlotsHoldPointersAndNothingPastThemIsTouched) {
  constexpr int kSlot = static_cast<int>(sizeof(LONG_PTR));
  // 12 bytes in slots of 4 make 3 slots. With 8-byte pointers that is 24 bytes registered, slots
  // at 0, 8 and 16.
  constexpr int kSlots = 12 / 4;  // a layout of 12 bytes
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = testInstance();
  wc.cbWndExtra = kSlots * kSlot;
  wc.cbClsExtra = 4 / 4 * kSlot;  // a layout of 4 bytes
  wc.lpszClassName = "QzSlots";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "QzSlots", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, testInstance(),
                           nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetClassLongPtrA(w, GCL_CBWNDEXTRA), static_cast<ULONG_PTR>(kSlots * kSlot));
  int values[kSlots];
  // Fills each slot with a different address, so that damage to any of them by the refused writes
  // below can be seen.
  for (int k = 0; k < kSlots; ++k)
    SetWindowLongPtrA(w, k * kSlot, reinterpret_cast<LONG_PTR>(&values[k]));
  // With 24 bytes registered, 8 bytes at 23 or 4 bytes at 21 begin inside and end outside. The
  // check therefore has to take in the width of the value as well as the offset.
  struct Fault {
    int offset;
    bool wide;  // pointer-sized, else 4 bytes
  } faults[] = {{kSlots * kSlot, true},
                {kSlots * kSlot - 1, true},
                {kSlots * kSlot, false},
                {kSlots * kSlot - 3, false},
                {-1, true},
                {-1000, false}};
  testing::internal::CaptureStderr();
  for (const Fault& f : faults) {
    SetLastError(0);
    LONG_PTR old = f.wide ? SetWindowLongPtrA(w, f.offset, -1) : SetWindowLongA(w, f.offset, -1);
    EXPECT_EQ(old, 0) << f.offset;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << f.offset;
  }
  SetLastError(0);
  // The class has 8 extra bytes, a single slot, so offset 8 is already past the end.
  EXPECT_EQ(SetClassLongPtrA(w, kSlot, 7), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  std::string said = testing::internal::GetCapturedStderr();
#ifndef NDEBUG
  // Debug builds write a message naming the call, the offset and the registered size. Release
  // builds have to stay silent and report through the last error alone.
  EXPECT_NE(said.find("SetWindowLongPtrA: 8 bytes at offset 24 lie beyond the 24 extra bytes"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("SetClassLongPtrA"), std::string::npos) << said;
#else
  EXPECT_EQ(said, "");
#endif
  // The refused writes must have changed none of the stored pointers.
  for (int k = 0; k < kSlots; ++k)
    EXPECT_EQ(GetWindowLongPtrA(w, k * kSlot), reinterpret_cast<LONG_PTR>(&values[k])) << k;
  SetLastError(0);
  // Four bytes at 20 end exactly at 24. This overwrites half of the last pointer, so it has to
  // come after the slots were compared.
  SetWindowLongA(w, kSlots * kSlot - 4, 5);
  EXPECT_EQ(GetLastError(), 0u) << "the last 4 bytes are inside";
  EXPECT_EQ(SetClassLongPtrA(w, 0, 9), 0u);
  EXPECT_EQ(GetClassLongPtrA(w, 0), 9u);
  SetLastError(0);
  // A bad handle is told apart from a bad offset by its error code.
  EXPECT_EQ(GetWindowLongPtrA(reinterpret_cast<HWND>(std::uintptr_t{0x77}), 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  DestroyWindow(w);
  UnregisterClassA("QzSlots", testInstance());
}

// Two subclass procedures in front of the class procedure, each passing on to the one before.
WNDPROC firstPrevious;
WNDPROC secondPrevious;
// Names in the order in which the procedures saw WM_USER. Shared by the two subclasses and the
// test's handler, and emptied before each send.
std::vector<std::string> calls;

LRESULT firstSubclass(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) calls.push_back("first");
  return CallWindowProcA(firstPrevious, h, m, wp, lp);
}

// Newest in the chain and so called first. It passes on unless wParam is 1, when the 77 goes
// straight back to the sender and the others see nothing.
LRESULT secondSubclass(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) {
    calls.push_back("second");
    if (wp == 1) return 77;  // swallowed here
  }
  return CallWindowProcA(secondPrevious, h, m, wp, lp);
}

TEST_F(CreateTest, SubclassingChainsThroughThePreviousProcedures) {
  HWND w = topLevel("w", {0, 0, 10, 10});
  handle(w, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) {
      calls.push_back("class");
      return 5;
    }
    return std::nullopt;
  });
  calls.clear();
  // The answer is the procedure in place until now. It must be stored before the next message
  // arrives, because firstSubclass passes everything on through it.
  firstPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(firstSubclass)));
  EXPECT_EQ(firstPrevious, recordingProc);
  secondPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(secondSubclass)));
  EXPECT_EQ(secondPrevious, firstSubclass);
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 5);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first", "class"}));
  calls.clear();
  EXPECT_EQ(SendMessageA(w, WM_USER, 1, 0), 77);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
  // Puts recordingProc back directly, which takes both subclasses out of the chain in one step.
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(firstPrevious));
  calls.clear();
  SendMessageA(w, WM_USER, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"class"}));
}

TEST_F(CreateTest, StylesChangeAtRunTimeWithNotification) {
  HWND w = topLevel("w", {0, 0, 10, 10}, WS_POPUP);
  handle(w, [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    // lParam points to the structure the system goes on to use, so a style added here becomes part
    // of the window. That is why WS_GROUP is expected below though the caller never asked for it.
    if (m == WM_STYLECHANGING) reinterpret_cast<STYLESTRUCT*>(lp)->styleNew |= WS_GROUP;
    return std::nullopt;
  });
  LONG old = SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_TABSTOP));
  // The answer is the style before the change.
  EXPECT_EQ(static_cast<DWORD>(old), DWORD{WS_POPUP});
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)),
            DWORD{WS_POPUP | WS_TABSTOP | WS_GROUP});
  std::vector<Recorded> changed = recordsOf(w, WM_STYLECHANGED);
  ASSERT_EQ(changed.size(), 1u);
  // wParam tells which of the two style words changed. GWL_STYLE is negative, so the value is
  // taken back through a signed type to compare.
  EXPECT_EQ(static_cast<int>(static_cast<LONG_PTR>(changed[0].wParam)), GWL_STYLE);
  SetWindowLongPtrA(w, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 1234);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_HINSTANCE), reinterpret_cast<LONG_PTR>(testInstance()));
}

TEST_F(CreateTest, TextAndFindWindow) {
  HWND a = topLevel("Glyph Desk", {0, 0, 10, 10});
  HWND b = topLevel("Other", {0, 0, 10, 10}, WS_POPUP, 0, nullptr, kPlainClass);
  EXPECT_TRUE(SetWindowTextA(b, "Second"));
  // Room for four characters and the terminator, so "Second" is cut to "Seco" while the length
  // call still answers 6.
  char buffer[5];
  EXPECT_EQ(GetWindowTextA(b, buffer, sizeof buffer), 4) << "cut to the buffer";
  EXPECT_STREQ(buffer, "Seco");
  EXPECT_EQ(GetWindowTextLengthA(b), 6);
  EXPECT_EQ(FindWindowA(nullptr, "glyph desk"), a);
  EXPECT_EQ(FindWindowA(kPlainClass, nullptr), b);
  // Class and title must both fit the same window. Each of them exists here, but on different
  // windows.
  EXPECT_EQ(FindWindowA(kPlainClass, "Glyph Desk"), nullptr);
  EXPECT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr)
      << "the headless display has no task bar";
  HWND kid = child(a, 3, {0, 0, 1, 1});
  // b had this title until it was renamed, so the child is now the only window with it.
  // FindWindowA must miss it, and FindWindowExA finds it when given the parent.
  SetWindowTextA(kid, "Other");
  EXPECT_EQ(FindWindowA(nullptr, "Other"), nullptr) << "only top-level windows";
  EXPECT_EQ(FindWindowExA(a, nullptr, nullptr, "Other"), kid);
}

}  // namespace
}  // namespace wintest

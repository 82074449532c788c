// Cursors: the arrow and wait cursors and the cursor shown.
#include "platform/cursor.h"

#include <gtest/gtest.h>

TEST(Cursor, SystemCursorsAreSharedAndTheShownOneIsKept) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(wait, nullptr);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_EQ(platform::cursorSystemId(wait), 32514);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32650)), nullptr);
  EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(std::uintptr_t{0x1000}), IDC_ARROW), nullptr);
  // The wait cursor around a long operation, the previous one restored.
  HCURSOR before = SetCursor(arrow);
  HCURSOR previous = SetCursor(wait);
  EXPECT_EQ(previous, arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(previous), wait);
  EXPECT_EQ(GetCursor(), arrow);
  SetCursor(before);
}

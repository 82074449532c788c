// The field list's rows: the class count, every field type stored and read back (-32768,
// 0xFFFFFFFF, empty texts, tabs, cut texts), updates, insertion, removal, selection, refusals.
#include <cstring>
#include <string>

#include "ui_fixture.h"

namespace {

using uitest::FieldListTest;

// Asks Windows by name for the test's own instance, so registration can be checked without
// creating a window.
bool classExists() {
  WNDCLASSA wc{};
  return GetClassInfoA(wintest::testInstance(), "QzFieldList", &wc);
}

// The list functions take each row as an array of LONG_PTR, with a text passed as its address. The
// string must stay alive until the call returns.
LONG_PTR text(const char* s) {
  return reinterpret_cast<LONG_PTR>(s);
}

// Reads row `index` of a control with FieldListTest::everyType.
struct Row {
  // The first text field holds 10 characters and the second 8, as the cut texts below show, so the
  // buffers are 11 and 9 with the terminator.
  char text[11] = {};
  char light[9] = {};
  LONG_PTR bitmap = 0, icon = 0, check = 0, value = 0;
};
// Presets the four number slots to -7, so a field the call does not write shows up as -7 instead
// of passing for a real 0. The slots are copied into the row even when the answer is 0, so check
// the answer before using them.
int readRow(HWND control, int index, Row& r) {
  LONG_PTR values[] = {
      reinterpret_cast<LONG_PTR>(r.text), reinterpret_cast<LONG_PTR>(r.light), -7, -7, -7, -7};
  int answer = fieldListGetItem(control, index, values);
  r.bitmap = values[2];
  r.icon = values[3];
  r.check = values[4];
  r.value = values[5];
  return answer;
}

// Registration is counted: after two inits the first term leaves the class in place and the second
// removes it. The test needs a process in which nobody else holds the class, hence the check at
// the start.
TEST(FieldListClass, RegisteredByTheFirstInitAndRemovedByTheLastTerm) {
  HINSTANCE program = wintest::testInstance();
  ASSERT_FALSE(classExists());
  EXPECT_TRUE(fieldListInit(program));
  EXPECT_TRUE(fieldListInit(program));
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(program, "QzFieldList", &wc));
  EXPECT_EQ(wc.cbWndExtra, 3 * static_cast<int>(sizeof(LONG_PTR))) << "three pointer-sized slots";
  EXPECT_TRUE(wc.style & CS_GLOBALCLASS);
  fieldListTerm(program);
  EXPECT_TRUE(classExists());
  fieldListTerm(program);
  EXPECT_FALSE(classExists());
  fieldListTerm(program);
  EXPECT_FALSE(classExists());
  // The surplus term before this must not leave a debt: one init has to be enough to register the
  // class again.
  EXPECT_TRUE(fieldListInit(program));
  fieldListTerm(program);
}

TEST_F(FieldListTest, EveryFieldTypeIsStoredAndReadBack) {
  struct Case {
    const char* text;
    const char* light;
    LONG_PTR bitmap, icon, check, value;
    const char* stored;
    // Read back.
    const char* textBack;
    const char* lightBack;
    LONG_PTR bitmapBack, iconBack, checkBack, valueBack;
  };
  // Bitmap, icon and check keep 16 bits, the bitmap unsigned and the other two signed; the value
  // keeps 32. So 0x12345 becomes 0x2345, which is 9029, 70000 becomes 70000 - 65536 = 4464, and
  // -32769 wraps to 32767. A tab separates the fields in the stored row, so tabs inside a text
  // turn into spaces.
  const Case cases[] = {
      {"alpha", "beta", 6075, -32768, 1, 0xFFFFFFFF, " alpha\t beta\t6075\t-32768\t1\t0xffffffff\t",
       "alpha", "beta", 6075, -32768, 1, 0xFFFFFFFF},
      {"", nullptr, 0, 32767, 0, 0, " \t \t0\t32767\t0\t0\t", "", "", 0, 32767, 0, 0},
      {"x", "y", 65535, 70000, -1, 65536, " x\t y\t65535\t4464\t-1\t0x10000\t", "x", "y", 65535,
       4464, -1, 65536},
      {"abcdefghijKLM", "12345678XY", 0x12345, -32769, 40000, 0x1FFFFFFFF,
       " abcdefghij\t 12345678\t9029\t32767\t-25536\t0xffffffff\t", "abcdefghij", "12345678", 9029,
       32767, -25536, 0xFFFFFFFF},
      {"a\tb", "\t", 1, 1, 1, 1, " a b\t  \t1\t1\t1\t0x1\t", "a b", " ", 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Rows pile up through the loop, so each case is read at the index the add returned, not at 0.
    int index = addRow(c.text, c.light, c.bitmap, c.icon, c.check, c.value);
    ASSERT_GE(index, 0);
    EXPECT_EQ(rowText(index), c.stored);
    Row r;
    ASSERT_EQ(readRow(fieldList, index, r), 1);
    EXPECT_STREQ(r.text, c.textBack);
    EXPECT_STREQ(r.light, c.lightBack);
    EXPECT_EQ(r.bitmap, c.bitmapBack);
    EXPECT_EQ(r.icon, c.iconBack);
    EXPECT_EQ(r.check, c.checkBack);
    // The value comes back unsigned: 0xFFFFFFFF must not turn into -1 when it is widened to
    // LONG_PTR.
    EXPECT_EQ(r.value, c.valueBack);
  }
}

// An empty text is still stored as a space and a tab. If it left no trace, "second" would be read
// back as the first field and each later number would move up one place.
TEST_F(FieldListTest, AnEmptyTextKeepsTheLaterFieldsInTheirPlaces) {
  const std::vector<FieldListField> format = {
      {fieldListText, 6, 0}, {fieldListText, 6, 0}, {fieldListValue, 0, 0}, {fieldListIcon, 0, 0}};
  make(0, &format);
  const LONG_PTR values[] = {text(""), text("second"), 0xBEEF, -32768};
  ASSERT_EQ(fieldListAddItem(fieldList, values), 0);
  EXPECT_EQ(rowText(0), " \t second\t0xbeef\t-32768\t");
  // The buffer starts with junk to prove that an empty text is written out as a terminator rather
  // than skipped.
  char first[7] = "junk", second[7] = {};
  LONG_PTR back[] = {text(first), text(second), 0, 0};
  ASSERT_EQ(fieldListGetItem(fieldList, 0, back), 1);
  EXPECT_STREQ(first, "");
  EXPECT_STREQ(second, "second");
  EXPECT_EQ(back[2], 0xBEEF);
  EXPECT_EQ(back[3], -32768);
}

// A field of unknown type still uses up its slot in the values array but puts nothing in the row.
// Five slots give three columns here, so array index and column number differ, and both reading
// and writing have to skip the same slots.
TEST_F(FieldListTest, ANullBufferSkipsATextAndTypesAboveFiveAddNothing) {
  const std::vector<FieldListField> format = {
      {fieldListText, 4, 0}, {7, 0, 0}, {fieldListCheck, 0, 0}, {-1, 0, 0}, {fieldListText, 4, 0}};
  make(0, &format);
  const LONG_PTR values[] = {text("one"), 99, 1, 98, text("two")};
  ASSERT_EQ(fieldListAddItem(fieldList, values), 0);
  EXPECT_EQ(rowText(0), " one\t1\t two\t");
  char last[5] = {};
  LONG_PTR back[] = {0, 55, 0, 56, text(last)};
  ASSERT_EQ(fieldListGetItem(fieldList, 0, back), 1);
  EXPECT_EQ(back[0], 0) << "no buffer, nothing written";
  EXPECT_EQ(back[1], 55) << "an unknown type is left alone";
  EXPECT_EQ(back[2], 1);
  EXPECT_STREQ(last, "two");
}

// In an update 0 means "keep" for texts, bitmap, icon and value. A check has no spare number for
// that, since 0 is its unchecked state, so it is written each time and callers must pass the
// current state to preserve it.
TEST_F(FieldListTest, UpdatingWithZerosKeepsEveryFieldButTheChecks) {
  ASSERT_EQ(addRow("keep", "me", 6076, 12, 1, 0x80000000), 0);
  const LONG_PTR zeros[6] = {};
  ASSERT_EQ(fieldListUpdateItem(fieldList, 0, zeros), 1);
  EXPECT_EQ(rowText(0), " keep\t me\t6076\t12\t0\t0x80000000\t");
  const LONG_PTR some[] = {text("new"), 0, 0, -5, 1, 0};
  ASSERT_EQ(fieldListUpdateItem(fieldList, 0, some), 1);
  EXPECT_EQ(rowText(0), " new\t me\t6076\t-5\t1\t0x80000000\t");
  // The icon slot is 0 here and the row still shows -5: an update cannot set an icon, bitmap or
  // value to 0. A text can be emptied, because a pointer to "" differs from a null pointer.
  const LONG_PTR emptied[] = {text(""), 0, 0, 0, 1, 0};
  ASSERT_EQ(fieldListUpdateItem(fieldList, 0, emptied), 1);
  EXPECT_EQ(rowText(0), " \t me\t6076\t-5\t1\t0x80000000\t") << "an empty text is a new value";
  EXPECT_EQ(rowCount(), 1);
}

// A list box has no message that replaces the text of a row. An update that deletes and inserts
// again must use the same index and restore the selection, which the delete drops.
TEST_F(FieldListTest, AnUpdatedRowKeepsItsPlaceAndSelection) {
  for (const char* t : {"a", "b", "c"}) addRow(t, "", 0, 0, 0, 0);
  ASSERT_EQ(fieldListSelectItem(fieldList, 1), 1);
  const LONG_PTR values[] = {text("B"), 0, 0, 0, 0, 0};
  ASSERT_EQ(fieldListUpdateItem(fieldList, 1, values), 1);
  EXPECT_EQ(rowText(0), " a\t \t0\t0\t0\t0\t");
  EXPECT_EQ(rowText(1), " B\t \t0\t0\t0\t0\t");
  EXPECT_EQ(rowText(2), " c\t \t0\t0\t0\t0\t");
  EXPECT_EQ(SendMessageA(fieldList, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(FieldListTest, RowsThatDoNotExist) {
  addRow("only", "", 0, 0, 0, 0);
  Row r;
  const LONG_PTR values[6] = {text("x")};
  // The index -1 matters most: an insert takes it as "append", so an update that passed it on
  // unchecked would add a row. The count after the loop catches that.
  for (int index : {1, -1, 1000}) {
    EXPECT_EQ(readRow(fieldList, index, r), 0) << index;
    EXPECT_EQ(fieldListUpdateItem(fieldList, index, values), 0) << index;
    EXPECT_EQ(fieldListRemoveItem(fieldList, index), LB_ERR) << index;
  }
  EXPECT_EQ(rowCount(), 1);
  EXPECT_EQ(rowText(0), " only\t \t0\t0\t0\t0\t");
}

TEST_F(FieldListTest, InsertRemoveSelectAnswerAsTheListBox) {
  EXPECT_EQ(addRow("b", "", 0, 0, 0, 0), 0);
  // The rows grow as b, then a b, then a b c, then a b c a. Index 9 lies past the end and is
  // refused, not clamped.
  const LONG_PTR a[] = {text("a"), 0, 0, 0, 0, 0};
  EXPECT_EQ(fieldListInsertItem(fieldList, 0, a), 0);
  EXPECT_EQ(addRow("c", "", 0, 0, 0, 0), 2);
  EXPECT_EQ(fieldListInsertItem(fieldList, -1, a), 3) << "-1 appends";
  EXPECT_EQ(fieldListInsertItem(fieldList, 9, a), LB_ERR);
  EXPECT_EQ(rowText(0).substr(0, 3), " a\t");
  EXPECT_EQ(rowText(1).substr(0, 3), " b\t");
  EXPECT_EQ(SendMessageA(fieldList, LB_GETCOUNT, 0, 0), 4) << "asked of the control";
  EXPECT_EQ(fieldListRemoveItem(fieldList, 3), 3) << "the rows left";
  EXPECT_EQ(fieldListSelectItem(fieldList, 2), 2);
  EXPECT_EQ(SendMessageA(fieldList, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(fieldListSelectItem(fieldList, 7), LB_ERR);
  // A list box message sent straight to the control works on the same rows: three are left before
  // this delete, so it answers 2.
  EXPECT_EQ(SendMessageA(fieldList, LB_DELETESTRING, 0, 0), 2);
  SendMessageA(fieldList, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(rowCount(), 0);
}

TEST_F(FieldListTest, BadFormatsAndOtherWindowsAreRefused) {
  const FieldListField negative[] = {{fieldListText, -1, 0}};
  const FieldListField huge[] = {{fieldListText, 1 << 30, 0}};
  const FieldListField bitmap[] = {{fieldListBitmap, 16, -16}};
  EXPECT_EQ(fieldListSetFormat(fieldList, 1, negative), 0);
  EXPECT_EQ(fieldListSetFormat(fieldList, 1, huge), 0);
  EXPECT_EQ(fieldListSetFormat(fieldList, 1, bitmap), 0);
  EXPECT_EQ(fieldListSetFormat(fieldList, -1, everyType.data()), 0);
  EXPECT_EQ(fieldListSetFormat(fieldList, 2, nullptr), 0);
  // The second text is cut to "the old ", 8 characters, which shows that the widths of the earlier
  // format are still in force as well as its field count.
  EXPECT_EQ(addRow("still", "the old format", 0, 0, 0, 0), 0) << "a refused format changes nothing";
  EXPECT_EQ(rowText(0), " still\t the old \t0\t0\t0\t0\t");
  EXPECT_EQ(fieldListAddItem(fieldList, nullptr), LB_ERR);
  const LONG_PTR values[6] = {};
  // The calls check which window they are given. A window that is not a field list is refused with
  // the function's own failure value, 0 for the format and LB_ERR for an add.
  EXPECT_EQ(fieldListSetFormat(parent, 6, everyType.data()), 0);
  EXPECT_EQ(fieldListAddItem(parent, values), LB_ERR);
  EXPECT_EQ(fieldListAddItem(list, values), LB_ERR);
  EXPECT_EQ(fieldListGetItem(nullptr, 0, nullptr), 0);
}

// Guards the room reserved for a row. The text takes 1 + 40 + 1 characters, icon and check 7 each
// with their tabs, the bitmap 6 and the value 11, so the row is 73 characters long plus its
// terminator. A buffer sized from the text widths alone would be too small.
TEST_F(FieldListTest, ATextAsWideAsItsFieldAndTheWidestNumbersFitTheRow) {
  const std::vector<FieldListField> format = {{fieldListText, 40, 0},
                                              {fieldListIcon, 0, 0},
                                              {fieldListCheck, 0, 0},
                                              {fieldListBitmap, 0, 0},
                                              {fieldListValue, 0, 0}};
  make(0, &format);
  const std::string wide(40, 'w');
  const LONG_PTR values[] = {text(wide.c_str()), -32768, -32768, 65535, 0xFFFFFFFF};
  ASSERT_EQ(fieldListAddItem(fieldList, values), 0);
  EXPECT_EQ(rowText(0), " " + wide + "\t-32768\t-32768\t65535\t0xffffffff\t");
  char back[41] = {};
  LONG_PTR read[] = {text(back), 0, 0, 0, 0};
  ASSERT_EQ(fieldListGetItem(fieldList, 0, read), 1);
  EXPECT_EQ(std::string(back), wide);
  EXPECT_EQ(read[1], -32768);
  EXPECT_EQ(read[2], -32768);
  EXPECT_EQ(read[3], 65535);
  EXPECT_EQ(read[4], 0xFFFFFFFF);
}

}  // namespace

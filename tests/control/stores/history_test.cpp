// History lists: the ring, its walks, removal, generations and bad handles and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ctrl_env.h"
#include "platform/profile.h"
#include "qzctrl.h"

namespace {

using qztest::CtrlEnv;

// Every test starts with a new private directory and a history file inside it. The tests change
// lists through the history calls, then check them from two sides: walk() reads a list back
// through the same interface, while slot() and the profile functions look at the raw entries in
// the file. Handles are released at the end of each test, even those that an earlier step made
// invalid.
class History : public CtrlEnv {
 protected:
  void SetUp() override {
    // The base class must run first: it sets root_ and loads the program module that initStore()
    // hands to registryInit.
    CtrlEnv::SetUp();
    initStore();
    file_ = root_ + "qzhist.ini";
    ASSERT_EQ(historyInit(file_.c_str()), 1);
  }
  // Collects the texts newest first until a call answers 0, so an empty list gives an empty
  // vector. The buffer of 261 holds the longest accepted text, 260 characters, and its terminator.
  std::vector<std::string> walk(HistoryList* h) {
    std::vector<std::string> out;
    char buffer[261];
    for (int more = historyGetFirstHistoryString(h, buffer, sizeof(buffer)); more;
         more = historyGetNextHistoryString(h, buffer, sizeof(buffer)))
      out.emplace_back(buffer);
    return out;
  }
  std::string slot(int i) {
    char buffer[261];
    GetPrivateProfileStringA("Cmds", ("Cmds" + std::to_string(i)).c_str(), "<none>", buffer, 261,
                             file_.c_str());
    return buffer;
  }
  std::string file_;
};

using Texts = std::vector<std::string>;

TEST_F(History, RingExamples) {
  HistoryList* h = historyInitHistory("Cmds", 3);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetPrivateProfileIntA("Cmds", "historyLength", 0, file_.c_str()), 3u);
  // The identifier is checked by range only, from 1 to 32768, because the test cannot predict its
  // value.
  int id = static_cast<int>(GetPrivateProfileIntA("Cmds", "historyID", 0, file_.c_str()));
  EXPECT_GE(id, 1);
  EXPECT_LE(id, 32768);
  char buffer[261];
  EXPECT_EQ(historyGetFirstHistoryString(h, buffer, sizeof(buffer)), 0);

  struct Step {
    const char* op;  // "add" or "del"
    const char* text;
    Texts after;
    // True for a step that must leave the file byte for byte as it was, here adding the text that
    // is already in front.
    bool fileUnchanged;
  };
  // With capacity 3, adding "d" to c, b, a drops "a", the oldest. Adding "b" to d, c, b moves it
  // to the front instead of storing it twice. "B" after "b" makes a new entry, so texts are
  // compared with case.
  const Step steps[] = {
      {"add", "a", {"a"}, false},           {"add", "b", {"b", "a"}, false},
      {"add", "c", {"c", "b", "a"}, false}, {"add", "d", {"d", "c", "b"}, false},
      {"add", "b", {"b", "d", "c"}, false}, {"add", "b", {"b", "d", "c"}, true},
      {"del", "d", {"b", "c"}, false},      {"add", "B", {"B", "b", "c"}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.op) + " " + s.text);
    std::string before = qztest::readFile(file_);
    int r = std::string(s.op) == "add" ? historyAddHistoryString(h, s.text)
                                       : historyDeleteHistoryString(h, s.text);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(walk(h), s.after);
    // Checks both directions: a step marked false must really have changed the file.
    EXPECT_EQ(qztest::readFile(file_) == before, s.fileUnchanged);
  }
  // Index 0 is the newest entry. The list now holds B, b, c, so 2 is the last valid index and 3
  // answers 0.
  EXPECT_EQ(historyGetHistoryStringByIndex(h, 0, buffer, sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "B");
  EXPECT_EQ(historyGetHistoryStringByIndex(h, 2, buffer, sizeof(buffer)), 1);
  EXPECT_STREQ(buffer, "c");
  EXPECT_EQ(historyGetHistoryStringByIndex(h, 3, buffer, sizeof(buffer)), 0);
  historyTermHistory(h);
}

TEST_F(History, DeletionLeavesAnEmptySlot) {
  HistoryList* h = historyInitHistory("Cmds", 3);
  // The ring ends as b, d, c: "d" pushed out "a", and the second "b" only moved to the front.
  for (const char* t : {"a", "b", "c", "d", "b"}) historyAddHistoryString(h, t);
  ASSERT_EQ(historyDeleteHistoryString(h, "d"), 1);
  int empty = 0;
  for (int i = 0; i < 3; ++i) empty += slot(i).empty() ? 1 : 0;
  EXPECT_EQ(empty, 1);
  char buffer[261];
  // Two texts remain, so index 2 is past the end although the capacity is still 3.
  EXPECT_EQ(historyGetHistoryStringByIndex(h, 2, buffer, sizeof(buffer)), 0);
  historyTermHistory(h);
}

TEST_F(History, ReopeningWithAnotherCapacityInvalidatesOldHandles) {
  HistoryList* old = historyInitHistory("Cmds", 3);
  historyAddHistoryString(old, "a");
  // A second handle with the same capacity works on the same list: the "b" added through it shows
  // up later beside the "a" added through the first.
  HistoryList* same = historyInitHistory("Cmds", 3);
  EXPECT_EQ(historyAddHistoryString(same, "b"), 1) << "same capacity: same generation";
  int id = static_cast<int>(GetPrivateProfileIntA("Cmds", "historyID", 0, file_.c_str()));
  HistoryList* bigger = historyInitHistory("Cmds", 5);
  ASSERT_NE(bigger, nullptr);
  EXPECT_EQ(GetPrivateProfileIntA("Cmds", "historyLength", 0, file_.c_str()), 5u);
  EXPECT_NE(static_cast<int>(GetPrivateProfileIntA("Cmds", "historyID", 0, file_.c_str())), id);
  char buffer[261];
  // From here each call on the old handle must answer 0, reads as well as changes, since the
  // capacity went from 3 to 5.
  EXPECT_EQ(historyAddHistoryString(old, "x"), 0);
  EXPECT_EQ(historyGetFirstHistoryString(old, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(historyGetHistoryStringByIndex(old, 0, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(historyDeleteHistoryString(old, "a"), 0);
  EXPECT_EQ(historyDeleteHistory(old), 0);
  // Growing the list keeps its texts and their order, and the refused "x" left no trace.
  EXPECT_EQ(walk(bigger), (Texts{"b", "a"}));
  // Two capacity changes in a row still give different generations.
  for (uint32_t cap : {6u, 7u, 8u, 9u}) {
    // Read again in every round, so each identifier is compared with the one directly before it,
    // not with all earlier ones.
    int before = static_cast<int>(GetPrivateProfileIntA("Cmds", "historyID", 0, file_.c_str()));
    HistoryList* h = historyInitHistory("Cmds", cap);
    EXPECT_NE(static_cast<int>(GetPrivateProfileIntA("Cmds", "historyID", 0, file_.c_str())),
              before);
    historyTermHistory(h);
  }
  // All three handles are out of date by now, as the loop went on to capacity 9, but they are
  // still released.
  for (HistoryList* h : {old, same, bigger}) historyTermHistory(h);
}

TEST_F(History, DeleteHistoryRemovesTheSectionAndEveryHandle) {
  HistoryList* a = historyInitHistory("Cmds", 3);
  HistoryList* b = historyInitHistory("Cmds", 3);
  historyAddHistoryString(a, "x");
  EXPECT_EQ(historyDeleteHistory(a), 1);
  // Searches the whole file, so neither the section header nor a key such as "Cmds0" may remain.
  EXPECT_EQ(qztest::readFile(file_).find("Cmds"), std::string::npos);
  EXPECT_EQ(historyAddHistoryString(a, "y"), 0);
  // The second handle never asked for the deletion, yet it loses the list too.
  EXPECT_EQ(historyAddHistoryString(b, "y"), 0);
  historyTermHistory(a);
  historyTermHistory(b);
}

TEST_F(History, BadHandlesNamesAndTexts) {
  EXPECT_EQ(historyInitHistory(nullptr, 3), nullptr);
  EXPECT_EQ(historyInitHistory("", 3), nullptr);
  EXPECT_EQ(historyInitHistory("Cmds", 0), nullptr);
  // Capacity 10 numbers its slots 0 to 9, so the longest key is the name and one digit: 263 + 1 is
  // too long, while 262 + 1 just fits.
  EXPECT_EQ(historyInitHistory(std::string(263, 'n').c_str(), 10), nullptr) << "key over 263";
  HistoryList* edge = historyInitHistory(std::string(262, 'n').c_str(), 10);
  EXPECT_NE(edge, nullptr) << "name plus one digit is 263";
  historyTermHistory(edge);
  // A "]" would end the section header early, and a line break would split it.
  EXPECT_EQ(historyInitHistory("a]b", 3), nullptr);
  EXPECT_EQ(historyInitHistory("a\nb", 3), nullptr);
  // 1u << 31 is 2147483648, one more than a signed 32-bit integer can hold.
  EXPECT_EQ(historyInitHistory("Cmds", 1u << 31), nullptr);

  HistoryList* h = historyInitHistory("Cmds", 3);
  ASSERT_NE(h, nullptr);
  char buffer[261];
  const char* refused[] = {nullptr, "", "line\nbreak", "cr\rhere"};
  for (const char* t : refused) EXPECT_EQ(historyAddHistoryString(h, t), 0);
  EXPECT_EQ(historyAddHistoryString(h, std::string(261, 't').c_str()), 0);
  EXPECT_EQ(historyAddHistoryString(h, std::string(260, 't').c_str()), 1);
  EXPECT_EQ(historyAddHistoryString(h, "[Injected]"), 1) << "a value cannot start a section";
  EXPECT_EQ(historyAddHistoryString(h, "k=v"), 1);
  // The three accepted texts fill the ring exactly, so a refused text that was stored after all
  // would show here or push one out.
  EXPECT_EQ(walk(h), (Texts{"k=v", "[Injected]", std::string(260, 't')}));
  EXPECT_EQ(qztest::fileMode(file_), 0600);

  EXPECT_EQ(historyAddHistoryString(nullptr, "x"), 0);
  EXPECT_EQ(historyGetFirstHistoryString(nullptr, buffer, 261), 0);
  EXPECT_EQ(historyGetFirstHistoryString(h, nullptr, 261), 0);
  EXPECT_EQ(historyGetFirstHistoryString(h, buffer, 0), 0);
  // The address of a local array is passed as a handle; the call must answer 0 rather than treat
  // those bytes as a list.
  HistoryList* stranger = reinterpret_cast<HistoryList*>(buffer);
  EXPECT_EQ(historyAddHistoryString(stranger, "x"), 0) << "not a handle of ours";
  historyTermHistory(stranger);
  historyTermHistory(h);
  EXPECT_EQ(historyAddHistoryString(h, "x"), 0) << "a released handle";
  historyTermHistory(nullptr);
}

TEST_F(History, WalkCutsToTheBuffer) {
  HistoryList* h = historyInitHistory("Cmds", 4);
  historyAddHistoryString(h, "abcdefgh");
  char small[4];
  // Four bytes hold three characters and the terminator. The answer stays 1 for a cut text, as 0
  // would end a walk.
  EXPECT_EQ(historyGetFirstHistoryString(h, small, sizeof(small)), 1);
  EXPECT_STREQ(small, "abc");
  historyTermHistory(h);
}

TEST_F(History, OutOfRangeFirstCountsAsZero) {
  HistoryList* h = historyInitHistory("Cmds", 3);
  historyAddHistoryString(h, "a");
  // Capacity 3 has slots 0 to 2, so 9 points outside the ring. Overwriting slot 0 as well proves
  // that the walk starts there, and that an open handle sees changes made directly in the file.
  WritePrivateProfileStringA("Cmds", "historyFirst", "9", file_.c_str());
  WritePrivateProfileStringA("Cmds", "Cmds0", "zero", file_.c_str());
  EXPECT_EQ(walk(h)[0], "zero");
  historyTermHistory(h);
}

TEST_F(History, DefaultFileFollowsTheUsersDirectory) {
  // Null replaces the file chosen in SetUp() by the default one, which is first found in the
  // program directory.
  historyInit(nullptr);
  HistoryList* h = historyInitHistory("Cmds", 2);
  historyAddHistoryString(h, "here");
  EXPECT_NE(qztest::readFile(progDir_ + "qzhist.ini").find("here"), std::string::npos);
  historyTermHistory(h);
  ASSERT_EQ(registrySetString(2081, (root_ + "people").c_str()), 1);
  std::filesystem::create_directories(root_ + "people");
  registrySetRegistryName("config");  // re-points the stores
  // Opened anew after the stores were re-pointed; the same list name now leads to a file in the
  // other directory.
  h = historyInitHistory("Cmds", 2);
  historyAddHistoryString(h, "there");
  EXPECT_NE(qztest::readFile(root_ + "people/qzhist.ini").find("there"), std::string::npos);
  historyTermHistory(h);
}

}  // namespace

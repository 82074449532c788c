// Host database: the index loaded from "HostList", the lists handed out, settings per entry.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ctrl_env.h"
#include "platform/profile.h"
#include "qzctrl.h"

namespace {

using qztest::CtrlEnv;

// Checks the host database calls within one process, against small INI files written by the tests
// or built up by the calls themselves. Most tests load a file with hdbInit, then compare returned
// byte counts, zero-separated lists and settings with exact values, and some also read the file to
// see what was really stored. Lists are split by a helper that stops at the closing empty name or
// at the byte count, so it also copes with lists cut short by a small buffer.
std::vector<std::string> names(const char* buffer, int bytes) {
  std::vector<std::string> out;
  // The step uses the name just added: with "beta" and "alpha" in 12 bytes, i goes 0, 5, 11 and
  // stops at the closing zero.
  for (int i = 0; i < bytes && buffer[i] != '\0'; i += static_cast<int>(out.back().size()) + 1)
    out.emplace_back(buffer + i);
  return out;
}

using Names = std::vector<std::string>;

class Hdb : public CtrlEnv {
 protected:
  void SetUp() override {
    CtrlEnv::SetUp();
    initStore();
    file_ = root_ + "qzhosts.ini";
  }
  // One host without a user entry beside it, and one host listed both with user "joe" and without
  // a user. A failed assertion here leaves only this helper, not the test that called it.
  void loadExample() {
    qztest::writeFile(file_,
                      "[HostList]\r\nalpha=\r\nbeta(joe)=\r\nbeta=\r\n[beta(joe)]\r\nPort=23\r\n");
    ASSERT_EQ(hdbInit(file_.c_str(), 1), 1);
  }
  std::string file_;
};

TEST_F(Hdb, LoadedIndexExamples) {
  loadExample();
  char buffer[64];
  int n = hdbGetHostList(buffer, sizeof(buffer));
  // "beta" and "alpha" with their zeros take 5 + 6 bytes, and the closing zero makes 12. "beta"
  // counts once although it has two entries.
  EXPECT_EQ(n, 12);
  EXPECT_EQ(names(buffer, n), (Names{"beta", "alpha"}));
  EXPECT_EQ(hdbGetHostBufferSize(), 12);
  n = hdbGetUserList("beta", buffer, sizeof(buffer));
  EXPECT_EQ(names(buffer, n), (Names{"joe"}));
  // "joe" and its zero take 4 bytes, plus the closing zero. The entry without a user adds no name,
  // which is why "alpha" needs just 1 byte.
  EXPECT_EQ(n, 5);
  EXPECT_EQ(hdbGetUserBufferSize("beta"), 5);
  EXPECT_EQ(hdbGetUserBufferSize("alpha"), 1);
  EXPECT_EQ(hdbGetUserBufferSize("gamma"), -1);
  EXPECT_EQ(hdbGetUserList("gamma", buffer, sizeof(buffer)), 0);
  // The entry without a user counts too, so "beta" has two.
  EXPECT_EQ(hdbOnlyOneUserFor("beta"), 0);
  EXPECT_EQ(hdbOnlyOneUserFor("alpha"), 1);
  EXPECT_EQ(hdbOnlyOneUserFor("Alpha"), 0) << "index lookups are exact";
  EXPECT_EQ(hdbOnlyOneUserFor(""), 0);
  EXPECT_EQ(hdbGetHostInt("BETA", "joe", "Port", -1), 23) << "entries match hosts in any case";
  EXPECT_EQ(hdbGetHostInt("beta", "JOE", "Port", -1), -1) << "users match exactly";
}

TEST_F(Hdb, ShortBufferGetsTheNamesThatFit) {
  loadExample();
  char buffer[16];
  // The filler shows which bytes a call left untouched.
  std::memset(buffer, 'x', sizeof(buffer));
  // After "beta" and its zero only 2 of the 7 bytes remain, too few for "alpha", so the list ends
  // at 5 bytes.
  EXPECT_EQ(hdbGetHostList(buffer, 7), 5);
  EXPECT_STREQ(buffer, "beta");
  EXPECT_EQ(buffer[5], 'x') << "no closing zero byte";
  EXPECT_EQ(hdbGetHostList(buffer, 11), 11) << "both names, no room for the closing zero";
  EXPECT_EQ(buffer[11], 'x') << "nothing beyond the size given";
}

TEST_F(Hdb, SetGetAndDelete) {
  ASSERT_EQ(hdbInit(file_.c_str(), 1), 1) << "a missing file is an empty index";
  char buffer[64];
  EXPECT_EQ(hdbGetHostList(buffer, sizeof(buffer)), 1);
  EXPECT_EQ(hdbGetUserBufferSize("gamma"), -1);
  // With an empty index the list is just its closing zero, 1 byte; in a loaded index an unknown
  // host gives 0.
  EXPECT_EQ(hdbGetUserList("gamma", buffer, sizeof(buffer)), 1);

  EXPECT_EQ(hdbSetHostInt("gamma", nullptr, "Port", 177), 1);
  EXPECT_EQ(GetPrivateProfileIntA("gamma", "Port", 0, file_.c_str()), 177u);
  // A null key asks for the key names of the section, so this reads the host list as stored in the
  // file.
  GetPrivateProfileStringA("HostList", nullptr, "", buffer, sizeof(buffer), file_.c_str());
  EXPECT_STREQ(buffer, "gamma");
  EXPECT_EQ(hdbGetHostInt("GAMMA", nullptr, "Port", 0), 177);
  EXPECT_EQ(qztest::fileMode(file_), 0600);

  EXPECT_EQ(hdbSetHostString("gamma", "ann", "Term", "xterm"), 1);
  EXPECT_EQ(hdbSetHostString("gamma", "", nullptr, nullptr), 1) << "empty user: the same entry";
  EXPECT_EQ(hdbOnlyOneUserFor("gamma"), 0);
  EXPECT_EQ(hdbGetHostString("gamma", "ann", "Term", buffer, sizeof(buffer), "none"), 5);
  EXPECT_STREQ(buffer, "xterm");
  // Three bytes hold two characters and the closing zero, so the default is cut to "de" and the
  // count leaves out the zero.
  EXPECT_EQ(hdbGetHostString("gamma", "ann", "Missing", buffer, 3, "default"), 2);
  EXPECT_STREQ(buffer, "de");
  // A null value removes the key, so the next read falls back to its default, "gone", of 4
  // characters.
  EXPECT_EQ(hdbSetHostString("gamma", "ann", "Term", nullptr), 1);
  EXPECT_EQ(hdbGetHostString("gamma", "ann", "Term", buffer, sizeof(buffer), "gone"), 4);

  EXPECT_EQ(hdbDeleteEntry("gamma", "ann"), 1);
  EXPECT_EQ(qztest::readFile(file_).find("gamma(ann)"), std::string::npos);
  EXPECT_EQ(hdbOnlyOneUserFor("gamma"), 1);
  // Deleting an entry that does not exist counts as success.
  EXPECT_EQ(hdbDeleteEntry("nobody", nullptr), 1);
}

TEST_F(Hdb, DeleteOneUserKeepsTheHost) {
  loadExample();
  EXPECT_EQ(hdbDeleteEntry("beta", "joe"), 1);
  std::string text = qztest::readFile(file_);
  EXPECT_EQ(text.find("beta(joe)"), std::string::npos);
  // "beta(joe)=" does not contain "beta=", so a match proves that the entry without a user is
  // still there.
  EXPECT_NE(text.find("beta="), std::string::npos);
  EXPECT_EQ(hdbOnlyOneUserFor("beta"), 1);
}

TEST_F(Hdb, EntryOutsideTheIndexReadsTheDefault) {
  // "delta" has a section with a port but is not in "HostList", and the list alone decides which
  // entries exist.
  qztest::writeFile(file_, "[HostList]\r\nalpha=\r\n[delta]\r\nPort=9\r\n");
  ASSERT_EQ(hdbInit(file_.c_str(), 1), 1);
  char buffer[16];
  EXPECT_EQ(hdbGetHostString("delta", nullptr, "Port", buffer, sizeof(buffer), "dflt"), 4);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(hdbGetHostInt("delta", nullptr, "Port", -3), -3);
}

TEST_F(Hdb, FileWithoutHostListIsNotLoaded) {
  qztest::writeFile(file_, "\x01\x02garbage\n[Other]\nx=1\n");
  // A file that exists without a "HostList" section is refused, while a missing file loads as an
  // empty index.
  EXPECT_EQ(hdbInit(file_.c_str(), 1), 0);
  char buffer[8];
  EXPECT_EQ(hdbGetHostList(buffer, sizeof(buffer)), 1);
}

TEST_F(Hdb, RefusedNames) {
  ASSERT_EQ(hdbInit(file_.c_str(), 1), 1);
  // Parentheses separate host and user in an entry's name, and the other characters have a meaning
  // in INI section or key lines, so such names could not be read back as written.
  const struct {
    const char* host;
    const char* user;
  } rows[] = {{nullptr, nullptr}, {"", nullptr},   {"a(b", nullptr}, {"a)", nullptr},
              {"h", "u(v"},       {"h", "u)"},     {"a]b", nullptr}, {"a\nb", nullptr},
              {"[x", nullptr},    {";x", nullptr}, {"a=b", nullptr}};
  for (const auto& r : rows) {
    EXPECT_EQ(hdbSetHostInt(r.host, r.user, "Port", 1), 0) << (r.host ? r.host : "null");
  }
  // 263 characters is the longest host name accepted here; one more is refused.
  std::string longHost(264, 'h');
  EXPECT_EQ(hdbSetHostInt(longHost.c_str(), nullptr, "Port", 1), 0);
  EXPECT_EQ(hdbSetHostInt(std::string(263, 'h').c_str(), nullptr, "Port", 1), 1);
  EXPECT_EQ(hdbSetHostString("h", nullptr, "Key", "two\nlines"), 0);
  EXPECT_EQ(hdbGetUserBufferSize("h"), -1) << "a refused set adds nothing to the index";
  char buffer[300];
  int n = hdbGetHostList(buffer, sizeof(buffer));
  // Only the 263-character host was stored; none of the refused names reached the index.
  EXPECT_EQ(names(buffer, n).size(), 1u);
}

TEST_F(Hdb, ReloadAfterTheUsersDirectoryMoves) {
  ASSERT_EQ(hdbInit(nullptr, 0), 1);
  ASSERT_EQ(hdbSetHostInt("here", nullptr, "P", 1), 1);
  EXPECT_NE(qztest::readFile(progDir_ + "qzhosts.ini").find("here"), std::string::npos);
  std::filesystem::create_directories(root_ + "people");
  qztest::writeFile(root_ + "people/qzhosts.ini", "[HostList]\nthere=\n");
  // The directory is given without a closing slash, and the next hdbInit must still find the file
  // inside it.
  ASSERT_EQ(registrySetString(2081, (root_ + "people").c_str()), 1);
  ASSERT_EQ(hdbInit(nullptr, 0), 1);
  char buffer[64];
  int n = hdbGetHostList(buffer, sizeof(buffer));
  EXPECT_EQ(names(buffer, n), (Names{"there"}));
  // One hdbTerm for each of the two successful hdbInit calls above.
  hdbTerm();
  hdbTerm();
  n = hdbGetHostList(buffer, sizeof(buffer));
  EXPECT_EQ(names(buffer, n), Names{}) << "the last term frees the index";
}

}  // namespace

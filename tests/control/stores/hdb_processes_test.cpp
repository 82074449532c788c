// The host database shared by two processes: the test's own and a peer process that carries out
// one call at a time on request, each with the index it loaded itself. A change made by one is
// seen by the other's next change, whatever the other loaded.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ctrl_env.h"
#include "platform/profile.h"
#include "qzctrl.h"
#include "stores/stores.h"

namespace {

using qztest::CtrlEnv;

// The host list as zero-separated names joined with ",".
std::string hostList() {
  char buffer[512];
  int n = hdbGetHostList(buffer, sizeof(buffer));
  std::string out;
  // Stops at the closing empty name or after n bytes, whichever comes first. "fresh" and "alpha"
  // take 6 + 6 + 1 = 13 bytes and give "fresh,alpha"; an empty list gives an empty string.
  for (int i = 0; i < n && buffer[i] != '\0'; i += static_cast<int>(std::strlen(buffer + i)) + 1)
    out += (out.empty() ? "" : ",") + std::string(buffer + i);
  return out;
}

// A forked process that loads the database itself and then answers one request line at a time:
// "init", "set HOST KEY VALUE", "delete HOST", "hosts".
class Peer {
 public:
  // If a pipe cannot be made, both streams stay null and ask() answers "no peer".
  explicit Peer(const std::string& file) {
    int toPeer[2], fromPeer[2];
    if (::pipe(toPeer) != 0 || ::pipe(fromPeer) != 0) return;
    pid_ = ::fork();
    // Each side closes the pipe ends it does not use. If the child kept the writing end of its own
    // request pipe, it would never see end of file and the destructor would wait forever.
    if (pid_ == 0) {
      ::close(toPeer[1]);
      ::close(fromPeer[0]);
      serve(file, ::fdopen(toPeer[0], "r"), ::fdopen(fromPeer[1], "w"));
    }
    ::close(toPeer[0]);
    ::close(fromPeer[1]);
    requests_ = ::fdopen(toPeer[1], "w");
    answers_ = ::fdopen(fromPeer[0], "r");
  }
  // The request stream must be closed before the wait: end of file is what ends the peer's loop,
  // and only then can waitpid return.
  ~Peer() {
    if (requests_ != nullptr) std::fclose(requests_);
    if (answers_ != nullptr) std::fclose(answers_);
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
  }
  // A copy would close the same streams and wait for the same child a second time.
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Sends one line and blocks until its answer arrives, so the peer's call is complete on return
  // and the tests fix the exact order of changes between the two processes. The flush is needed,
  // or the request would stay in the buffer while both sides wait.
  std::string ask(const std::string& request) {
    if (requests_ == nullptr || answers_ == nullptr) return "no peer";
    std::fprintf(requests_, "%s\n", request.c_str());
    std::fflush(requests_);
    char line[512];
    if (std::fgets(line, sizeof(line), answers_) == nullptr) return "peer gone";
    std::string answer(line);
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }

 private:
  // Runs in the child until the request pipe closes. The reset drops any host index copied by the
  // fork, so the peer knows only what its own "init" loads.
  [[noreturn]] static void serve(const std::string& file, std::FILE* in, std::FILE* out) {
    qz::hdbStoreReset();
    char line[512];
    while (in != nullptr && out != nullptr && std::fgets(line, sizeof(line), in) != nullptr) {
      std::istringstream words(line);
      std::string verb, host, key, value;
      // Words not given stay empty. Every request gets exactly one answer line, even an empty one,
      // since ask() waits for it.
      words >> verb >> host >> key >> value;
      std::string answer;
      if (verb == "init") answer = std::to_string(hdbInit(file.c_str(), 1));
      if (verb == "set")
        answer =
            std::to_string(hdbSetHostString(host.c_str(), nullptr, key.c_str(), value.c_str()));
      if (verb == "delete") answer = std::to_string(hdbDeleteEntry(host.c_str(), nullptr));
      if (verb == "hosts") answer = hostList();
      std::fprintf(out, "%s\n", answer.c_str());
      std::fflush(out);
    }
    ::_exit(0);
  }

  // Stays negative unless fork succeeds; the destructor checks this because waitpid with -1 would
  // wait for any child.
  pid_t pid_ = -1;
  std::FILE* requests_ = nullptr;
  std::FILE* answers_ = nullptr;
};

class HdbProcesses : public CtrlEnv {
 protected:
  void SetUp() override {
    CtrlEnv::SetUp();
    initStore();
    file_ = root_ + "qzhosts.ini";
  }
  // Reads the file directly, so the result depends on neither process's loaded index.
  std::vector<std::string> keys(const char* section) {
    return platform::ProfileReader(file_.c_str()).keyNames(section);
  }
  std::string file_;
};

TEST_F(HdbProcesses, DeleteOfAnEntryTheOtherCreatedAfterTheLoad) {
  qztest::writeFile(file_, "[HostList]\r\nalpha=\r\n");
  Peer peer(file_);
  ASSERT_EQ(peer.ask("init"), "1");
  ASSERT_EQ(hdbInit(file_.c_str(), 1), 1);
  // The peer loaded its index before this entry existed, so its delete can only work by looking at
  // the file again.
  ASSERT_EQ(hdbSetHostInt("fresh", nullptr, "Port", 23), 1);

  EXPECT_EQ(peer.ask("delete fresh"), "1");
  EXPECT_EQ(keys("HostList"), std::vector<std::string>{"alpha"}) << "the entry is gone";
  EXPECT_TRUE(keys("fresh").empty()) << "and so is its section";
  EXPECT_EQ(peer.ask("hosts"), "alpha");
}

TEST_F(HdbProcesses, SetOfAnEntryTheOtherDeleted) {
  qztest::writeFile(file_, "[HostList]\r\nalpha=\r\nfresh=\r\n[fresh]\r\nPort=23\r\n");
  Peer peer(file_);
  ASSERT_EQ(peer.ask("init"), "1");
  ASSERT_EQ(hdbInit(file_.c_str(), 1), 1);
  ASSERT_EQ(peer.ask("delete fresh"), "1");

  // This process still has "fresh" in its loaded index although the peer has removed it from the
  // file. Trusting that index would write the section without listing it in "HostList".
  EXPECT_EQ(hdbSetHostString("fresh", nullptr, "Term", "vt100"), 1);
  EXPECT_EQ(keys("HostList"), (std::vector<std::string>{"alpha", "fresh"}))
      << "the entry is listed again, not left as an orphan section";
  EXPECT_EQ(peer.ask("init"), "1");
  // The index runs opposite to the file: "alpha" then "fresh" on disk is handed out as
  // "fresh,alpha".
  EXPECT_EQ(peer.ask("hosts"), "fresh,alpha") << "a reload sees the entry";
  char buffer[16];
  EXPECT_EQ(hdbGetHostString("fresh", nullptr, "Term", buffer, sizeof(buffer), ""), 5);
  // Only "Term" was set after the deletion, so the old port 23 must not reappear from what this
  // process had loaded.
  EXPECT_EQ(hdbGetHostInt("fresh", nullptr, "Port", -1), -1) << "the deleted settings stay gone";
}

TEST_F(HdbProcesses, DeletingTheLastEntryLeavesADatabase) {
  qztest::writeFile(file_, "[HostList]\r\nalpha=\r\n[alpha]\r\nPort=1\r\n");
  Peer peer(file_);
  ASSERT_EQ(peer.ask("init"), "1");
  ASSERT_EQ(hdbInit(file_.c_str(), 1), 1);
  ASSERT_EQ(hdbDeleteEntry("alpha", nullptr), 1);

  EXPECT_EQ(peer.ask("init"), "1") << "an empty host list is a valid database";
  EXPECT_EQ(peer.ask("hosts"), "");
  EXPECT_EQ(hdbInit(file_.c_str(), 1), 1);
  EXPECT_EQ(peer.ask("set beta Port 2"), "1");
  EXPECT_EQ(hdbSetHostInt("gamma", nullptr, "Port", 3), 1);
  // This process never loaded "beta" with hdbInit; it appears because setting "gamma" picked up
  // the peer's change from the file.
  EXPECT_EQ(hostList(), "gamma,beta") << "each change takes the index from the file";
  EXPECT_EQ(keys("HostList"), (std::vector<std::string>{"beta", "gamma"}));
}

}  // namespace

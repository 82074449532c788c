// Several processes at once: history additions, host settings and keyword writes on the same
// files and registry; every write reported as done is there afterwards, the files are whole,
// and handles opened before a capacity change or a deletion stop working.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ctrl_env.h"
#include "keywords.h"
#include "platform/profile.h"
#include "qzctrl.h"
#include "settings_store.h"
#include "stores/stores.h"

namespace {

using qztest::CtrlEnv;

// Forks eight workers that write to one history file, one host file and the registry at the same
// time, then compares what is stored with what each worker reported as done. A worker writes its
// successes to its own report file, signals on one pipe and blocks on a second. Meanwhile the
// parent changes one list's capacity and deletes another, then releases the workers to try their
// old handles. Only after every worker has exited does the parent read the reports and check the
// stores against them.
constexpr int kProcesses = 8;
constexpr int kRounds = 100;
constexpr int kKeywordsPerProcess = 15;

class Concurrency : public CtrlEnv {
 protected:
  // Returns a slice of the constant-default keywords that no other worker gets, so each keyword
  // has a single writer and a predictable final value. Worker 1 takes positions 15 to 29. The
  // table must hold at least 120 such keywords for eight workers.
  std::vector<int> keywordsOf(int p) {
    std::vector<int> ids;
    for (const qz::IntKeyword* k = qz::intKeywordsBegin(); k != qz::intKeywordsEnd(); ++k) {
      if (k->kind == qz::IntDefault::constant) ids.push_back(k->id);
    }
    return std::vector<int>(ids.begin() + p * kKeywordsPerProcess,
                            ids.begin() + (p + 1) * kKeywordsPerProcess);
  }

  // A forked child starts with a copy of the parent's memory, so every process resets the stores
  // before opening them itself. Both hist_ and hosts_ must be set before this runs.
  void freshState() {
    qz::settingsStoreReset();
    qz::historyStoreReset();
    qz::hdbStoreReset();
    initStore("stress");
    historyInit(hist_.c_str());
    hdbInit(hosts_.c_str(), 1);
  }

  // One worker process: phase one of writes, then the checks after the parent's changes.
  [[noreturn]] void worker(int p, int readyFd, int goFd) {
    freshState();
    std::ofstream report(root_ + "report" + std::to_string(p));
    // The 800 additions of all workers fit in 1000 places, so a missing entry at the end means a
    // lost write and not one pushed out by newer text.
    HistoryList* shared = historyInitHistory("Shared", 1000);
    HistoryList* resize = historyInitHistory("Resize", 10);
    HistoryList* doomed = historyInitHistory("Doomed", 5);
    std::vector<int> ids = keywordsOf(p);
    for (int i = 0; i < kRounds; ++i) {
      std::string text = "p" + std::to_string(p) + "-" + std::to_string(i);
      if (historyAddHistoryString(shared, text.c_str())) report << "hist " << text << "\n";
      std::string host = "h" + std::to_string(p) + "-" + std::to_string(i);
      // Rounds divisible by three store the host under user "u", the others without a user. The
      // report writes "-" for no user, because an empty field would shift the words when the line
      // is split again.
      if (hdbSetHostInt(host.c_str(), i % 3 ? nullptr : "u", "Port", i))
        report << "host " << host << " " << (i % 3 ? "-" : "u") << " " << i << "\n";
      // The 15 keywords are written in turn, so each is overwritten several times. Slot 0 is last
      // written in round 90 and slot 14 in round 89.
      int id = ids[static_cast<size_t>(i % kKeywordsPerProcess)];
      if (registrySetInt(id, p * 1000 + i) == 1)
        report << "kw " << id << " " << p * 1000 + i << "\n";
      // These results are not reported: the two lists hold far fewer entries than are added, and
      // here they only matter for their handles.
      historyAddHistoryString(resize, text.c_str());
      historyAddHistoryString(doomed, text.c_str());
    }
    report.flush();
    char byte = 1;
    // The byte tells the parent that phase one is over; the read then blocks until the parent has
    // made its changes. Exit code 2 makes the parent's status check fail.
    if (::write(readyFd, &byte, 1) != 1 || ::read(goFd, &byte, 1) != 1) ::_exit(2);
    int invalid = historyAddHistoryString(resize, "late") == 0 &&
                  historyAddHistoryString(doomed, "late") == 0;
    // Asks for the same capacity the parent set, 20, so that reopening is not a further capacity
    // change.
    HistoryList* reopened = historyInitHistory("Resize", 20);
    int works = historyAddHistoryString(reopened, ("again" + std::to_string(p)).c_str());
    report << "invalid " << invalid << "\nreopened " << works << "\n";
    // The stream is closed by hand because _exit runs no destructors and would drop buffered
    // lines.
    report.close();
    ::_exit(0);
  }

  // Set by the test before the forks, so that each worker inherits the same paths.
  std::string hist_, hosts_;
};

TEST_F(Concurrency, EightProcessesShareTheStores) {
  hist_ = root_ + "qzhist.ini";
  hosts_ = root_ + "qzhosts.ini";
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> pids;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The worker ends in _exit and never returns, so a child cannot go on in this loop and fork
    // children of its own.
    if (pid == 0) worker(p, ready[1], go[0]);
    pids.push_back(pid);
  }
  char byte = 0;
  // One byte per worker: after eight reads all phase one writes are finished and each worker is
  // at, or about to reach, its read.
  for (int p = 0; p < kProcesses; ++p) ASSERT_EQ(::read(ready[0], &byte, 1), 1);

  freshState();
  HistoryList* resize = historyInitHistory("Resize", 20);
  HistoryList* doomed = historyInitHistory("Doomed", 5);
  ASSERT_NE(resize, nullptr);
  ASSERT_EQ(historyDeleteHistory(doomed), 1);
  // Each worker takes exactly one byte, so eight bytes release all eight, whichever worker reads
  // first.
  for (int p = 0; p < kProcesses; ++p) ASSERT_EQ(::write(go[1], &byte, 1), 1);
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // What each worker reported as done.
  std::vector<std::vector<std::string>> texts(kProcesses);
  std::map<std::string, std::pair<std::string, int>> hosts;
  std::map<int, int> keywords;
  for (int p = 0; p < kProcesses; ++p) {
    std::ifstream in(root_ + "report" + std::to_string(p));
    std::string line;
    int invalid = 0, reopened = 0;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string kind, a, b;
      int n = 0;
      s >> kind;
      if (kind == "hist") {
        s >> a;
        texts[static_cast<size_t>(p)].push_back(a);
      } else if (kind == "host") {
        s >> a >> b >> n;
        hosts[a] = {b == "-" ? "" : b, n};
      } else if (kind == "kw") {
        s >> n >> b;
        // Later lines replace earlier ones, which leaves the last value written for each keyword.
        keywords[n] = std::stoi(b);
      } else if (kind == "invalid") {
        s >> invalid;
      } else if (kind == "reopened") {
        s >> reopened;
      }
    }
    EXPECT_EQ(texts[static_cast<size_t>(p)].size(), static_cast<size_t>(kRounds)) << p;
    EXPECT_EQ(invalid, 1) << "old handles fail after the capacity change and the deletion";
    EXPECT_EQ(reopened, 1);
  }
  EXPECT_EQ(hosts.size(), static_cast<size_t>(kProcesses * kRounds));
  EXPECT_EQ(keywords.size(), static_cast<size_t>(kProcesses * kKeywordsPerProcess));

  // The history list holds every addition, each worker's in its own order, newest first.
  HistoryList* shared = historyInitHistory("Shared", 1000);
  std::vector<std::string> walked;
  char buffer[261];
  for (int more = historyGetFirstHistoryString(shared, buffer, 261); more;
       more = historyGetNextHistoryString(shared, buffer, 261))
    walked.emplace_back(buffer);
  EXPECT_EQ(walked.size(), static_cast<size_t>(kProcesses * kRounds));
  EXPECT_EQ(std::set<std::string>(walked.begin(), walked.end()).size(), walked.size());
  for (int p = 0; p < kProcesses; ++p) {
    std::vector<std::string> mine;
    // The closing dash keeps "p1-" from also matching a text such as "p10-3" if there were more
    // processes.
    std::string prefix = "p" + std::to_string(p) + "-";
    for (const std::string& t : walked) {
      if (t.rfind(prefix, 0) == 0) mine.push_back(t);
    }
    // The walk goes from newest to oldest while the report is in order of writing, so one of them
    // has to be turned round.
    std::reverse(mine.begin(), mine.end());
    EXPECT_EQ(mine, texts[static_cast<size_t>(p)]) << p;
  }
  // The default 0 comes back only if the deleted list has no length in the file, so the late
  // additions must not have brought it back.
  EXPECT_EQ(GetPrivateProfileIntA("Doomed", "historyLength", 0, hist_.c_str()), 0u);

  // Every host is in the file's index with its setting.
  ASSERT_EQ(hdbInit(hosts_.c_str(), 1), 1);
  // Counts the keys in the file itself, not in the loaded index. Every host was stored under one
  // user or none, so there is one key per host.
  EXPECT_EQ(platform::ProfileReader(hosts_.c_str()).keyNames("HostList").size(), hosts.size());
  for (const auto& [host, setting] : hosts) {
    const char* user = setting.first.empty() ? nullptr : setting.first.c_str();
    EXPECT_EQ(hdbGetHostInt(host.c_str(), user, "Port", -1), setting.second) << host;
  }

  // Every keyword holds the last value its process wrote.
  for (const auto& [id, value] : keywords) EXPECT_EQ(registryGetInt(id), value) << id;
  historyTermHistory(shared);
  historyTermHistory(resize);
  historyTermHistory(doomed);
}

}  // namespace

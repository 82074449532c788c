// The store files on disk: symbolic links planted at a store file, its lock or its temporary file
// are refused (the call answers 0 and leaves the reason in the last-error code), and a store
// file is private (0600) whatever mode it had.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ctrl_env.h"
#include "platform/errors.h"
#include "qzctrl.h"

namespace {

using qztest::CtrlEnv;

class StoreFiles : public CtrlEnv {
 protected:
  void SetUp() override {
    CtrlEnv::SetUp();
    initStore();
    hosts_ = root_ + "qzhosts.ini";
    hist_ = root_ + "qzhist.ini";
    ASSERT_EQ(hdbInit(hosts_.c_str(), 1), 1);
    ASSERT_EQ(historyInit(hist_.c_str()), 1);
    list_ = historyInitHistory("Cmds", 3);
    ASSERT_NE(list_, nullptr);
    ASSERT_EQ(hdbSetHostInt("alpha", nullptr, "Port", 1), 1);
  }
  void TearDown() override {
    historyTermHistory(list_);
    CtrlEnv::TearDown();
  }

  struct Store {
    const char* name;
    std::string file;
    std::function<int()> change;
  };
  std::vector<Store> stores() {
    return {{"host database", hosts_, [] { return hdbSetHostInt("alpha", nullptr, "Port", 2); }},
            {"host deletion", hosts_, [] { return hdbDeleteEntry("alpha", nullptr); }},
            {"history", hist_, [this] { return historyAddHistoryString(list_, "ls"); }}};
  }

  std::string hosts_, hist_;
  HistoryList* list_ = nullptr;
};

TEST_F(StoreFiles, SymbolicLinksAreRefused) {
  const std::string target = root_ + "elsewhere.ini";
  for (const Store& store : stores()) {
    for (const char* suffix : {"", ".lock", ".tmp"}) {
      std::string link = store.file + suffix;
      SCOPED_TRACE(std::string(store.name) + ", link at " + link);
      std::string before = qztest::readFile(store.file);
      // The target looks like the store (so that content copied from it would show) and is
      // readable by others (so that a copied mode would show).
      qztest::writeFile(target, before + "[Planted]\r\nk=v\r\n");
      ::chmod(target.c_str(), 0644);
      std::string moved = store.file + ".real";
      if (suffix[0] == '\0') std::filesystem::rename(store.file, moved);
      std::filesystem::remove(link);
      ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

      SetLastError(0);
      EXPECT_EQ(store.change(), 0);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_RESOLVE_FILENAME));
      EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link is neither followed nor replaced";
      EXPECT_EQ(qztest::readFile(target), before + "[Planted]\r\nk=v\r\n");
      EXPECT_EQ(qztest::fileMode(target), 0644);

      std::filesystem::remove(link);
      if (suffix[0] == '\0') std::filesystem::rename(moved, store.file);
      EXPECT_EQ(qztest::readFile(store.file), before);
    }
  }
  EXPECT_EQ(hdbSetHostInt("alpha", nullptr, "Port", 3), 1) << "without the links it works again";
  EXPECT_EQ(hdbGetHostInt("alpha", nullptr, "Port", 0), 3);
}

TEST_F(StoreFiles, StoreFilesAreAlwaysPrivate) {
  for (const Store& store : stores()) {
    SCOPED_TRACE(store.name);
    ASSERT_EQ(::chmod(store.file.c_str(), 0644), 0);
    EXPECT_EQ(store.change(), 1);
    EXPECT_EQ(qztest::fileMode(store.file), 0600);
  }
}

}  // namespace

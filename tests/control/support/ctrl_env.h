// Test environment for qzctrl: a private directory with its own registry databases, a program
// directory (a loaded module copied there), and a fresh library state for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/module.h"

namespace qztest {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
// The permission bits of a file, or -1 when it does not exist.
int fileMode(const std::string& path);
// The file of a loaded module ("" for a handle that names none).
std::string moduleFile(HINSTANCE module);

// A private directory with its own registry databases and a program directory (a loaded module
// copied there), and a fresh library state; for fixtures of any kind.
class PrivateStore {
 protected:
  void openStore();
  void closeStore();
  // Calls registryInit with the program module of this test and the given name.
  void initStore(const char* registryName = nullptr);
  HINSTANCE program() const { return program_; }

  std::string root_;     // the test's own directory, with a trailing "/"
  std::string progDir_;  // the program directory, with a trailing "/"
  std::string master_;   // progDir_ + "qz.ini"

 private:
  HINSTANCE program_ = nullptr;
};

class CtrlEnv : public ::testing::Test, protected PrivateStore {
 protected:
  void SetUp() override { openStore(); }
  void TearDown() override { closeStore(); }
};

}  // namespace qztest

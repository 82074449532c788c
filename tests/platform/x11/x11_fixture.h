// The fixture of the input, desktop and frame tests: a session (bare or with a window manager),
// probes started on it, and the bare test client; the parsing of the probe's lines.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "x11_session.h"

namespace x11test {

constexpr int kWaitMs = 10000;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The numbers after word in a line "word a b c d ..."; empty when the line is not one.
inline std::vector<int> numbers(const std::string& line, const std::string& word) {
  std::vector<int> out;
  if (line.rfind(word + " ", 0) != 0) return out;
  std::istringstream in(line.substr(word.size()));
  for (int v; in >> v;) out.push_back(v);
  return out;
}

inline Box boxOf(const std::vector<int>& v, std::size_t at = 0) {
  return v.size() >= at + 4 ? Box{v[at], v[at + 1], v[at + 2], v[at + 3]} : Box{};
}

// Waits for a probe's "rect" line that shows want.
inline bool waitRect(Child& c, const Box& want) {
  std::string line;
  while (c.waitLine("rect", &line, kWaitMs)) {
    Box b = boxOf(numbers(line, "rect"));
    if (b.left == want.left && b.top == want.top && b.right == want.right &&
        b.bottom == want.bottom)
      return true;
  }
  return false;
}

class ProbeSession : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string why;
    if (!session_.start(GetParam(), &why)) GTEST_SKIP() << why;
  }
  // Starts the probe on a dialog titled title, waits until it is shown and returns its X window;
  // the controls it lists land in controls_.
  std::string openProbe(Child& probe, int dialog, const std::string& title,
                        const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{GD_X11_PROBE, std::to_string(dialog), "--title", title};
    argv.insert(argv.end(), extra.begin(), extra.end());
    EXPECT_TRUE(probe.start(argv, session_.env()));
    EXPECT_TRUE(probe.waitLine("ready", nullptr, kWaitMs));
    takeControls(probe);
    return session_.windowNamed(title, kWaitMs);
  }
  // The controls a probe listed ("control ID LEFT TOP RIGHT BOTTOM") into controls_.
  void takeControls(const Child& probe) {
    for (const std::string& l : probe.seen) {
      std::istringstream in(l);
      std::string word;
      int id;
      Box b;
      if (in >> word >> id >> b.left >> b.top >> b.right >> b.bottom && word == "control")
        controls_[id] = b;
    }
  }
  // Runs the test client (or the probe) to its end; its output lines, or "exit N" on failure.
  std::vector<std::string> runToEnd(const std::vector<std::string>& argv) {
    Child c;
    if (!c.start(argv, session_.env())) return {"not started"};
    while (c.waitLine("", nullptr, kWaitMs)) {
    }
    int status = c.waitExit(kWaitMs);
    if (status != 0) c.seen.push_back("exit " + std::to_string(status));
    return c.seen;
  }
  // Moves the pointer onto the window (its keys go where the pointer is without a window
  // manager) at a point in it. (A --sync move waits until the pointer moves: it starts away.)
  void pointAt(const std::string& window, int x, int y) {
    ASSERT_TRUE(session_.xdotool({"mousemove", "0", "0"}));
    ASSERT_TRUE(session_.xdotool(
        {"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y)}));
  }
  Session session_;
  std::map<int, Box> controls_;
};

inline std::string sessionName(const ::testing::TestParamInfo<bool>& p) {
  return p.param ? "WithWM" : "Bare";
}

}  // namespace x11test

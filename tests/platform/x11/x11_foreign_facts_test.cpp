// What the layer answers of other programs' windows under Xvfb (without and with a window
// manager): class names, styles, owners, the maximised and minimised state and the foreground
// window, asked by a program with no windows of its own (the probe's finder) about bare X
// clients and about a dialog of another process of ours.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "x11_fixture.h"

namespace {

using x11test::Child;
using x11test::kWaitMs;

constexpr unsigned long kPopup = 0x80000000, kVisible = 0x10000000, kMinimize = 0x20000000,
                        kMaximize = 0x01000000, kCaption = 0x00C00000, kThickFrame = 0x00040000,
                        kChild = 0x40000000;
constexpr unsigned long kExTopmost = 0x8, kExToolWindow = 0x80;

struct Facts {
  std::string className;
  unsigned long style = 0, exStyle = 0;
  int zoomed = -1, iconic = -1;
  std::vector<std::string> rest;  // the lines after the facts
};

class X11ForeignFacts : public x11test::ProbeSession {
 protected:
  // Starts the test client's window titled title; its X window id.
  std::string clientWindow(Child& client, const std::vector<std::string>& args) {
    std::vector<std::string> argv{GD_X11_CLIENT, "window"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string line;
    if (!client.start(argv, session_.env()) || !client.waitLine("ready ", &line, kWaitMs))
      return "";
    return line.substr(6);
  }
  // The finder's answers about the window titled title: "facts", then the further actions.
  Facts factsOf(const std::string& title, const std::vector<std::string>& more = {}) {
    std::vector<std::string> argv{GD_X11_PROBE, "--find", title, "facts"};
    argv.insert(argv.end(), more.begin(), more.end());
    std::vector<std::string> lines = runToEnd(argv);
    Facts f;
    if (lines.size() < 4 || lines[0].rfind("found ", 0) != 0) {
      ADD_FAILURE() << title << ": " << (lines.empty() ? "no answer" : lines[0]);
      return f;
    }
    f.className = lines[1].substr(6);
    std::istringstream style(lines[2]), state(lines[3]);
    std::string word;
    style >> word >> std::hex >> f.style >> word >> f.exStyle;
    state >> word >> f.zoomed >> word >> f.iconic;
    f.rest.assign(lines.begin() + 4, lines.end());
    return f;
  }
  // Gives the X window the input as a user would, through the window manager when one runs.
  void focus(const std::string& window) {
    ASSERT_TRUE(
        session_.xdotool({GetParam() ? "windowactivate" : "windowfocus", "--sync", window}));
  }
};

TEST_P(X11ForeignFacts, ClassStylesOwnerAndZoomOfBareClients) {
  Child plain, tool, fixed;
  std::string plainId = clientWindow(plain, {"Plain client", "QzPlainClient"});
  ASSERT_FALSE(plainId.empty());
  ASSERT_FALSE(clientWindow(tool, {"Zoomed tool", "QzToolClient", "maximized", "above", "utility",
                                   "owner", plainId})
                   .empty());
  ASSERT_FALSE(clientWindow(fixed, {"Fixed client", "QzFixedClient", "fixed"}).empty());

  Facts p = factsOf("Plain client", {"owner", "Zoomed tool"});
  EXPECT_EQ(p.className, "QzPlainClient");
  EXPECT_EQ(p.style & (kVisible | kCaption | kThickFrame), kVisible | kCaption | kThickFrame);
  EXPECT_EQ(p.style & (kPopup | kChild | kMaximize | kMinimize), 0u);
  EXPECT_EQ(p.exStyle, 0u);
  EXPECT_EQ(p.zoomed, 0);
  EXPECT_EQ(p.iconic, 0);
  EXPECT_EQ(p.rest, std::vector<std::string>{"owner none"});

  Facts t = factsOf("Zoomed tool", {"owner", "Plain client"});
  EXPECT_EQ(t.className, "QzToolClient");
  EXPECT_EQ(t.style & (kPopup | kVisible | kMaximize), kPopup | kVisible | kMaximize);
  EXPECT_EQ(t.exStyle, kExTopmost | kExToolWindow);
  EXPECT_EQ(t.zoomed, 1);
  EXPECT_EQ(t.rest, std::vector<std::string>{"owner same"}) << "it belongs to the plain client";

  Facts f = factsOf("Fixed client");
  EXPECT_EQ(f.style & (kCaption | kThickFrame), kCaption) << "a fixed size has no sizing border";
}

TEST_P(X11ForeignFacts, ADialogOfAnotherProcessAndAWindowItOwns) {
  Child probe, owned;
  std::string dialog = openProbe(probe, 7050, "Probe owner");
  ASSERT_FALSE(dialog.empty());
  Facts d = factsOf("Probe owner");
  EXPECT_EQ(d.className, "#32770");
  EXPECT_EQ(d.style & (kCaption | kVisible | kPopup), kCaption | kVisible);
  ASSERT_FALSE(clientWindow(owned, {"Owned client", "QzOwnedClient", "owner", dialog}).empty());
  ASSERT_TRUE(probe.send("owner-of Owned client"));
  EXPECT_TRUE(probe.waitLine("owner-of same", nullptr, kWaitMs)) << "its owner is our dialog";
  EXPECT_EQ(factsOf("Owned client", {"owner", "Probe owner"}).rest,
            std::vector<std::string>{"owner same"});
}

TEST_P(X11ForeignFacts, TheForegroundWindowIsWhicheverHasTheInput) {
  Child plain, probe;
  std::string plainId = clientWindow(plain, {"Plain client", "QzPlainClient"});
  ASSERT_FALSE(plainId.empty());
  focus(plainId);
  EXPECT_EQ(factsOf("Plain client", {"foreground"}).rest,
            std::vector<std::string>{"foreground found"});
  std::string dialog = openProbe(probe, 7050, "Probe front");
  ASSERT_FALSE(dialog.empty());
  focus(dialog);
  EXPECT_EQ(factsOf("Plain client", {"foreground"}).rest,
            std::vector<std::string>{"foreground other"});
  EXPECT_EQ(factsOf("Probe front", {"foreground"}).rest,
            std::vector<std::string>{"foreground found"});
}

// A window manager iconifies: the window is minimised, not just hidden.
TEST_P(X11ForeignFacts, AMinimisedClientIsIconic) {
  if (!GetParam()) GTEST_SKIP() << "without a window manager nothing iconifies";
  Child plain;
  std::string plainId = clientWindow(plain, {"Plain client", "QzPlainClient"});
  ASSERT_FALSE(plainId.empty());
  ASSERT_TRUE(session_.xdotool({"windowminimize", "--sync", plainId}));
  Facts p = factsOf("Plain client");
  EXPECT_EQ(p.iconic, 1);
  EXPECT_EQ(p.style & (kMinimize | kVisible), kMinimize);
}

INSTANTIATE_TEST_SUITE_P(Session, X11ForeignFacts, ::testing::Values(false, true),
                         x11test::sessionName);

}  // namespace

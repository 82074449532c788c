// End-to-end tests of the frames of our windows under Xvfb, without and with a window manager:
// one frame each (the layer's own, the manager adds none), the caption dragged, its close box,
// minimise box and double click, a window manager that starts late.
#include <filesystem>
#include <sstream>

#include "x11_fixture.h"

namespace {

using x11test::Box;
using x11test::boxOf;
using x11test::Child;
using x11test::kWaitMs;
using x11test::numbers;
using x11test::waitRect;

constexpr std::uint32_t kActiveCaption = 0x000080;
constexpr std::uint32_t kInactiveCaption = 0x808080;
constexpr std::uint32_t kDesktop = 0x000000;  // Xvfb's bare root
constexpr int kCaptionHeight = 18;

// A window as the probe has it: its rectangle (GetWindowRect) and its client area's corner.
struct Shown {
  std::string window;  // the X window
  Box rect;
  int clientX = 0, clientY = 0;
};

// Where X has a window and the root's child that holds it (a window manager's frame).
struct XPlace {
  Box window, frame;
  std::string extents;
};

std::string text(const Box& b) {
  return std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.right) +
         " " + std::to_string(b.bottom);
}

class X11Frame : public x11test::ProbeSession {
 protected:
  // A probe window: a dialog (its template id) or "--plain overlapped" / "--plain popup".
  Shown open(Child& probe, const std::vector<std::string>& what, const std::string& title) {
    std::vector<std::string> argv{GD_X11_PROBE};
    argv.insert(argv.end(), what.begin(), what.end());
    argv.insert(argv.end(), {"--title", title});
    Shown s;
    EXPECT_TRUE(probe.start(argv, session_.env()));
    std::string line;
    if (!probe.waitLine("window ", &line, kWaitMs) || line.find(" client ") == std::string::npos) {
      ADD_FAILURE() << title << " did not tell its window";
      return s;
    }
    std::vector<int> v = numbers(line.substr(0, line.find(" client")), "window");
    std::vector<int> c = numbers(line.substr(line.find("client")), "client");
    if (v.size() == 4 && c.size() == 2) s = {"", boxOf(v), c[0], c[1]};
    EXPECT_TRUE(probe.waitLine("ready", nullptr, kWaitMs));
    s.window = session_.windowNamed(title, kWaitMs);
    EXPECT_FALSE(s.window.empty()) << title;
    return s;
  }
  // Puts the probe's window at x, y with SetWindowPos; its rectangle as GetWindowRect reads it.
  static Box place(Child& probe, int x, int y) {
    std::string line;
    probe.send("place " + std::to_string(x) + " " + std::to_string(y));
    if (!probe.waitLine("placed", &line, kWaitMs)) return {};
    return boxOf(numbers(line, "placed"));
  }
  XPlace xPlace(const std::string& window) {
    XPlace p;
    for (const std::string& l : runToEnd({GD_X11_CLIENT, "frame", window})) {
      for (auto [word, box] : {std::pair{"window", &p.window}, std::pair{"frame", &p.frame}}) {
        std::vector<int> v = numbers(l, word);
        if (v.size() == 4) *box = {v[0], v[1], v[0] + v[2], v[1] + v[3]};
      }
      if (l.rfind("extents", 0) == 0 || l == "no extents") p.extents = l;
    }
    return p;
  }
  // X shows the window where GetWindowRect has it, and no frame of a window manager around it.
  void expectOneFrame(const std::string& window, const Box& rect, const std::string& what) {
    XPlace p;
    ASSERT_TRUE(x11test::waitFor(
        [&] {
          p = xPlace(window);
          return text(p.window) == text(rect);
        },
        kWaitMs))
        << what << ": X has " << text(p.window) << ", the layer " << text(rect);
    EXPECT_EQ(text(p.frame), text(p.window)) << what << ": a frame around the window";
    EXPECT_TRUE(p.extents == "no extents" || p.extents == "extents 0 0 0 0")
        << what << ": " << p.extents;
  }
  // The screen's colours at points.
  std::vector<std::uint32_t> pixels(const std::vector<std::pair<int, int>>& at) {
    std::vector<std::string> argv{GD_X11_CLIENT, "pixels"};
    for (auto [x, y] : at) argv.insert(argv.end(), {std::to_string(x), std::to_string(y)});
    std::vector<std::string> out = runToEnd(argv);
    std::vector<std::uint32_t> colours;
    std::istringstream in(out.empty() ? "" : out[0]);
    for (std::string hex; in >> hex;)
      colours.push_back(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
    return colours;
  }
  // The desktop in the band just above the window (where a window manager's title bar would
  // stand), and the layer's caption at the top of the window when it has one.
  void expectNothingAbove(const Box& r, int border, bool caption, const std::string& what) {
    int x = (r.left + r.right) / 2;
    std::vector<std::pair<int, int>> band;
    for (int y = r.top - kCaptionHeight - 6; y < r.top; ++y) band.emplace_back(x, y);
    std::vector<std::uint32_t> colours = pixels(band);
    EXPECT_EQ(colours.size(), band.size());
    for (std::uint32_t c : colours) EXPECT_EQ(c, kDesktop) << what << ": above the window";
    if (!caption) return;
    std::uint32_t top = pixels({{x, r.top + border + 1}}).at(0);  // above the caption's text
    EXPECT_TRUE(top == kActiveCaption || top == kInactiveCaption) << what << std::hex << top;
  }
  // Presses the left button at a point of the screen, takes the pointer to each point given and
  // lets go there.
  bool drag(int x, int y, const std::vector<std::pair<int, int>>& to) {
    if (!session_.xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}) ||
        !session_.xdotool({"mousedown", "1"}))
      return false;
    for (auto [tx, ty] : to)
      if (!session_.xdotool({"mousemove", "--sync", std::to_string(tx), std::to_string(ty)}))
        return false;
    return session_.xdotool({"mouseup", "1"});
  }
  bool clickAt(int x, int y, int times = 1) {
    return session_.xdotool({"mousemove", "0", "0"}) &&
           session_.xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}) &&
           session_.xdotool({"click", "--repeat", std::to_string(times), "--delay", "80", "1"});
  }
  // The centre of a caption button on the screen: 0 the close box, 1 maximise, 2 minimise.
  static std::pair<int, int> button(const Shown& s, const Box& r, int slot) {
    int size = kCaptionHeight - 4;
    int right = r.right - s.clientX - 2 - slot * (size + 2) + (slot == 2 ? 2 : 0);
    return {right - size / 2, r.top + s.clientX + 2 + size / 2};
  }
};

TEST_P(X11Frame, EveryWindowShowsOneFrameTheLayersOwn) {
  Child demo;
  ASSERT_TRUE(demo.start({GD_PLATFORM_DEMO, "--interactive"}, session_.env()));
  std::vector<std::string> demoWindows;
  x11test::waitFor(
      [&] {
        std::string out;
        session_.xdotool({"search", "--onlyvisible", "--classname", "platform-demo"}, &out);
        std::istringstream in(out);
        demoWindows.clear();
        for (std::string w; std::getline(in, w);) demoWindows.push_back(w);
        return demoWindows.size() >= 5;
      },
      kWaitMs);
  ASSERT_EQ(demoWindows.size(), 5u);
  // A dialog, a plain overlapped window and a popup without a caption, each placed by the
  // program on bare desktop beside the demonstration's cascade.
  struct Case {
    std::vector<std::string> what;
    const char* title;
    int x, y;
    bool caption;
  } cases[] = {
      {{"7050"}, "Probe dialog", 608, 30, true},
      {{"--plain", "overlapped"}, "Probe overlapped", 620, 440, true},
      {{"--plain", "popup"}, "Probe popup", 60, 470, false},
  };
  Child probes[3];
  Box placed[3];
  int borders[3];
  for (int i = 0; i < 3; ++i) {
    Shown s = open(probes[i], cases[i].what, cases[i].title);
    ASSERT_FALSE(s.window.empty());
    borders[i] = s.clientX;
    placed[i] = place(probes[i], cases[i].x, cases[i].y);
    ASSERT_EQ(placed[i].left, cases[i].x);
    expectOneFrame(s.window, placed[i], cases[i].title);
  }
  for (const std::string& w : demoWindows) {
    XPlace p = xPlace(w);
    EXPECT_EQ(text(p.frame), text(p.window)) << "demonstration window " << w;
  }
  // The screen as a person sees it, for a look; the band above each probe is bare desktop.
  std::filesystem::create_directories("x11-frame-shots");
  std::string shot = std::string("x11-frame-shots/screen-") + (GetParam() ? "wm" : "bare") + ".png";
  ASSERT_TRUE(probes[0].send("screen " + std::filesystem::absolute(shot).string()));
  ASSERT_TRUE(probes[0].waitLine("screen", nullptr, kWaitMs));
  EXPECT_TRUE(std::filesystem::file_size(shot) > 1000);
  for (int i = 0; i < 3; ++i)
    expectNothingAbove(placed[i], borders[i], cases[i].caption, cases[i].title);
}

TEST_P(X11Frame, DraggedCaptionMovesTheWindowWhereGetWindowRectAndXAgree) {
  for (const std::vector<std::string>& what :
       {std::vector<std::string>{"7050"}, std::vector<std::string>{"--plain", "overlapped"}}) {
    Child probe;
    Shown s = open(probe, what, "Probe drag");
    ASSERT_FALSE(s.window.empty());
    Box from = s.rect;
    int x = from.left + 60, y = from.top + s.clientX + 8;
    ASSERT_TRUE(drag(x, y, {{x + 40, y + 20}, {x + 150, y + 100}}));
    Box to{from.left + 150, from.top + 100, from.right + 150, from.bottom + 100};
    EXPECT_TRUE(waitRect(probe, to)) << what.back();
    expectOneFrame(s.window, to, what.back());
    probe.stop();
  }
}

TEST_P(X11Frame, CloseBoxSendsTheProgramWmClose) {
  for (const std::vector<std::string>& what :
       {std::vector<std::string>{"7050"}, std::vector<std::string>{"--plain", "overlapped"}}) {
    Child probe;
    Shown s = open(probe, what, "Probe close");
    ASSERT_FALSE(s.window.empty());
    auto [x, y] = button(s, s.rect, 0);
    ASSERT_TRUE(clickAt(x, y));
    EXPECT_TRUE(probe.waitLine("close", nullptr, kWaitMs)) << what.back();
    EXPECT_EQ(probe.waitExit(kWaitMs), 0) << what.back();  // its window is gone
  }
}

TEST_P(X11Frame, CaptionDoubleClickAndMinimiseBoxOfAnOverlappedWindow) {
  Child probe;
  Shown s = open(probe, {"--plain", "overlapped"}, "Probe boxes");
  ASSERT_FALSE(s.window.empty());
  int x = s.rect.left + 60, y = s.rect.top + s.clientX + 8;
  ASSERT_TRUE(clickAt(x, y, 2));
  ASSERT_TRUE(probe.waitLine("size 2", nullptr, kWaitMs));  // SIZE_MAXIMIZED
  std::string line;
  ASSERT_TRUE(probe.waitLine("rect", &line, kWaitMs));
  Box zoomed = boxOf(numbers(line, "rect"));
  expectOneFrame(s.window, zoomed, "maximised");
  ASSERT_TRUE(clickAt(zoomed.left + 60, zoomed.top + 8, 2));
  ASSERT_TRUE(probe.waitLine("size 0", nullptr, kWaitMs));
  EXPECT_TRUE(waitRect(probe, s.rect));
  auto [mx, my] = button(s, s.rect, 2);
  ASSERT_TRUE(clickAt(mx, my));
  EXPECT_TRUE(probe.waitLine("size 1", nullptr, kWaitMs));  // SIZE_MINIMIZED
  EXPECT_TRUE(
      x11test::waitFor([&] { return session_.windowNamed("Probe boxes", 0).empty(); }, kWaitMs));
}

TEST_P(X11Frame, DialogCaptionDoubleClickLeavesItAsItIs) {
  Child probe;
  Shown s = open(probe, {"7050"}, "Probe fixed");
  ASSERT_FALSE(s.window.empty());
  ASSERT_TRUE(clickAt(s.rect.left + 60, s.rect.top + s.clientX + 8, 2));
  auto [x, y] = button(s, s.rect, 0);
  ASSERT_TRUE(clickAt(x, y));
  ASSERT_TRUE(probe.waitLine("close", nullptr, kWaitMs));
  for (const std::string& l : probe.seen) EXPECT_NE(l.rfind("size ", 0), 0u) << l;
}

INSTANTIATE_TEST_SUITE_P(Session, X11Frame, ::testing::Values(false, true), x11test::sessionName);

// Started on a bare server, our windows see a window manager that comes later: it iconifies the
// window the program minimises (it no longer only hides it), and takes the caption's drag.
TEST(X11FrameLate, WindowManagerStartedLaterIsUsed) {
  x11test::Session session;
  std::string why;
  if (!session.start(false, &why)) GTEST_SKIP() << why;
  if (x11test::findProgram("xprop").empty()) GTEST_SKIP() << "xprop is missing (x11-utils)";
  Child probe;
  ASSERT_TRUE(probe.start({GD_X11_PROBE, "7050", "--title", "Probe late"}, session.env()));
  ASSERT_TRUE(probe.waitLine("ready", nullptr, kWaitMs));
  std::string window = session.windowNamed("Probe late", kWaitMs);
  ASSERT_FALSE(window.empty());
  if (!session.startWindowManager(&why)) GTEST_SKIP() << why;
  ASSERT_TRUE(probe.send("minimize"));
  ASSERT_TRUE(probe.waitLine("iconic 1", nullptr, kWaitMs));
  EXPECT_TRUE(
      x11test::waitFor([&] { return session.windowNamed("Probe late", 0).empty(); }, kWaitMs));
  // Iconified by the manager (a window it only saw unmapped would be withdrawn).
  Child xprop;
  ASSERT_TRUE(xprop.start({x11test::findProgram("xprop"), "-id", window, "WM_STATE"},
                          {"DISPLAY=" + session.display()}));
  EXPECT_TRUE(xprop.waitLine("\t\twindow state: Iconic", nullptr, kWaitMs));
}

}  // namespace

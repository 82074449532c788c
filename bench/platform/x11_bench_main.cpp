// x11_bench: speed of the X display as another X client sees it, under a private Xvfb (openbox
// with --wm): progress bar repaints reaching the server per second (the bar advanced in a tight
// loop, strip by strip or repainted whole, and at every timer tick), and key press to repaint
// latency in the main window's file list.
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "x11_bench_observer.h"
#include "x11_session.h"

namespace {

using x11bench::Observer;
using x11test::Child;

constexpr int kWaitMs = 10000;
constexpr long long kQuietMicros = 20000;      // a repaint is over after this long without damage
constexpr long long kTimeoutMicros = 1000000;  // a press without a repaint within this is lost

struct Options {
  bool windowManager = false;
  double seconds = 3;
  int presses = 200;
};

void figure(const char* name, double value) {
  std::printf("figure %s %.3f\n", name, value);
}

// Starts the program in mode and finds its window; 0 when either fails.
::Window launch(Child& app, const x11test::Session& session, Observer& o,
                const std::vector<std::string>& mode, const char* title) {
  std::string line;
  std::vector<std::string> argv{GD_X11_BENCH_APP};
  argv.insert(argv.end(), mode.begin(), mode.end());
  if (!app.start(argv, session.env()) || !app.waitLine("display", &line, kWaitMs) ||
      line != "display x11" || !app.waitLine("ready", nullptr, kWaitMs)) {
    std::fprintf(stderr, "x11_bench: the %s program did not start on the X display\n",
                 mode[0].c_str());
    return 0;
  }
  ::Window w = x11bench::observerFind(o, title, kWaitMs);
  if (!w) std::fprintf(stderr, "x11_bench: no window \"%s\" on the display\n", title);
  return w;
}

// Lets the start-up paint and a window manager's placing settle.
void settle(Observer& o) {
  x11bench::observerRepaints(o, x11bench::observerMicros() + 300000);
}

// mode: "strip" (the bar's new strip drawn at once), "paint" (the whole bar repainted through
// UpdateWindow) or "timer" (the strip at every timer tick).
bool progress(const x11test::Session& session, Observer& o, const Options& opt,
              const std::string& mode) {
  Child app;
  ::Window w = launch(app, session, o, {"progress", mode}, "Bench progress");
  if (!w) return false;
  x11bench::observerWatch(o, w);
  settle(o);
  app.send("go");
  long long start = x11bench::observerMicros();
  long long until = start + static_cast<long long>(opt.seconds * 1e6);
  long long repaints = x11bench::observerRepaints(o, until);
  double elapsed = static_cast<double>(x11bench::observerMicros() - start) / 1e6;
  app.send("stop");
  std::string line;
  if (!app.waitLine("steps", &line, kWaitMs)) {
    std::fprintf(stderr, "x11_bench: the progress program did not stop\n");
    return false;
  }
  double steps = std::atof(line.c_str() + 6);
  std::printf(
      "progress (%s): %lld repaints reached the server in %.2f s: %.1f frames/s (%.0f "
      "steps drawn, %.1f steps/s)\n",
      mode.c_str(), repaints, elapsed, static_cast<double>(repaints) / elapsed, steps,
      steps / elapsed);
  figure(("progress_" + mode + "_fps").c_str(), static_cast<double>(repaints) / elapsed);
  figure(("progress_" + mode + "_steps_per_s").c_str(), steps / elapsed);
  return true;
}

double percentile(const std::vector<double>& sorted, double p) {
  std::size_t rank = static_cast<std::size_t>(p * static_cast<double>(sorted.size()) + 0.999999);
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

void latencyFigures(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  double median = percentile(ms, 0.5), p95 = percentile(ms, 0.95), max = ms.back();
  std::printf("keys: press to %s: median %.2f ms, p95 %.2f ms, max %.2f ms\n", what, median, p95,
              max);
  std::string name = std::string("keys_") + what[0];
  figure((name + "_median_ms").c_str(), median);
  figure((name + "_p95_ms").c_str(), p95);
  figure((name + "_max_ms").c_str(), max);
}

bool keys(const x11test::Session& session, Observer& o, const Options& opt) {
  Child app;
  ::Window w = launch(app, session, o, {"keys"}, "Bench keys");
  if (!w) return false;
  x11bench::observerWatch(o, w);
  x11bench::observerFocus(o, w);
  settle(o);
  std::vector<double> first, last;
  int lost = 0;
  for (int i = 0; i < opt.presses; ++i) {
    long long f = 0, l = 0;
    if (!x11bench::observerKeyTimed(o, XK_Down, kQuietMicros, kTimeoutMicros, &f, &l)) {
      ++lost;
      continue;
    }
    first.push_back(static_cast<double>(f) / 1000);
    last.push_back(static_cast<double>(l) / 1000);
  }
  int moves = 0;
  while (app.waitLine("sel", nullptr, 500)) ++moves;
  std::printf("keys: %d presses, %d repainted, %d selection moves\n", opt.presses,
              opt.presses - lost, moves);
  figure("keys_lost", lost);
  figure("keys_moves", moves);
  if (first.empty()) return false;
  latencyFigures("first repaint", first);
  latencyFigures("last repaint", last);
  return lost == 0 && moves == opt.presses;
}

bool parse(int argc, char** argv, Options* opt) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--wm") {
      opt->windowManager = true;
    } else if (a == "--seconds" && i + 1 < argc) {
      opt->seconds = std::atof(argv[++i]);
    } else if (a == "--presses" && i + 1 < argc) {
      opt->presses = std::atoi(argv[++i]);
    } else {
      return false;
    }
  }
  return opt->seconds > 0 && opt->presses > 0;
}

}  // namespace

// x11_bench [--wm] [--seconds S] [--presses N]
int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, &opt)) {
    std::fprintf(stderr, "usage: x11_bench [--wm] [--seconds S] [--presses N]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  x11test::Session session;
  std::string why;
  if (!session.start(opt.windowManager, &why, false)) {
    std::printf("skipped: %s\n", why.c_str());
    return 0;
  }
  Observer o;
  if (!x11bench::observerOpen(o, session.display(), &why)) {
    std::printf("skipped: %s\n", why.c_str());
    return 0;
  }
  std::printf("session: Xvfb %s%s\n", session.display().c_str(),
              opt.windowManager ? " with openbox" : " bare");
  bool ok = true;
  for (const char* mode : {"strip", "paint", "timer"}) ok = progress(session, o, opt, mode) && ok;
  ok = keys(session, o, opt) && ok;
  return ok ? 0 : 1;
}

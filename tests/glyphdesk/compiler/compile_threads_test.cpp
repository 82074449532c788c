// Compiles on several threads at once, each with its own run: every thread's FON files are those
// a compile alone makes (under ThreadSanitizer this shows that runs share nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "compiler/compile_driver.h"
#include "compiler/core/core.h"
#include "support/fault_plan.h"
#include "support/font_builder.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The fixtures and some real fonts (BDF, PCF, compressed), as many as the machine has.
std::vector<std::string> sources() {
  std::string fixtures = std::string(GD_TEST_DATA) + "/fon/";
  std::vector<std::string> files{fixtures + "fixed.bdf", fixtures + "proportional.bdf",
                                 fixtures + "twobyte.bdf",
                                 std::string(GD_TEST_DATA) + "/compressed/truncated.bdf.gz"};
  std::vector<std::string> real = installedXFonts();
  std::sort(real.begin(), real.end());
  for (size_t i = 0; i < real.size() && i < 120; i += 6) files.push_back(real[i]);
  return files;
}

struct Compiled {
  std::vector<int> results;
  std::vector<std::string> shown;
};

// Compiles each file alone (one fontCompile call each, as the program does) into `directory`.
Compiled compileAll(const std::vector<std::string>& files, const std::string& directory,
                    FaultPlan* faults = nullptr) {
  RunContext run(faults);
  RecordingReporter reporter;
  Compiled compiled;
  for (const std::string& file : files) {
    const char* names[] = {"", file.c_str()};
    compiled.results.push_back(fontCompile(run, 2, names, directory.c_str(), reporter));
    atomsFree(run);
  }
  compiled.shown = reporter.shown;
  return compiled;
}

bool sameDirectories(const fs::path& a, const fs::path& b) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(a)) names.push_back(entry.path().filename());
  size_t others = static_cast<size_t>(std::distance(fs::directory_iterator(b), {}));
  if (others != names.size()) return false;
  return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
    return readFileBytes((a / name).string()) == readFileBytes((b / name).string());
  });
}

TEST(CompileThreads, RunsOnSeveralThreadsMakeWhatARunAloneMakes) {
  std::vector<std::string> files = sources();
  TempDir alone, together;
  Compiled reference = compileAll(files, alone.path().string());
  constexpr int threads = 4;
  std::vector<Compiled> results(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    fs::create_directories(together.path() / std::to_string(t));
    // Each thread takes the files in another order, so different fonts meet at once.
    std::vector<std::string> order = files;
    std::rotate(order.begin(), order.begin() + static_cast<long>(t * order.size() / threads),
                order.end());
    workers.emplace_back([&results, t, order, &together] {
      results[t] = compileAll(order, (together.path() / std::to_string(t)).string());
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (int t = 0; t < threads; ++t) {
    EXPECT_TRUE(sameDirectories(alone.path(), together.path() / std::to_string(t))) << t;
    std::vector<int> sorted = results[t].results, expected = reference.results;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << t;
  }
}

// One thread's injected failures (its own fault plan) never reach another thread's run.
TEST(CompileThreads, AFaultPlanBelongsToItsRunAlone) {
  std::vector<std::string> files = sources();
  TempDir alone, failing, clean;
  Compiled reference = compileAll(files, alone.path().string());
  FailNth faults;
  faults.failAt(FaultPoint::write, 1);
  Compiled failed, passed;
  std::thread failer([&] { failed = compileAll(files, failing.path().string(), &faults); });
  std::thread passer([&] { passed = compileAll(files, clean.path().string()); });
  failer.join();
  passer.join();
  EXPECT_EQ(passed.results, reference.results);
  EXPECT_TRUE(sameDirectories(alone.path(), clean.path()));
  EXPECT_EQ(failed.results.front(), resultWriteError);
  EXPECT_EQ(faults.count(FaultPoint::write),
            static_cast<long long>(
                std::count(reference.results.begin(), reference.results.end(), resultSuccess)));
}

}  // namespace

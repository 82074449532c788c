// Layered keyword reads with a 200-key master file and a user store in the registry, and
// history additions and walks on a 100-entry list.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "qzctrl.h"

namespace {

// Times keyword reads and history list calls against stores in a temporary directory. The first
// benchmark to run builds the one Setup, and the others share it: the store paths go into the
// environment and the master file is written before registryInit, then the user store and the
// history list are filled. The history benchmarks that add entries change this shared list, so
// later ones work on what earlier ones left.
struct Setup {
  std::string dir;
  HistoryList* list = nullptr;

  Setup() {
    char templ[] = "/tmp/qzctrl-bench-XXXXXX";
    dir = ::mkdtemp(templ);
    // The copy has to lie beside qz.ini, because the module stands for the program whose directory
    // holds the master file.
    std::filesystem::copy_file(QZ_BENCH_MODULE, dir + "/program.so");
    ::setenv("QZ_REGISTRY_CURRENT_USER", (dir + "/user.db").c_str(), 1);
    ::setenv("QZ_REGISTRY_USERS", (dir + "/default-user.db").c_str(), 1);
    ::setenv("QZ_REGISTRY_LOCAL_MACHINE", (dir + "/machine.db").c_str(), 1);
    // This asks for keyword names ahead of registryInit, so the name lookup has to work without
    // it.
    writeMaster();
    void* program = ::dlopen((dir + "/program.so").c_str(), RTLD_NOW);
    registryInit(reinterpret_cast<HINSTANCE>(program), "config");
    fillUserStore();
    historyInit((dir + "/qzhist.ini").c_str());
    list = historyInitHistory("Bench", 100);
    for (int i = 0; i < 100; ++i)
      historyAddHistoryString(list, ("entry " + std::to_string(i)).c_str());
  }
  ~Setup() { std::filesystem::remove_all(dir); }

  // 160 Server values, 10 Server Startup values and 30 locks of 0: 200 keys.
  void writeMaster() {
    std::ofstream out(dir + "/qz.ini");
    char name[261];
    out << "; site defaults\r\n[Server]\r\n";
    int n = 0;
    for (int id = 1043; id <= 1177 && n < 120; ++id) {
      // n counts only ids that have a name, so gaps in the range do not use up the quota. This
      // loop stops at 120 and the next one carries the same count on to 160, which makes 40
      // strings.
      if (registryGetKeywordName(id, name)) out << (name + 9) << "=" << id % 7 << "\r\n", ++n;
    }
    for (int id = 2048; id <= 2102 && n < 160; ++id) {
      if (registryGetKeywordName(id, name) && id != 2081 && id != 2055)
        out << (name + 9) << "=site" << id << "\r\n", ++n;
    }
    out << "[Server Startup]\r\n";
    for (int id = 1033; id <= 1042; ++id) out << "Key" << id << "=1\r\n";
    out << "[Security]\r\n";
    for (int id = 1043; id < 1073; ++id) {
      if (registryGetKeywordName(id, name)) out << (name + 9) << "=0\r\n";
    }
  }

  void fillUserStore() {
    // Steps of two leave the odd ids unset, and the read benchmarks depend on that: 1064 gets a
    // user value here, while 1125 gets none.
    for (int id = 1024; id <= 1177; id += 2) registrySetInt(id, id);
    for (int id = 2048; id <= 2102; id += 2) {
      if (id != 2081 && id != 2055) registrySetString(id, ("user" + std::to_string(id)).c_str());
    }
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_GetIntUserValue(benchmark::State& state) {
  setup();
  for (auto _ : state) benchmark::DoNotOptimize(registryGetInt(1064));  // master and user value
}
BENCHMARK(BM_GetIntUserValue);

void BM_GetIntDefaultUserFallback(benchmark::State& state) {
  setup();
  for (auto _ : state) benchmark::DoNotOptimize(registryGetInt(1125));  // user tree misses
}
BENCHMARK(BM_GetIntDefaultUserFallback);

void BM_GetIntStartupCopy(benchmark::State& state) {
  setup();
  for (auto _ : state) benchmark::DoNotOptimize(registryGetInt(1037));  // two layered lookups
}
BENCHMARK(BM_GetIntStartupCopy);

void BM_GetString(benchmark::State& state) {
  setup();
  char buffer[261];
  for (auto _ : state) benchmark::DoNotOptimize(registryGetString(2050, buffer));
}
BENCHMARK(BM_GetString);

void BM_HistoryAdd100(benchmark::State& state) {
  Setup& s = setup();
  // The library may call this function several times with different iteration counts. The counter
  // starts at 0 again each time, so the first texts of a run can already be in the list.
  int i = 0;
  for (auto _ : state) historyAddHistoryString(s.list, ("new " + std::to_string(i++)).c_str());
}
BENCHMARK(BM_HistoryAdd100)->Unit(benchmark::kMillisecond);

void BM_HistoryReAddOld(benchmark::State& state) {
  Setup& s = setup();
  char buffer[261];
  for (auto _ : state) {
    // With 100 entries, index 99 is the last one. It is read afresh in each iteration because
    // adding it again changes the order, and that read is part of the measured time.
    historyGetHistoryStringByIndex(s.list, 99, buffer, sizeof(buffer));
    historyAddHistoryString(s.list, buffer);  // removal and close-up of the whole ring
  }
}
BENCHMARK(BM_HistoryReAddOld)->Unit(benchmark::kMillisecond);

void BM_HistoryWalk100(benchmark::State& state) {
  Setup& s = setup();
  char buffer[261];
  for (auto _ : state) {
    int n = 0;
    for (int more = historyGetFirstHistoryString(s.list, buffer, 261); more;
         more = historyGetNextHistoryString(s.list, buffer, 261))
      ++n;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_HistoryWalk100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

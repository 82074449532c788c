#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds, runs every test, then again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the compile tests under ThreadSanitizer
# (scripts/test-tsan.sh), the compiler tests with the portable loops in place of the SSE2 ones
# (scripts/test-portable.sh), then each libFuzzer target for a while (GD_FUZZ_SECONDS, default 30).
# Fails when any test fails or a fuzz target finds anything.
# Options: --quick (skip the sanitizer and fuzz runs), --sanitize-only.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

mode=${1:-all}
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
run_suite() {
  local dir=$1
  shift
  scripts/build.sh "$dir" "$@"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900)
}

if [ "$mode" != "--sanitize-only" ]; then
  run_suite build
fi
if [ "$mode" != "--quick" ]; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-sanitize -DGD_SANITIZE=ON -DGD_BENCH=OFF
  scripts/test-tsan.sh build-tsan
  scripts/test-portable.sh build-portable
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_FUZZ=ON \
    -DGD_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target gd_fuzz_targets
  scripts/fuzz.sh build-fuzz "${GD_FUZZ_SECONDS:-30}" "$(nproc)"
fi
echo "All tests passed."

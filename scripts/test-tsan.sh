#!/usr/bin/env bash
# The compile tests under ThreadSanitizer: the compiler's, the font directory manager's and the
# command-line tool's, whose -j runs and threaded index use one run context per thread. Builds
# only what they need, in build-tsan/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
dir=${1:-build-tsan}
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_TSAN=ON -DGD_BENCH=OFF >/dev/null
tests=()
for file in tests/glyphdesk/compiler/*_test.cpp tests/glyphdesk/fontdir/*_test.cpp \
            tests/tools/cli/*_test.cpp; do
  tests+=("$(basename "$file" .cpp)")
done
cmake --build "$dir" -j "$jobs" --target glyphdesk-cli qzresus "${tests[@]}"
# Only the test executables built here run: the others are placeholders (…_NOT_BUILT).
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$dir" -j "$jobs" --timeout 1800 --output-on-failure \
  -E "_NOT_BUILT|fuzz_replay|platform_demo"
echo "The compile tests passed under ThreadSanitizer."

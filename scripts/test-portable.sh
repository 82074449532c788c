#!/usr/bin/env bash
# The compiler's tests with the portable loops in place of the SSE2 ones (the paths a machine
# without SSE2 runs). Builds only what they need, in build-portable/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
dir=${1:-build-portable}
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_NO_SSE2=ON -DGD_BENCH=OFF >/dev/null
tests=()
for file in tests/glyphdesk/compiler/*_test.cpp; do
  tests+=("$(basename "$file" .cpp)")
done
cmake --build "$dir" -j "$jobs" --target "${tests[@]}"
# Only the test executables built here run: the others are placeholders (…_NOT_BUILT).
ctest --test-dir "$dir" -j "$jobs" --timeout 900 --output-on-failure -E "_NOT_BUILT|fuzz_replay|platform_demo"
echo "The compiler tests passed with the portable loops."

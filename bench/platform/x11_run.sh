#!/usr/bin/env bash
# Runs the X display benchmark from a build directory (BUILD_DIR, default build; it builds
# nothing): three runs bare and three with openbox (WM=0 leaves those out), the median of each
# figure, and the targets met or not.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
bench=$build/bench/platform/x11_bench
runs=${RUNS:-3}
if [ ! -x "$bench" ]; then
  echo "x11_bench is not built in $build (configure with -DGD_BENCH=ON and libxdamage-dev, libxtst-dev)"
  exit 1
fi

median() {  # the median of the numbers on standard input
  sort -g | awk '{v[NR] = $1} END {if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# verdict NAME VALUE OP LIMIT UNIT: the figure against its target.
verdict() {
  local met
  met=$(awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN {print (op == ">=" ? v >= l : v <= l) ? "met" : "MISSED"}')
  printf '  %-34s %10.2f %-4s  target %s %s %s: %s\n' "$1" "$2" "$5" "$3" "$4" "$5" "$met"
}

session() {  # session LABEL [x11_bench options]
  local label=$1 out all=""
  shift
  for i in $(seq "$runs"); do
    if ! out=$("$bench" "$@"); then
      echo "$label: run $i failed:"
      echo "$out"
      return 1
    fi
    if grep -q '^skipped:' <<<"$out"; then
      echo "$label: $(grep '^skipped:' <<<"$out")"
      return 0
    fi
    all+="$out"$'\n'
  done
  fig() { grep "^figure $1 " <<<"$all" | awk '{print $3}' | median; }
  echo "$label (median of $runs runs):"
  for mode in strip paint timer; do
    verdict "progress ($mode) repaints shown" "$(fig "progress_${mode}_fps")" ">=" 60 "/s"
    printf '  %-34s %10.2f /s\n' "progress ($mode) steps drawn" "$(fig "progress_${mode}_steps_per_s")"
  done
  verdict "key to first repaint, median" "$(fig keys_f_median_ms)" "<=" 16 ms
  verdict "key to first repaint, p95" "$(fig keys_f_p95_ms)" "<=" 16 ms
  verdict "key to first repaint, max" "$(fig keys_f_max_ms)" "<=" 16 ms
  printf '  %-34s %10.2f ms\n' "key to last repaint, median" "$(fig keys_l_median_ms)"
  printf '  %-34s %10.2f ms\n' "key to last repaint, p95" "$(fig keys_l_p95_ms)"
  printf '  %-34s %10.2f ms\n' "key to last repaint, max" "$(fig keys_l_max_ms)"
  printf '  %-34s %10.0f\n' "presses without repaint" "$(fig keys_lost)"
}

status=0
session "Xvfb bare" || status=1
if [ "${WM:-1}" != 0 ]; then session "Xvfb with openbox" --wm || status=1; fi
exit $status

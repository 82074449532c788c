#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a while, from its seed corpus, a few at a time;
# fails when any target reports a finding (crash, undefined behaviour, leak, timeout, memory).
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET] [TARGETS_AT_ONCE] [OUT_DIR]
# OUT_DIR keeps each target's log, grown corpus and findings (default: a temporary directory).
# GD_FUZZ_KEEP_GOING=1 (for long campaigns) goes on after a finding, in one worker process.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory of a -DGD_FUZZ=ON build}
seconds=${2:-30}
parallel=${3:-2}
out=${4:-$(mktemp -d /tmp/gd-fuzz.XXXXXX)}
mkdir -p "$out"

targets=()
for bin in "$build"/tests/fuzz/*_fuzz; do
  case $(basename "$bin") in replay_*) continue ;; esac
  [ -x "$bin" ] && targets+=("$bin")
done
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $build/tests/fuzz" >&2; exit 1; }
mode=()
if [ "${GD_FUZZ_KEEP_GOING:-0}" = 1 ]; then
  mode=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
fi

run_target() {
  local bin=$1 name rc=0
  name=$(basename "$bin")
  mkdir -p "$out/$name/corpus" "$out/$name/findings"
  # The target's own messages go nowhere (-close_fd_mask=2); libFuzzer's and the sanitizers'
  # reports stay in the log.
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=2 \
    -print_final_stats=1 "${mode[@]}" -artifact_prefix="$out/$name/findings/" \
    "$out/$name/corpus" "tests/fuzz/corpus/$name" >"$out/$name/log" 2>&1 || rc=$?
  echo "$rc" >"$out/$name/rc"
}

for bin in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_target "$bin" &
done
wait

status=0
for bin in "${targets[@]}"; do
  name=$(basename "$bin")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name/log" | tail -1)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\):* .*/\1/p' "$out/$name/log" | tail -1)
  findings=$(find "$out/$name/findings" -type f | wc -l)
  [ "$(cat "$out/$name/rc")" = 0 ] || status=1
  printf 'fuzz: %-22s %10s runs  %s findings\n' "$name" "${runs:-?}" "$findings"
  if [ "$findings" -gt 0 ]; then
    status=1
    find "$out/$name/findings" -type f -printf '  %p\n' | head -5 || true
    grep -m3 -E 'ERROR|runtime error|SUMMARY' "$out/$name/log" | sed 's/^/  /' || true
  fi
done
[ "$status" -eq 0 ] || echo "fuzz: findings or failed runs; logs in $out" >&2
exit "$status"

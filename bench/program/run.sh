#!/usr/bin/env bash
# The program's figures from a build directory (BUILD_DIR, default build; it builds nothing), on
# the headless display: start-up to the first paint of the main window beside platform-demo
# drawing the same template; 5 000 fonts listed into the source pane (target 50 ms); 100 fonts
# of xfonts-base compiled through the window against glyphdesk-cli compile (single-threaded, as
# it always is) with the index rebuilt, as a ratio (target 1.3).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${BUILD_DIR:-build}")
runs=${RUNS:-5}
for tool in hyperfine pcf2bdf; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done
for program in bin/glyphdesk bin/glyphdesk-cli bin/glyphdesk_window_compile_bench \
               bin/platform-demo bench/program/glyphdesk_list_bench; do
  [ -x "$build/$program" ] || { echo "$program is not built in $build (-DGD_BENCH=ON)"; exit 1; }
done

work=$(mktemp -d /tmp/glyphdesk-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export QZ_REGISTRY_CURRENT_USER="$work/user.db" QZ_REGISTRY_USERS="$work/users.db"
export QZ_REGISTRY_LOCAL_MACHINE="$work/machine.db" QZ_DISPLAY=headless

# verdict NAME VALUE LIMIT UNIT: the figure against its target (at most LIMIT).
verdict() {
  local met
  met=$(awk -v v="$2" -v l="$3" 'BEGIN {print v <= l ? "met" : "MISSED"}')
  printf '  %-44s %10.2f %-3s target <= %s %s: %s\n' "$1" "$2" "$4" "$3" "$4" "$met"
}
# median_ms JSON: hyperfine's median in milliseconds.
median_ms() {
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"] * 1000)' "$1"
}

# 100 BDF fonts of xfonts-base's misc directory.
mkdir -p "$work/source" "$work/window" "$work/cli"
n=0
for font in /usr/share/fonts/X11/misc/*ISO8859*.pcf.gz; do
  pcf2bdf -o "$work/source/font$(printf %03d $n).bdf" "$font"
  n=$((n + 1))
  [ $n -eq 100 ] && break
done

echo "Start-up to the first paint of the main window (process start to its picture written), in a"
echo "directory of the 100 fonts, beside the start and end of a process of the same libraries:"
hyperfine -N -w 2 -r "$runs" --export-json "$work/start.json" \
  "sh -c 'cd $work/source && exec $build/bin/glyphdesk --screenshot $work/main.png'" >/dev/null
hyperfine -N -w 2 -r "$runs" --export-json "$work/floor.json" \
  "sh -c 'cd $work/source && exec $build/bin/glyphdesk-cli --version'" >/dev/null
printf '  %-44s %10.2f ms\n' "glyphdesk --screenshot" "$(median_ms "$work/start.json")"
printf '  %-44s %10.2f ms\n' "glyphdesk-cli --version" "$(median_ms "$work/floor.json")"

echo "Listing 5 000 fonts into the source pane:"
list=$("$build/bench/program/glyphdesk_list_bench" --benchmark_filter=SourcePane \
       --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
       awk -F, '/_median/ {print $3}')
verdict "fileListFill of 5 000 fonts (median)" "$list" 50 ms

echo "Compiling the 100 fonts with the index rebuilt:"
window=$("$build/bin/glyphdesk_window_compile_bench" "$work/source" "$work/window" "$runs" |
         awk '{print $(NF - 4)}')
hyperfine -N -w 1 -r "$runs" --export-json "$work/cli.json" \
  "$build/bin/glyphdesk-cli compile -q --index -o $work/cli $(echo "$work"/source/*.bdf)" >/dev/null
cli=$(median_ms "$work/cli.json")
printf '  %-44s %10.2f ms\n' "through the window" "$window"
printf '  %-44s %10.2f ms\n' "glyphdesk-cli compile --index" "$cli"
verdict "window / glyphdesk-cli" "$(awk -v w="$window" -v c="$cli" 'BEGIN {print w / c}')" 1.3 x

#!/usr/bin/env bash
# Compiling BDF fonts to FON files: glyphdesk-cli compile with -j 1 and with its default -j (the
# online processors) against FontForge, in paired runs into empty directories, beside the floor
# (files of the same sizes written under a temporary name and renamed, plus reading the sources,
# nothing converted). The fonts: the 638 ISO 8859 fonts of xfonts-base, xfonts-75dpi and
# xfonts-100dpi (the *-ISO8859-*.pcf.gz files dpkg lists, turned into BDF with pcf2bdf; one row
# each, so both tools do the same work; short distinct names), and for information every font
# of those packages. Then the BDF reader alone on the four largest misc fonts, in MB/s, and the
# compute of a compile of the ISO 8859 fonts without the file system (read and FON image built
# in memory).
# Prints medians of wall and CPU time (user + system), their ratios and peak memory.
# Needs a build with -DGD_BENCH=ON, python3, fontforge, pcf2bdf and the xfonts packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BUILD_DIR:-$root/build}/bin
runs=${RUNS:-15}
paired="python3 $root/bench/paired_runs.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/iso" "$work/all"

n=0
while read -r font; do
  n=$((n + 1))
  gunzip -c "$font" > "$work/x.pcf"
  pcf2bdf -o "$work/all/f$n.bdf" "$work/x.pcf"
  case $font in *-ISO8859-*) ln "$work/all/f$n.bdf" "$work/iso/f$n.bdf" ;; esac
done < <(dpkg -L xfonts-base xfonts-75dpi xfonts-100dpi | grep '\.pcf\.gz$' | sort)
jobs=$(nproc)
echo "machine: $jobs online processors; $(uname -sr)"

cat > "$work/convert.pe" <<'PE'
i = 2
while (i < $argc)
  Open($argv[i])
  Generate($argv[1] + "/" + $argv[i]:t:r + ".", "fon")
  Close()
  i++
endloop
PE

# compare SET RUNS OK_STATUS: the paired runs over the BDF files of $work/SET.
compare() {
  local set=$1 rounds=$2 ok=$3 dir=$work/$1
  local files=("$dir"/*.bdf)
  echo
  echo "$set: ${#files[@]} BDF files, $(cat "${files[@]}" | wc -c) bytes"
  mkdir -p "$dir.sizes"
  "$bin/glyphdesk-cli" compile -q -j 1 -o "$dir.sizes" "${files[@]}" >/dev/null || true
  local out=$dir.out
  $paired --runs "$rounds" --ok-status "$ok" \
    --prepare "rm -rf $out && mkdir -p $out/one $out/many $out/ff $out/floor1 $out/floorN" \
    --ratio fontforge/ours-j1 --ratio fontforge/ours-j$jobs \
    --ratio ours-j1/floor-j1 --ratio ours-j$jobs/floor-j$jobs \
    "ours-j1=$bin/glyphdesk-cli compile -q -j 1 -o $out/one $dir/*.bdf" \
    "ours-j$jobs=$bin/glyphdesk-cli compile -q -o $out/many $dir/*.bdf" \
    "fontforge=fontforge -quiet -lang=ff -script $work/convert.pe $out/ff $dir/*.bdf" \
    "floor-j1=$bin/gd-bench-floor -j 1 $dir.sizes $out/floor1 $dir/*.bdf" \
    "floor-j$jobs=$bin/gd-bench-floor -j $jobs $dir.sizes $out/floorN $dir/*.bdf"
  # The last runs left the outputs of the peak-memory runs: one of each command.
  rm -rf "$out" && mkdir -p "$out/one" "$out/many" "$out/ff"
  "$bin/glyphdesk-cli" compile -q -j 1 -o "$out/one" "${files[@]}" >/dev/null || true
  "$bin/glyphdesk-cli" compile -q -o "$out/many" "${files[@]}" >/dev/null || true
  fontforge -quiet -lang=ff -script "$work/convert.pe" "$out/ff" "${files[@]}" >/dev/null 2>&1
  echo "  FON files: ours $(ls "$out/one" | wc -l), FontForge $(ls "$out/ff" | wc -l);" \
       "-j 1 and -j $jobs outputs" \
       "$(diff -rq "$out/one" "$out/many" >/dev/null && echo identical || echo DIFFER)"
}
compare iso "$runs" 0
# Some fonts of the packages are too large for a FON file: compile ends with status 1 there.
compare all "$(( (runs + 2) / 3 ))" 1

echo
fonts=(18x18ko 18x18ja gb24st jiskan24)
big=()
for f in "${fonts[@]}"; do
  gunzip -c "/usr/share/fonts/X11/misc/$f.pcf.gz" > "$work/x.pcf"
  pcf2bdf -o "$work/$f.bdf" "$work/x.pcf"
  big+=("$work/$f.bdf")
done
echo "BDF reading, ${fonts[*]}: $("$bin/gd-bench-read" -r 21 "${big[@]}" 2>&1)"
echo "Compute of a compile, ISO 8859 fonts: $("$bin/gd-bench-read" -c -r 21 "$work"/iso/*.bdf 2>&1)"

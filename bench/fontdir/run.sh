#!/usr/bin/env bash
# fonts.dir rebuilt by glyphdesk-cli index (-j 1 and its default -j, the online processors)
# against mkfontdir, in paired runs, on the PCF files of xfonts-base, xfonts-75dpi and
# xfonts-100dpi in one directory as shipped (gzip-compressed; the 100dpi files whose names
# 75dpi has are left out) and gunzipped, and on all of them under names made distinct by their
# folder. Prints medians of wall and CPU time, their ratios and peak memory; checks that every
# -j writes the same fonts.dir. Needs a build, python3, mkfontdir and the xfonts packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cli=${BUILD_DIR:-$root/build}/bin/glyphdesk-cli
runs=${RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/gz" "$work/plain" "$work/all-gz" "$work/all-plain"
while read -r font; do
  name=$(basename "$font")
  [ -e "$work/gz/$name" ] || cp "$font" "$work/gz/$name"
  folder=$(basename "$(dirname "$font")")
  cp "$font" "$work/all-gz/$folder-$name"
done < <(dpkg -L xfonts-base xfonts-75dpi xfonts-100dpi | grep '\.pcf\.gz$' | sort)
for set in gz all-gz; do
  for f in "$work/$set"/*.pcf.gz; do
    gunzip -c "$f" > "$work/${set%gz}plain/$(basename "${f%.gz}")"
  done
done
jobs=$(nproc)
for set in gz plain all-gz all-plain; do
  dir=$work/$set
  echo
  echo "$set: $(ls "$dir" | wc -l) files, $(cat "$dir"/* | wc -c) bytes"
  # Each run writes a new fonts.dir, as the first index of a directory does (over an old one
  # the two tools differ: we replace the file whole, mkfontdir truncates it).
  python3 "$root/bench/paired_runs.py" --runs "$runs" --warmup 3 --prepare "rm -f $dir/fonts.dir" \
    --ratio mkfontdir/ours-j1 --ratio mkfontdir/ours-j$jobs \
    "ours-j1=$cli index -j 1 $dir" "ours-j$jobs=$cli index $dir" "mkfontdir=mkfontdir $dir"
  "$cli" index -j 1 "$dir" >/dev/null && cp "$dir/fonts.dir" "$work/one.dir"
  "$cli" index "$dir" >/dev/null
  echo "  fonts.dir of -j 1 and -j $jobs:" \
       "$(cmp -s "$dir/fonts.dir" "$work/one.dir" && echo identical || echo DIFFERENT)"
done

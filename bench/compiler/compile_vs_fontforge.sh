#!/usr/bin/env bash
# Compiling BDF fonts to FON files: glyphdesk-cli compile against FontForge (one process on each
# side) over the Latin (ISO 8859-1) and misc fonts of Debian's X font packages; prints medians,
# the ratio and peak memory. Needs a build, hyperfine, fontforge, pcf2bdf, the xfonts packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cli=${BUILD_DIR:-$root/build}/bin/glyphdesk-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bdf" "$work/ours" "$work/ff"
# Short distinct names: FON base names keep only 8 characters.
n=0
for f in /usr/share/fonts/X11/{75dpi,100dpi}/*-ISO8859-1.pcf.gz /usr/share/fonts/X11/misc/*-ISO8859-1.pcf.gz; do
  n=$((n + 1))
  gunzip -c "$f" > "$work/x.pcf"
  pcf2bdf -o "$work/bdf/f$n.bdf" "$work/x.pcf"
done
count=$(ls "$work/bdf" | wc -l)
echo "fonts: $count BDF files, $(cat "$work"/bdf/*.bdf | wc -c) bytes"
cat > "$work/convert.pe" <<PE
i = 1
while (i < \$argc)
  Open(\$argv[i])
  Generate("$work/ff/" + \$argv[i]:t:r + ".", "fon")
  Close()
  i++
endloop
PE
ff="fontforge -quiet -lang=ff -script $work/convert.pe $work/bdf/*.bdf"
ours="$cli compile -q -o $work/ours $work/bdf/*.bdf"
# Each run writes into empty output directories, as a fresh build of a font directory does (over
# old files the two tools do different work: we replace each file whole, FontForge truncates it).
fresh="rm -rf $work/ours $work/ff && mkdir $work/ours $work/ff"
hyperfine --warmup 1 --runs 5 --prepare "$fresh" --export-json "$work/compile.json" \
  "sh -c '$ours >/dev/null'" "sh -c '$ff >/dev/null 2>&1'" >/dev/null
python3 - "$work/compile.json" <<'PY'
import json, sys
ours, ff = [r["median"] for r in json.load(open(sys.argv[1]))["results"]]
print(f"compile: glyphdesk-cli {ours*1000:.0f} ms, FontForge {ff*1000:.0f} ms -> FontForge/ours {ff/ours:.1f}x")
PY
echo "peak KB: ours $(/usr/bin/time -f %M sh -c "exec $ours" 2>&1 >/dev/null | tail -1)," \
     "FontForge $(/usr/bin/time -f %M sh -c "exec $ff" 2>&1 >/dev/null | tail -1)"
echo "FON files: ours $(ls "$work/ours" | wc -l), FontForge $(ls "$work/ff" | wc -l)"
# The floor that the file system sets: writing files of the same sizes into an empty directory,
# with nothing read or converted (plain open, write, close; no temporary name or rename).
python3 - "$work/ours" "$work/floor" <<'PY'
import os, sys, time
sizes = [os.path.getsize(os.path.join(sys.argv[1], n)) for n in sorted(os.listdir(sys.argv[1]))]
os.mkdir(sys.argv[2])
data = bytes(max(sizes))
start = time.perf_counter()
for i, size in enumerate(sizes):
    fd = os.open(os.path.join(sys.argv[2], f"{i}.fon"), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
    os.write(fd, data[:size])
    os.close(fd)
print(f"file-system floor: {len(sizes)} files of {sum(sizes)} bytes written in "
      f"{(time.perf_counter() - start) * 1000:.0f} ms")
PY

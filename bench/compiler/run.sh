#!/usr/bin/env bash
# Read throughput of the font readers against FreeType and bdftopcf on the largest X fonts of
# Debian's packages, and peak memory; prints a table of medians and ratios.
# Needs: a build (scripts/build.sh), hyperfine, pcf2bdf, bdftopcf, the xfonts packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BUILD_DIR:-$root/build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fonts=(18x18ko 18x18ja gb24st jiskan24)

for f in "${fonts[@]}"; do
  gunzip -c "/usr/share/fonts/X11/misc/$f.pcf.gz" > "$work/$f.pcf"
  pcf2bdf -o "$work/$f.bdf" "$work/$f.pcf"
done
pcfs=("${fonts[@]/#/$work/}"); pcfs=("${pcfs[@]/%/.pcf}")
bdfs=("${fonts[@]/#/$work/}"); bdfs=("${bdfs[@]/%/.bdf}")
echo "fonts: ${fonts[*]} ($(cat "${bdfs[@]}" | wc -c) bytes of BDF, $(cat "${pcfs[@]}" | wc -c) of PCF)"

bdftopcf_all="sh -c 'for f in ${bdfs[*]}; do bdftopcf -o /dev/null \$f; done'"
hyperfine -N --warmup 2 --runs 10 --export-json "$work/bdf.json" \
  "$bin/gd-bench-read ${bdfs[*]}" "$bin/gd-bench-freetype ${bdfs[*]}" >/dev/null
hyperfine --warmup 1 --runs 5 --export-json "$work/bdftopcf.json" "$bdftopcf_all" >/dev/null
hyperfine -N --warmup 2 --runs 10 --export-json "$work/pcf.json" \
  "$bin/gd-bench-read ${pcfs[*]}" "$bin/gd-bench-freetype ${pcfs[*]}" >/dev/null

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
python3 - "$work" <<PY
import json, sys
w = sys.argv[1]
def medians(name):
    return [r["median"] for r in json.load(open(f"{w}/{name}.json"))["results"]]
bdf_ours, bdf_ft = medians("bdf")
pcf_ours, pcf_ft = medians("pcf")
(conv,) = medians("bdftopcf")
print(f"BDF read: ours {bdf_ours*1000:.1f} ms, FreeType {bdf_ft*1000:.1f} ms, bdftopcf {conv*1000:.1f} ms"
      f" -> FreeType/ours {bdf_ft/bdf_ours:.2f}x, bdftopcf/ours {conv/bdf_ours:.2f}x")
print(f"PCF read: ours {pcf_ours*1000:.1f} ms, FreeType {pcf_ft*1000:.1f} ms -> FreeType/ours {pcf_ft/pcf_ours:.2f}x")
PY
for f in "${fonts[@]}"; do
  echo "peak KB $f: BDF ours $(peak "$bin/gd-bench-read" "$work/$f.bdf"), FreeType $(peak "$bin/gd-bench-freetype" "$work/$f.bdf");" \
       "PCF ours $(peak "$bin/gd-bench-read" "$work/$f.pcf"), FreeType $(peak "$bin/gd-bench-freetype" "$work/$f.pcf");" \
       "empty process $(peak /bin/true)"
done

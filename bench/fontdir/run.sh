#!/usr/bin/env bash
# fonts.dir rebuilt by glyphdesk-cli index against mkfontdir on the same directory of PCF files
# (Debian's misc, 75dpi and 100dpi X fonts, gzip-compressed as shipped, and gunzipped); prints
# medians, the ratio and peak memory. Needs a build, hyperfine, mkfontdir, the xfonts packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cli=${BUILD_DIR:-$root/build}/bin/glyphdesk-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/gz" "$work/plain"
for d in misc 75dpi 100dpi; do
  for f in /usr/share/fonts/X11/$d/*.pcf.gz; do cp "$f" "$work/gz/$d-$(basename "$f")"; done
done
for f in "$work"/gz/*.pcf.gz; do gunzip -c "$f" > "$work/plain/$(basename "${f%.gz}")"; done
echo "files: $(ls "$work/gz" | wc -l)"
for kind in gz plain; do
  dir=$work/$kind
  # Each run writes a new fonts.dir, as the first index of a directory does (over an old one
  # the two tools differ: we replace the file whole, mkfontdir truncates it).
  hyperfine -N --warmup 3 --runs 30 --prepare "rm -f $dir/fonts.dir" \
    --export-json "$work/$kind.json" "$cli index $dir" "mkfontdir $dir" >/dev/null
  python3 - "$work/$kind.json" "$kind" <<'PY'
import json, sys
ours, theirs = [r["median"] for r in json.load(open(sys.argv[1]))["results"]]
print(f"{sys.argv[2]:5}: glyphdesk-cli index {ours*1000:.1f} ms, mkfontdir {theirs*1000:.1f} ms"
      f" -> mkfontdir/ours {theirs/ours:.2f}x")
PY
  echo "       peak KB: ours $(/usr/bin/time -f %M "$cli" index "$dir" 2>&1 >/dev/null | tail -1)," \
       "mkfontdir $(/usr/bin/time -f %M mkfontdir "$dir" 2>&1 >/dev/null | tail -1)"
done

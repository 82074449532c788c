#!/usr/bin/env bash
# The main job on a sample: compiles the ISO 8859-1 fonts of Debian's 75dpi X font package (or the
# fonts of a directory given as the first argument) into out/sample/ and rebuilds its fonts.dir.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --build-only
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(( $(nproc) < 4 ? $(nproc) : 4 ))" --target glyphdesk-cli >/dev/null
source_dir=${1:-/usr/share/fonts/X11/75dpi}
if [ $# -eq 0 ] && [ ! -d "$source_dir" ]; then scripts/install-deps.sh; fi
out=out/sample
mkdir -p "$out"
shopt -s nullglob
fonts=("$source_dir"/*-ISO8859-1.pcf.gz)
[ ${#fonts[@]} -gt 0 ] || fonts=("$source_dir"/*.bdf "$source_dir"/*.pcf "$source_dir"/*.pcf.gz "$source_dir"/*.bdf.gz)
[ ${#fonts[@]} -gt 0 ] || { echo "no fonts in $source_dir" >&2; exit 1; }
build/bin/glyphdesk-cli compile -q --index -o "$out" "${fonts[@]}"
echo "FON files and fonts.dir are in $out/"

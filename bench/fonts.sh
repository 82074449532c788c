#!/usr/bin/env bash
# The font benchmarks in one run: compile against FontForge with the floor and BDF reading in
# MB/s (bench/compiler/compile_vs_fontforge.sh), the readers against FreeType and bdftopcf
# (bench/compiler/run.sh), and the index against mkfontdir (bench/fontdir/run.sh).
# Needs a build with -DGD_BENCH=ON (BUILD_DIR, default build/) and the peer tools those scripts
# name; RUNS sets the paired runs of each comparison.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
echo "== compile: glyphdesk-cli against FontForge"
"$here/compiler/compile_vs_fontforge.sh"
echo
echo "== reading: the compiler's readers against FreeType and bdftopcf"
"$here/compiler/run.sh"
echo
echo "== index: glyphdesk-cli index against mkfontdir"
"$here/fontdir/run.sh"

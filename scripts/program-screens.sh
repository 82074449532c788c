#!/usr/bin/env bash
# Makes the pictures of the program's main window in tests/data/screens/program/: a directory of
# Debian's X fonts (xfonts-base, turned into BDF with pcf2bdf) compiled into FON files beside
# them, listed in both panes, on the headless display. scripts/program-screens.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=tests/data/screens/program
work=/tmp/glyphdesk-screens
fonts=/usr/share/fonts/X11/misc
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/fonts/misc" "$out"
for font in 5x7 6x13 7x14 8x13 9x15 10x20; do
  pcf2bdf -o "$work/fonts/misc/$font-ISO8859-1.bdf" "$fonts/$font-ISO8859-1.pcf.gz"
done
"$build/bin/glyphdesk-cli" compile -q --index -o "$work/fonts/misc" "$work"/fonts/misc/*.bdf
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export QZ_REGISTRY_CURRENT_USER="$work/user.db" QZ_REGISTRY_USERS="$work/users.db"
export QZ_REGISTRY_LOCAL_MACHINE="$work/machine.db" QZ_DISPLAY=headless
(cd "$work/fonts/misc" && "$OLDPWD/$build/bin/glyphdesk" --screenshot "$OLDPWD/$out/main-us.png")
echo "wrote $out/main-us.png"

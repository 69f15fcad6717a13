#!/bin/sh
# usage: desktop_entries_test.sh DESKTOP_FOLDER
# Each desktop entry is valid, starts one of the suite's graphical programs
# and names an icon of ours that is a whole SVG drawing.
set -eu
folder=$1
command -v desktop-file-validate >/dev/null 2>&1 ||
    { echo "SKIP: desktop-file-validate is not installed (desktop-file-utils, tools/setup.sh)"; exit 77; }
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for program in vsmenu padcp; do
    entry=$folder/$program.desktop
    desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
    grep -qx "Exec=$program" "$entry" || fail "$entry does not start $program"
    grep -qx "Icon=$program" "$entry" || fail "$entry does not name the icon $program"
    grep -qx "Terminal=false" "$entry" || fail "$entry would open a terminal"
    icon=$folder/$program.svg
    grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$icon" || fail "$icon is not an SVG drawing"
    [ "$(tail -n 1 "$icon")" = "</svg>" ] || fail "$icon does not end its drawing"
    grep -q 'SPDX-License-Identifier: MIT' "$icon" || fail "$icon does not say its licence"
done
echo "desktop entries are valid"

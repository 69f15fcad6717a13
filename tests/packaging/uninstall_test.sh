#!/bin/sh
# usage: uninstall_test.sh SOURCE_DIR CMAKE BUILD_DIR DOS_BUILD_DIR
# The host install, the DOS install (with a DOS build) and a port's install
# through ports/common/port.sh, into a prefix with a space, then
# tools/uninstall.sh: every installed file goes, a file the player made or a
# settings file the player changed stays, and the ports' cache goes only when
# asked.
# shellcheck disable=SC2015 # in "A && B || fail" either failing is the failure
set -eu
source_dir=$1
cmake=$2
build=$3
dos_build=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/vsuite-uninstall.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export HOME="$work/home" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
files_in() { find "$1" ! -type d | sort; }

prefix="$work/a prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install"; }
with_dos=no
if [ -n "$dos_build" ] && [ -f "$dos_build/bin/VSLAUNCH.EXE" ]; then
    "$cmake" --install "$dos_build" --prefix "$prefix" >>"$work/install.log" ||
        { cat "$work/install.log" >&2; fail "cmake --install of the DOS build"; }
    with_dos=yes
fi
for f in bin/vsmenu lib/vsuite/mousedrv-controller share/man/man5/game.ini.5 \
    share/applications/vsmenu.desktop share/applications/padcp.desktop \
    share/icons/hicolor/scalable/apps/vsmenu.svg share/icons/hicolor/scalable/apps/padcp.svg \
    share/vsuite/manifests/vsuite.txt; do
    [ -e "$prefix/$f" ] || fail "$f not installed"
done
[ "$with_dos" = no ] || [ -f "$prefix/share/vsuite/dos/MOUSEDRV.COM" ] || fail "the DOS programs not installed"

# A port's install steps through port.sh, with a program of its own in
# place of a built game (fetching and building are the port's tests').
mkdir -p "$work/tree/ports/common" "$work/tree/ports/fake" "$work/tree/launcher/samples" "$work/built"
cp "$source_dir/ports/common/port.sh" "$work/tree/ports/common/"
cp "$source_dir/launcher/samples/doom.ini" "$source_dir/launcher/samples/mousedrv.ini" \
    "$work/tree/launcher/samples/"
printf '#!/bin/sh\n' >"$work/built/game"
cat >"$work/tree/ports/fake/install.sh" <<'PORT'
#!/bin/sh
set -eu
port_package=fake-doom port_made_for="Fake Doom 1" port_modules="" port_program=vs-fake-doom
port_title="Fake Doom" port_data=Freedoom port_sample=doom.ini
. "$(dirname "$0")/../common/port.sh"
port_prefix=$1
port_build_dir=$2
port_install_program game
port_game DOOM DOOM.EXE freedoom1.wad doom
port_game DOOM2 DOOM2.EXE freedoom2.wad doom2
port_report
PORT
sh "$work/tree/ports/fake/install.sh" "$prefix" "$work/built" >"$work/port.log" 2>&1 ||
    { cat "$work/port.log" >&2; fail "the port's install steps"; }
manifest="$prefix/share/vsuite/manifests/fake-doom.txt"
[ -f "$manifest" ] || fail "the port's install wrote no manifest"
printf '%s\n' bin/vs-fake-doom share/vsuite/cmouse/doom.ini share/vsuite/cmouse/doom2.ini \
    share/vsuite/cmouse/mousedrv.ini share/vsuite/games/DOOM/DOOM.EXE \
    share/vsuite/games/DOOM2/DOOM2.EXE >"$work/expected"
diff "$work/expected" "$manifest" || fail "the port's manifest does not list what it installed"

# What the player made or changed, and the ports' cache.
printf '[VorlanStriker]\n' >"$prefix/share/vsuite/cmouse/heretic.ini"
printf 'FMS = 12\n' >>"$prefix/share/vsuite/cmouse/doom.ini"
mkdir -p "$XDG_CACHE_HOME/vsuite/fake-doom/source"

sh "$source_dir/tools/uninstall.sh" --prefix "$prefix" >"$work/out" 2>&1 ||
    { cat "$work/out" >&2; fail "tools/uninstall.sh"; }
files_in "$prefix" >"$work/left"
printf '%s\n' "$prefix/share/vsuite/cmouse/doom.ini" "$prefix/share/vsuite/cmouse/heretic.ini" >"$work/player"
diff "$work/player" "$work/left" ||
    { cat "$work/left" >&2; fail "the uninstall left other files than the player's"; }
grep -qF "kept, as no install put them there:" "$work/out" || fail "the uninstall does not say what it kept"
for d in lib/vsuite share/doc/vsuite share/vsuite/games share/vsuite/manifests share/vsuite/dos; do
    [ ! -e "$prefix/$d" ] || fail "the empty folder $d stays"
done
[ -d "$XDG_CACHE_HOME/vsuite/fake-doom" ] || fail "the cache went without --cache"

sh "$source_dir/tools/uninstall.sh" --prefix "$prefix" --cache >"$work/out" 2>&1 ||
    { cat "$work/out" >&2; fail "tools/uninstall.sh --cache"; }
[ ! -e "$XDG_CACHE_HOME/vsuite" ] || fail "--cache left the ports' cache"

status=0
sh "$source_dir/tools/uninstall.sh" --prefix "$work/empty" >"$work/out" 2>&1 || status=$?
[ "$status" = 1 ] && grep -qF "nothing of the suite is installed in $work/empty" "$work/out" ||
    { cat "$work/out" >&2; fail "an uninstall of nothing: status $status"; }
echo "uninstall takes out what the installs put in"

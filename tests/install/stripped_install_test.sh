#!/bin/sh
# usage: stripped_install_test.sh CMAKE BUILD_DIR CXX SANITIZE(ON|OFF)
set -eu
cmake=$1
build=$2
cxx=$3
sanitize=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/vsuite-install.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
expect_in() {  # TEXT FILE
    grep -qF -- "$1" "$2" || { cat "$2" >&2; fail "\"$1\" not in $2"; }
}

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" --strip >"$work/install.log" ||
    { cat "$work/install.log" >&2; fail "cmake --install --strip"; }

bin=$prefix/bin
for f in vslaunch vsmenu padcp vsrun mousedrv vsdos catcomp vsgame-standin; do
    [ -x "$bin/$f" ] || fail "$bin/$f not installed"
done
for f in vslaunch.ENG vsmenu.ENU padcp.ENU vslaunch.DEU vsmenu.DEU padcp.DEU; do
    [ -f "$bin/$f" ] || fail "language file $f not installed"
done
for f in man1/vslaunch.1 man1/vsrun.1 man1/vsmenu.1 man1/padcp.1 man1/mousedrv.1 man1/vsdos.1 man1/vsgame-standin.1 \
    man1/catcomp.1 man3/vscontrol.3 man5/mousedrv.ini.5 man5/game.ini.5; do
    [ -f "$prefix/share/man/$f" ] || fail "manual page $f not installed"
done
for f in README.md LICENSE; do
    [ -f "$prefix/share/doc/vsuite/$f" ] || fail "share/doc/vsuite/$f not installed"
done
grep -qF ".I $prefix/share/vsuite/samples/" "$prefix/share/man/man5/game.ini.5" ||
    fail "game.ini(5) does not name the installed samples"
for g in doom heretic duke3d quake d2 dark mousedrv; do
    [ -f "$prefix/share/vsuite/samples/$g.ini" ] || fail "sample $g.ini not installed"
done

# A machine and a drive C: of their own; no drive holds the prefix, so the
# programs reach the files beside them through a drive of their own.
for v in $(env | sed -n 's/^\(VSDOS_DRIVE_[A-Z]\)=.*/\1/p'); do unset "$v"; done
unset COMSPEC VSDOS_COUNTRY VSDOS_CODEPAGE VSDOS_KEYBOARD 2>/dev/null || true
export VSDOS_MACHINE="$work/machine"
export VSDOS_DRIVE_C="$work/c"
export CMOUSE='C:\CMOUSE'
export PATH="$bin:$PATH"
mkdir -p "$work/c/CMOUSE" "$work/c/GAMES/DOOM" "$work/c/GAMES/DOOM2"
sed 's/^directory = $/directory = C:\\GAMES\\DOOM/' "$prefix/share/vsuite/samples/doom.ini" \
    >"$work/c/CMOUSE/doom.ini"
ln -s "$bin/vsgame-standin" "$work/c/GAMES/DOOM/DOOM.EXE"
ln -s "$bin/vsgame-standin" "$work/c/GAMES/DOOM2/DOOM2.EXE"
printf '0 0 0 -4160 0 0 0\n0 0 0 0 0 3 0x04\n' >"$work/readings"

mousedrv --version >"$work/out" && expect_in "mousedrv (vsuite)" "$work/out"
# The controller commands' program is installed among the modules and found
# from the installed mousedrv; mousedrv itself needs no SDL.
find "$prefix" -path "*/vsuite/mousedrv-controller" -perm -u+x | grep -q . ||
    fail "mousedrv-controller not installed in lib/vsuite"
mousedrv joysticks >"$work/out" 2>&1 || true
if grep -q "no controller support" "$work/out"; then cat "$work/out" >&2; fail "mousedrv joysticks"; fi
if LD_TRACE_LOADED_OBJECTS=1 "$bin/mousedrv" | grep -q libSDL2; then fail "mousedrv links SDL"; fi
mousedrv load >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "mousedrv load"; }
mousedrv status >"$work/out" && expect_in "driver: loaded" "$work/out"

# The modules lie in lib/vsuite: headless, vsmenu loads neither the window
# module nor SDL, and the PNG module only for its screenshot; a window asked
# for on a display where no server answers loads the window module, and SDL
# says why no window opens.
for f in libvsuite-window.so libvsuite-png.so; do
    [ -f "$prefix/lib/vsuite/$f" ] || fail "lib/vsuite/$f not installed"
done
: >"$work/no_steps"
env -u DISPLAY -u WAYLAND_DISPLAY VSDOS_VIDEO=headless VSDOS_INPUT="$work/no_steps" \
    VSDOS_SCREENSHOT="$work/menu.png" LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" vsmenu \
    >"$work/out" 2>&1 || true
[ -s "$work/menu.png" ] || { cat "$work/out" >&2; fail "vsmenu headless wrote no screenshot"; }
if cat "$work"/ld.* | grep -q "libSDL2\|libvsuite-window"; then fail "vsmenu headless loads SDL"; fi
grep -q "libvsuite-png" "$work"/ld.* || fail "vsmenu's screenshot did not go through the PNG module"
status=0
env -u WAYLAND_DISPLAY DISPLAY=:65535 XDG_RUNTIME_DIR="$work" ASAN_OPTIONS=detect_leaks=0 \
    VSDOS_VIDEO=sdl vsmenu >"$work/out" 2>&1 || status=$?
[ "$status" = 5 ] || { cat "$work/out" >&2; fail "vsmenu with no window: status $status"; }
expect_in "vsmenu: cannot open a window on DISPLAY=:65535 (" "$work/out"
if grep -q "module" "$work/out"; then cat "$work/out" >&2; fail "the installed window module does not load"; fi
# mousedrv-controller, itself in lib/vsuite, finds the window module there too.
status=0
env -u WAYLAND_DISPLAY DISPLAY=:65535 XDG_RUNTIME_DIR="$work" ASAN_OPTIONS=detect_leaks=0 \
    VSDOS_VIDEO=sdl mousedrv watch --window --count 1 >"$work/out" 2>&1 || status=$?
[ "$status" = 5 ] || { cat "$work/out" >&2; fail "mousedrv watch --window with no window: status $status"; }
expect_in "mousedrv: cannot open a window on DISPLAY=:65535 (" "$work/out"
if grep -q "module" "$work/out"; then cat "$work/out" >&2; fail "mousedrv watch --window does not load the installed window module"; fi

# vslaunch from the prefix, started elsewhere: the settings file sends it
# to the game directory.
cd "$work/c"
vslaunch doom --tics 2 --hz 0 --readings "$work/readings" >"$work/out" 2>&1 ||
    { cat "$work/out" >&2; fail "vslaunch doom"; }
expect_in "Corvana Entertainment launch program, Version 2.3." "$work/out"
expect_in "Loading configuration file, doom.ini." "$work/out"
expect_in "arg 0: doom" "$work/out"
expect_in "tic 2 forward" "$work/out"
if grep -q "Configuration file not found" "$work/out"; then fail "doom.ini not read"; fi
[ "$(vsdos vector 0x60)" = "0000:0000" ] || fail "vector 0x60 not put back"

# vsrun from the prefix, in the game's directory.
cd "$work/c/GAMES/DOOM2"
vsrun --tics 1 --hz 0 >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "vsrun"; }
expect_in "tic 1 forward" "$work/out"

# The stripped program carries no catalogue of its own: without the files
# beside it, it has no texts.
mv "$bin/vslaunch.ENG" "$bin/vslaunch.DEU" "$work/"
cd "$work/c/GAMES/DOOM"
vslaunch doom >"$work/out" 2>&1 || true
expect_in "ERROR: Language file not found, reinstall the software" "$work/out"

# A game built against the installed library, found through pkg-config,
# started by vslaunch: it attaches, finds its block and raises the vector.
for f in include/vscontrol.h lib/pkgconfig/vscontrol.pc; do
    [ -f "$prefix/$f" ] || fail "$f not installed"
done
flags=""
case "$sanitize" in ON | on | TRUE | true | 1) flags="-fsanitize=address,undefined" ;; esac
cat >"$work/game.c" <<'GAME'
#include <stdio.h>
#include <string.h>
#include <vscontrol.h>
int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], "-control") == 0) {
            vscontrol_block* block = NULL;
            vscontrol_doom_command command = {0};
            int result = vscontrol_open(VSCONTROL_DOOM, argv[i + 1], &block);
            if (result == VSCONTROL_OK) result = vscontrol_doom_poll(block, &command);
            printf("game: %s, forward %d\n", vscontrol_describe(result), command.forwardmove);
            vscontrol_close(block);
            return result == VSCONTROL_OK ? 0 : 1;
        }
    return 1;
}
GAME
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046
# Compiled as C; linked by the C++ driver, which brings the sanitizers' C++
# runtime that the library's own code needs.
"$cxx" -x c -std=c99 $flags -o "$work/c/GAMES/DOOM/DOOM.EXE.new" "$work/game.c" -x none \
    $(pkg-config --cflags --libs vscontrol) -Wl,-rpath,"$(pkg-config --variable=libdir vscontrol)" ||
    fail "a game does not build against the installed libvscontrol"
mv -f "$work/c/GAMES/DOOM/DOOM.EXE.new" "$work/c/GAMES/DOOM/DOOM.EXE"
mv "$work/vslaunch.ENG" "$bin/"
mousedrv set pitch=-4160 >/dev/null
cd "$work/c/GAMES/DOOM"
vslaunch doom >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "vslaunch doom with the C game"; }
expect_in "game: success, forward 25" "$work/out"

mousedrv unload >/dev/null
echo "stripped install runs from its prefix"

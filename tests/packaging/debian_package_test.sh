#!/bin/sh
# usage: debian_package_test.sh PACKAGE SOURCE_DIR BUILD_DIR DOS_BUILD_DIR PACKAGE_DIR VERSION
# A Debian package of the suite (PACKAGE vsuite or vsuite-chocolate-doom),
# taken from PACKAGE_DIR or, for vsuite, built from BUILD_DIR and
# DOS_BUILD_DIR by tools/package.sh: its control fields, its contents and
# lintian's verdict, then the programs run from the unpacked tree. Nothing
# is installed on the system.
# shellcheck disable=SC2015 # in "A && B || fail" either failing is the failure
set -eu
package=$1
source_dir=$2
build=$3
dos_build=$4
package_dir=$5
version=$6
skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null 2>&1 || skip "'$tool' is not installed (tools/setup.sh)"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/vsuite-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export HOME="$work/home"
mkdir -p "$HOME"
deb_name=${package}_${version}_$(dpkg --print-architecture).deb

if [ -n "$package_dir" ] && [ -f "$package_dir/$deb_name" ]; then
    deb=$package_dir/$deb_name
elif [ "$package" = vsuite ]; then
    [ -n "$dos_build" ] && [ -f "$dos_build/bin/VSLAUNCH.EXE" ] ||
        skip "no package in '$package_dir' and no DOS build to make one (-DVS_PACKAGE_DIR or -DVS_DOS_BUILD)"
    sh "$source_dir/tools/package.sh" --no-build --no-port --build "$build" --dos-build "$dos_build" \
        --out "$work/debs" >"$work/package.log" 2>&1 || { cat "$work/package.log" >&2; fail "tools/package.sh"; }
    deb=$work/debs/$deb_name
    [ -f "$deb" ] || { cat "$work/package.log" >&2; fail "tools/package.sh made no $deb_name"; }
else
    skip "no $deb_name in '$package_dir' (tools/package.sh with the port, then -DVS_PACKAGE_DIR)"
fi

field() { dpkg-deb -f "$deb" "$1"; }
expect_field() { # field, text it holds
    field "$1" | grep -qF -- "$2" || fail "$1 of $deb_name is '$(field "$1")', without '$2'"
}
[ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
if field Depends | grep -q -- '-dev'; then fail "Depends names development packages: $(field Depends)"; fi

dpkg-deb -c "$deb" >"$work/contents"
if awk '$2 != "root/root"' "$work/contents" | grep -q .; then fail "files not owned by root/root"; fi
root=$work/root
dpkg-deb -x "$deb" "$root"
has() { for f in "$@"; do [ -e "$root/usr/$f" ] || fail "$deb_name has no /usr/$f"; done; }

lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || { cat "$work/lintian" >&2; fail "lintian finds errors"; }

if [ "$package" = vsuite-chocolate-doom ]; then
    expect_field Depends "vsuite (= $version)"
    expect_field Depends "freedoom"
    expect_field Depends "libsdl2-mixer-2.0-0"
    expect_field Built-Using "chocolate-doom (= "
    has bin/vs-chocolate-doom share/vsuite/games/DOOM/DOOM.EXE share/vsuite/games/DOOM2/DOOM2.EXE \
        share/vsuite/cmouse/doom.ini share/vsuite/cmouse/doom2.ini \
        share/doc/vsuite-chocolate-doom/copyright share/doc/vsuite-chocolate-doom/changelog.gz
    grep -q '^License: GPL-2+' "$root/usr/share/doc/vsuite-chocolate-doom/copyright" ||
        fail "the port's copyright file has no GPL-2+ licence"
    # The game folders and settings name the installed paths, not where
    # the package was staged.
    # The starter looks for the engines in /usr/bin: run with a stand-in
    # engine there, it starts Chocolate Doom on Freedoom.
    starter="$root/usr/share/vsuite/games/DOOM2/DOOM2.EXE"
    grep -qxF 'bin="/usr/bin"' "$starter" ||
        { cat "$starter" >&2; fail "DOOM2.EXE does not look for the engines in /usr/bin"; }
    mkdir -p "$work/engines"
    printf '#!/bin/sh\necho "chocolate $*"\n' >"$work/engines/vs-chocolate-doom"
    chmod 755 "$work/engines/vs-chocolate-doom"
    sed "s#^bin=\"/usr/bin\"\$#bin=\"$work/engines\"#" "$starter" >"$work/DOOM2.EXE"
    started=$(env -u VS_DOOM_ENGINE sh "$work/DOOM2.EXE" -warp 1)
    [ "$started" = "chocolate -warp 1 -iwad freedoom2.wad" ] ||
        fail "DOOM2.EXE does not start vs-chocolate-doom on freedoom2.wad: $started"
    grep -qx 'directory = C:\\usr\\share\\vsuite\\games\\DOOM' "$root/usr/share/vsuite/cmouse/doom.ini" ||
        fail "doom.ini does not name C:\\usr\\share\\vsuite\\games\\DOOM"
    if readelf -d "$root/usr/bin/vs-chocolate-doom" | grep -q 'RPATH\|RUNPATH'; then
        fail "vs-chocolate-doom keeps the build's library path"
    fi
    echo "$deb_name holds the port"
    exit 0
fi

expect_field Depends "libsdl2-2.0-0"
expect_field Depends "libpng16-16"
expect_field Recommends "freedoom"
expect_field Suggests "dosbox"
has bin/vslaunch bin/vsmenu bin/padcp bin/vsrun bin/mousedrv bin/vsdos bin/catcomp bin/vsgame-standin \
    bin/vsmenu.ENU bin/vsmenu.DEU lib/vsuite/libvsuite-window.so lib/vsuite/libvsuite-png.so \
    lib/vsuite/mousedrv-controller lib/libvscontrol.so.1 include/vscontrol.h \
    share/man/man1/vslaunch.1.gz share/man/man3/vscontrol.3.gz share/man/man5/mousedrv.ini.5.gz \
    share/doc/vsuite/README.md share/doc/vsuite/copyright share/doc/vsuite/changelog.gz \
    share/vsuite/samples/doom.ini share/vsuite/samples/mousedrv.ini \
    share/applications/vsmenu.desktop share/applications/padcp.desktop \
    share/icons/hicolor/scalable/apps/vsmenu.svg share/icons/hicolor/scalable/apps/padcp.svg \
    share/vsuite/dos/VSLAUNCH.EXE share/vsuite/dos/VSRUN.EXE share/vsuite/dos/MOUSEDRV.COM \
    share/vsuite/dos/GAMEPROB.EXE share/vsuite/dos/doom.ini
[ ! -e "$root/usr/share/vsuite/manifests" ] || fail "the package carries the install's manifests"
grep -q '^License: Expat' "$root/usr/share/doc/vsuite/copyright" || fail "the copyright file has no licence"
gzip -dc "$root/usr/share/man/man5/game.ini.5.gz" | grep -qF ".I /usr/share/vsuite/samples/" ||
    fail "game.ini(5) does not name the samples in /usr/share/vsuite/samples"

# The programs run from the unpacked tree on a machine of their own, and
# find their modules in its lib/vsuite from their own path.
bin=$root/usr/bin
for v in $(env | sed -n 's/^\(VSDOS_[A-Z_]*\)=.*/\1/p'); do unset "$v"; done
export VSDOS_MACHINE="$work/machine" VSDOS_DRIVE_C="$work/c" CMOUSE='C:\CMOUSE'
mkdir -p "$work/c/CMOUSE"
"$bin/vslaunch" --version >"$work/out" 2>&1 && grep -q "$version" "$work/out" ||
    { cat "$work/out" >&2; fail "vslaunch --version"; }
"$bin/mousedrv" --help >"$work/out" 2>&1 && grep -q "mousedrv" "$work/out" ||
    { cat "$work/out" >&2; fail "mousedrv --help"; }
"$bin/mousedrv" joysticks >"$work/out" 2>&1 || true
if grep -q "no controller support" "$work/out"; then cat "$work/out" >&2; fail "mousedrv finds no mousedrv-controller"; fi
"$bin/mousedrv" load >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "mousedrv load"; }
printf 'key Down Down\nkey Esc\n' >"$work/steps"
env -u DISPLAY -u WAYLAND_DISPLAY VSDOS_VIDEO=headless VSDOS_INPUT="$work/steps" VSDOS_SCREENSHOT="$work/menu.png" \
    "$bin/vsmenu" >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "vsmenu headless"; }
[ -s "$work/menu.png" ] || { cat "$work/out" >&2; fail "vsmenu wrote no screenshot through the PNG module"; }
[ -f "$work/c/CMOUSE/doom.ini" ] || fail "vsmenu wrote no settings files"
"$bin/mousedrv" unload >/dev/null 2>&1 || true
echo "$deb_name holds the suite and its programs run from it"

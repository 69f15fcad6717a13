#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
#
# Fetches Chocolate Doom's source through Debian's source packages, applies
# our control-block patch, builds the DOOM engine against libvscontrol and
# installs it beside the suite, with ready game folders for Freedoom.
#
#   install.sh [--prefix DIR] [--work DIR] [--mirror URI]
#
# --prefix  where the suite is installed (default ~/.local); libvscontrol's
#           pkg-config file must be there (cmake --install build --prefix DIR)
# --work    where the source is fetched and built
#           (default ${XDG_CACHE_HOME:-~/.cache}/vsuite/chocolate-doom)
# --mirror  the Debian archive to fetch from (default: the system's own)
#
# The system's apt sources and package lists are never touched: apt gets a
# sources file, lists and cache of this script's own under the work folder.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
prefix="$HOME/.local"
work="${XDG_CACHE_HOME:-$HOME/.cache}/vsuite/chocolate-doom"
mirror=""
package=chocolate-doom
program=vs-chocolate-doom

fail() {
    echo "chocolate-doom port: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --prefix) [ $# -ge 2 ] || fail "--prefix needs a folder"; prefix=$2; shift 2 ;;
        --work) [ $# -ge 2 ] || fail "--work needs a folder"; work=$2; shift 2 ;;
        --mirror) [ $# -ge 2 ] || fail "--mirror needs a URI"; mirror=$2; shift 2 ;;
        -h | --help) sed -n '4,/^set -eu/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; exit 0 ;;
        *) fail "unknown option '$1' (see --help)" ;;
    esac
done
mkdir -p "$prefix" "$work"
prefix=$(cd "$prefix" && pwd)
work=$(cd "$work" && pwd)

for tool in apt-get dpkg-source patch cmake cc pkg-config; do
    command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is missing: run tools/setup.sh first"
done
for module in sdl2 SDL2_mixer SDL2_net; do
    pkg-config --exists "$module" || fail "the $module development files are missing: run tools/setup.sh first"
done
pc=$(find "$prefix" -name vscontrol.pc -path '*/pkgconfig/*' 2>/dev/null | head -n 1)
[ -n "$pc" ] || fail "libvscontrol is not installed in $prefix: run 'cmake --install build --prefix $prefix' first"
PKG_CONFIG_PATH=$(dirname "$pc")
export PKG_CONFIG_PATH
libdir=$(cd "$(pkg-config --variable=libdir vscontrol)" && pwd)

# The system's Debian archive and release, as apt knows them.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "cannot tell the Debian release from /etc/os-release"
if [ -z "$mirror" ]; then
    mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 2>/dev/null |
        awk -v release="$codename" '$2 == release { print $1; exit }')
    [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
fi

# The source, fetched and patched once per patch.
stamp="$work/source.stamp"
want=$(cat "$here/vscontrol.patch" "$0" | cksum)
source="$work/source"
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
    apt_dir="$work/apt"
    rm -rf "$apt_dir" "$source" "$work/fetch"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/fetch"
    cat >"$apt_dir/debian.sources" <<EOF
Types: deb-src
URIs: $mirror
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    set -- -q -o Dir::Etc::SourceList="$apt_dir/debian.sources" -o Dir::Etc::SourceParts=/nonexistent \
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
    [ "$(id -u)" -ne 0 ] || set -- "$@" -o APT::Sandbox::User=root
    echo "fetching $package's source from $mirror $codename"
    # apt-get update ends well even when the archive cannot be reached.
    apt-get "$@" update >"$work/apt.log" 2>&1 && ls "$apt_dir/lists/"*_Sources* >/dev/null 2>&1 ||
        fail "cannot read the source index of $mirror $codename (see $work/apt.log)"
    (cd "$work/fetch" && apt-get "$@" source --download-only "$package") >>"$work/apt.log" 2>&1 ||
        fail "cannot fetch $package's source from $mirror (see $work/apt.log)"
    dsc=$(find "$work/fetch" -maxdepth 1 -name "${package}_*.dsc" | head -n 1)
    [ -n "$dsc" ] || fail "no $package source package was fetched (see $work/apt.log)"
    dpkg-source --no-check -x "$dsc" "$source" >>"$work/apt.log" 2>&1 ||
        fail "cannot unpack $dsc (see $work/apt.log)"
    patch -d "$source" -p1 --forward --quiet <"$here/vscontrol.patch" ||
        fail "our patch does not apply to $(basename "$dsc"): it is made for Chocolate Doom 3.0"
    echo "$want" >"$stamp"
fi

echo "building $program"
build="$work/build"
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_BUILD_RPATH="$libdir" >"$work/build.log" 2>&1 ||
    fail "cannot configure the game (see $work/build.log)"
cmake --build "$build" --target chocolate-doom -j "$(nproc)" >>"$work/build.log" 2>&1 ||
    fail "cannot build the game (see $work/build.log)"

# The program, the game folders vslaunch starts it from, and settings files
# whose directory names those folders (a player's own files are kept).
bindir="$prefix/bin"
share="$prefix/share/vsuite"
mkdir -p "$bindir" "$share/games/DOOM" "$share/games/DOOM2" "$share/cmouse"
cp "$build/src/chocolate-doom" "$bindir/$program.new" && mv -f "$bindir/$program.new" "$bindir/$program"

write_game() { # folder, program, iwad
    target="$share/games/$1/$2"
    cat >"$target.new" <<EOF
#!/bin/sh
# Started by vslaunch from this folder: the suite's Chocolate Doom on $3.
# A -iwad of the player's own, given to vslaunch, comes first and wins.
exec "$bindir/$program" "\$@" -iwad $3
EOF
    chmod 755 "$target.new"
    mv -f "$target.new" "$target"
}
write_game DOOM DOOM.EXE freedoom1.wad
write_game DOOM2 DOOM2.EXE freedoom2.wad

# The folder in DOS form on drive C:, which is the host's root by default.
dos_folder() {
    printf 'C:%s' "$share/games/$1" | tr '/' '\\'
}
for game in doom doom2; do
    ini="$share/cmouse/$game.ini"
    [ ! -e "$ini" ] || continue
    VS_FOLDER=$(dos_folder "$(echo "$game" | tr 'a-z' 'A-Z')") VS_GAME=$game
    export VS_FOLDER VS_GAME
    case "$VS_FOLDER" in
        *" "*) echo "warning: $VS_FOLDER has a space: set the game's folder in vsmenu" >&2 ;;
    esac
    # vslaunch reads 79 characters of a line at a time.
    [ ${#VS_FOLDER} -le 66 ] || echo "warning: $VS_FOLDER is too long: set the game's folder in vsmenu" >&2
    awk 'NR == 2 { print "rem  Made for the suite'"'"'s Chocolate Doom on Freedoom by its install."; next }
         NR == 3 { next }
         { sub(/; doom\.ini$/, "; " ENVIRON["VS_GAME"] ".ini") }
         /^directory = / { print "directory = " ENVIRON["VS_FOLDER"]; next }
         { print }' "$repo/launcher/samples/doom.ini" >"$ini.new"
    mv "$ini.new" "$ini"
done

echo "installed $bindir/$program"
echo "game folders: $share/games/DOOM and $share/games/DOOM2"
echo "settings: export CMOUSE=$share/cmouse"

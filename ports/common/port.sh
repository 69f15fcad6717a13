# shellcheck shell=sh
# SPDX-License-Identifier: MIT
#
# What every game port's install.sh shares: its options, the tools it
# needs, libvscontrol in the prefix, Debian's source package fetched
# through a sources file, lists and cache of the port's own, the patch,
# the CMake build, and the game folders and settings files vslaunch
# starts the game from. Sourced by ports/<game>/install.sh (which is $0)
# after "set -eu" and after the port sets
#
#   port_package   Debian's source package, also the work folder's name
#   port_made_for  the game release its patch is made for
#   port_modules   the pkg-config modules its build needs
#   port_program   the installed game's name in the prefix's bin
#   port_title     the game as its folders' scripts and settings name it
#   port_data      the game data those scripts start it on
#   port_sample    the settings sample of launcher/samples its games take
#
# and, when several engines start the same game folders, may set
#
#   port_engines          those engines (their port_package, installed as
#                         bin/vs-<engine>), the default first
#   port_engine_variable  the environment variable a player picks one with
#
# and then calls, in this order: port_start "$@", port_fetch, port_build,
# port_install_program, port_game for each game, port_report. A failure
# ends the script with "<package> port: <reason>" on stderr and status 1.

: "${port_package:?}" "${port_made_for:?}" "${port_modules?}" "${port_program:?}" \
    "${port_title:?}" "${port_data:?}" "${port_sample:?}"
[ -z "${port_engines:-}" ] || : "${port_engine_variable:?}"
port_dir=$(cd "$(dirname "$0")" && pwd)
port_common=$(cd "$port_dir/../common" && pwd)
port_repo=$(cd "$port_dir/../.." && pwd)
port_folders=""
port_games_drive=""

port_fail() {
    echo "$port_package port: $*" >&2
    exit 1
}

# Reads the options (--help prints the comment that heads $0, from its
# fourth line to "set -eu"), checks the tools and finds libvscontrol and
# the Debian archive to fetch from.
port_start() {
    port_prefix="$HOME/.local"
    port_work="${XDG_CACHE_HOME:-$HOME/.cache}/vsuite/$port_package"
    port_mirror=""
    while [ $# -gt 0 ]; do
        case "$1" in
            --prefix) [ $# -ge 2 ] || port_fail "--prefix needs a folder"; port_prefix=$2; shift 2 ;;
            --work) [ $# -ge 2 ] || port_fail "--work needs a folder"; port_work=$2; shift 2 ;;
            --mirror) [ $# -ge 2 ] || port_fail "--mirror needs a URI"; port_mirror=$2; shift 2 ;;
            -h | --help) sed -n '4,/^set -eu/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; exit 0 ;;
            *) port_fail "unknown option '$1' (see --help)" ;;
        esac
    done
    mkdir -p "$port_prefix" "$port_work"
    port_prefix=$(cd "$port_prefix" && pwd)
    port_work=$(cd "$port_work" && pwd)

    for tool in apt-get dpkg-source patch cmake cc pkg-config; do
        command -v "$tool" >/dev/null 2>&1 || port_fail "'$tool' is missing: run tools/setup.sh first"
    done
    for module in $port_modules; do
        pkg-config --exists "$module" ||
            port_fail "the $module development files are missing: run tools/setup.sh first"
    done
    pc=$(find "$port_prefix" -name vscontrol.pc -path '*/pkgconfig/*' 2>/dev/null | head -n 1)
    [ -n "$pc" ] || port_fail "libvscontrol is not installed in $port_prefix:" \
        "run 'cmake --install build --prefix $port_prefix' first"
    PKG_CONFIG_PATH=$(dirname "$pc")
    export PKG_CONFIG_PATH
    # pkg-config gives a space of the path (and a backslash) escaped with a backslash.
    libdir=$(pkg-config --variable=libdir vscontrol | sed 's/\\\(.\)/\1/g')
    port_libdir=$(cd "$libdir" 2>/dev/null && pwd) ||
        port_fail "cannot find libvscontrol's folder '$libdir' (from $pc)"

    # The system's Debian archive and release, as apt knows them.
    # shellcheck disable=SC1091 # the system's own file
    port_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$port_codename" ] || port_fail "cannot tell the Debian release from /etc/os-release"
    if [ -z "$port_mirror" ]; then
        # shellcheck disable=SC2016 # apt's own field names
        port_mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 2>/dev/null |
            awk -v release="$port_codename" '$2 == release { print $1; exit }')
        [ -n "$port_mirror" ] || port_mirror=http://deb.debian.org/debian
    fi
}

# port_fetch PATCH [INTO GLUE...]: the source in $port_work/source,
# unpacked from Debian's source package and patched with PATCH, with the
# GLUE files (code the patch needs that ports share) copied into its
# folder INTO. Done again only when the patch, the glue or the scripts
# change.
port_fetch() {
    port_patch=$1
    port_glue_into=${2:-}
    shift
    [ $# -eq 0 ] || shift
    port_source="$port_work/source"
    stamp="$port_work/source.stamp"
    want=$(cat "$port_patch" "$@" "$0" "$port_common/port.sh" | cksum)
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
        return 0
    fi

    port_apt_dir="$port_work/apt"
    rm -rf "$port_apt_dir" "$port_source" "$port_work/fetch"
    mkdir -p "$port_apt_dir/lists/partial" "$port_apt_dir/cache/archives/partial" "$port_work/fetch"
    printf '%s\n' "Types: deb-src" "URIs: $port_mirror" "Suites: $port_codename" "Components: main" \
        "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" >"$port_apt_dir/debian.sources"
    echo "fetching $port_package's source from $port_mirror $port_codename"
    # apt-get update ends well even when the archive cannot be reached.
    # shellcheck disable=SC2015 # either failing is the failure
    port_apt update >"$port_work/apt.log" 2>&1 && ls "$port_apt_dir/lists/"*_Sources* >/dev/null 2>&1 ||
        port_fail "cannot read the source index of $port_mirror $port_codename (see $port_work/apt.log)"
    (cd "$port_work/fetch" && port_apt source --download-only "$port_package") >>"$port_work/apt.log" 2>&1 ||
        port_fail "cannot fetch $port_package's source from $port_mirror (see $port_work/apt.log)"
    dsc=$(find "$port_work/fetch" -maxdepth 1 -name "${port_package}_*.dsc" | head -n 1)
    [ -n "$dsc" ] || port_fail "no $port_package source package was fetched (see $port_work/apt.log)"
    dpkg-source --no-check -x "$dsc" "$port_source" >>"$port_work/apt.log" 2>&1 ||
        port_fail "cannot unpack $dsc (see $port_work/apt.log)"
    patch -d "$port_source" -p1 --forward --quiet <"$port_patch" ||
        port_fail "our patch does not apply to $(basename "$dsc"): it is made for $port_made_for"
    [ $# -eq 0 ] || cp "$@" "$port_source/$port_glue_into/" ||
        port_fail "cannot copy the shared code into $port_source/$port_glue_into"
    echo "$want" >"$stamp"
}

# apt-get with the port's own sources file, lists and cache: the system's
# apt sources and package lists are never touched.
port_apt() { # apt-get's command and its arguments
    [ "$(id -u)" -ne 0 ] || set -- -o APT::Sandbox::User=root "$@"
    apt-get -q -o Dir::Etc::SourceList="$port_apt_dir/debian.sources" -o Dir::Etc::SourceParts=/nonexistent \
        -o Dir::State::Lists="$port_apt_dir/lists" -o Dir::Cache="$port_apt_dir/cache" "$@"
}

# port_build TARGET [CMAKE_OPTION...]: configures the source, with
# libvscontrol's folder as the build's rpath, and builds TARGET in
# $port_work/build.
port_build() {
    target=$1
    shift
    echo "building $port_program"
    port_build_dir="$port_work/build"
    cmake -S "$port_source" -B "$port_build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_BUILD_RPATH="$port_libdir" "$@" >"$port_work/build.log" 2>&1 ||
        port_fail "cannot configure the game (see $port_work/build.log)"
    cmake --build "$port_build_dir" --target "$target" -j "$(nproc)" >>"$port_work/build.log" 2>&1 ||
        port_fail "cannot build the game (see $port_work/build.log)"
}

# port_install_program BUILT: the program BUILT (a path in the build
# folder) as the prefix's bin/$port_program, and the settings folder
# share/vsuite/cmouse with the driver's sample mousedrv.ini, whose
# [HostJoystick] section a player edits (a file already there is kept).
port_install_program() {
    port_bindir="$port_prefix/bin"
    port_share="$port_prefix/share/vsuite"
    mkdir -p "$port_bindir" "$port_share/cmouse"
    cp "$port_build_dir/$1" "$port_bindir/$port_program.new" &&
        mv -f "$port_bindir/$port_program.new" "$port_bindir/$port_program"
    driver_ini="$port_share/cmouse/mousedrv.ini"
    [ -e "$driver_ini" ] || {
        cp "$port_repo/launcher/samples/mousedrv.ini" "$driver_ini.new" && mv "$driver_ini.new" "$driver_ini"
        port_settings="${port_settings:-}$driver_ini
"
    }
}

# port_game FOLDER PROGRAM DATA GAME: the game folder vslaunch starts
# GAME from, share/vsuite/games/FOLDER, whose PROGRAM starts the port on
# the game data file DATA (a -iwad given to vslaunch wins), and the
# settings file cmouse/GAME.ini whose directory names that folder.
port_game() {
    mkdir -p "$port_share/games/$1"
    port_write_starter "$port_share/games/$1/$2" "$3"
    port_dos_folder "$1"
    port_write_settings "$4"
    port_folders="${port_folders:+$port_folders and }$port_share/games/$1"
    port_files="${port_files:-}$port_share/games/$1/$2
"
}

port_write_starter() { # path, data file
    [ -z "${port_engines:-}" ] || { port_write_engine_starter "$@"; return 0; }
    printf '%s\n' "#!/bin/sh" \
        "# Started by vslaunch from this folder: the suite's $port_title on $2." \
        "# A -iwad of the player's own, given to vslaunch, comes first and wins." \
        "exec \"$port_bindir/$port_program\" \"\$@\" -iwad $2" >"$1.new"
    chmod 755 "$1.new"
    mv -f "$1.new" "$1"
}

# The game folder FOLDER as a settings file's directory names it, in
# VS_FOLDER: its DOS form on drive C:, which is the host's root by default.
# A directory ends at its first space and vslaunch reads 79 characters of
# a line, so a folder whose C: form holds a space or is longer than 66
# characters is named on drive G: instead, which the player maps to the
# game folders (VSDOS_DRIVE_G, said by port_report).
port_dos_folder() { # folder
    # shellcheck disable=SC1003 # one backslash
    on_c=$(printf 'C:%s' "$port_share/games/$1" | tr '/' '\\')
    case "$on_c" in
        *" "*) ;;
        *) if [ ${#on_c} -le 66 ]; then
            VS_FOLDER=$on_c
            return 0
        fi ;;
    esac
    VS_FOLDER="G:\\$1"
    port_games_drive=G
    printf '%s\n' "note: $on_c cannot be a settings file's directory (a space, or over 66 characters):" \
        "  the settings name it $VS_FOLDER, drive G: being the game folders (VSDOS_DRIVE_G)" >&2
}

# The starter of a game several engines start: the one the engine
# variable names, else the first of port_engines installed.
port_write_engine_starter() { # path, data file
    engines=$(echo "$port_engines" | sed 's/ /, /g')
    choices=$(echo "$port_engines" | sed 's/ / | /g')
    name=$(basename "$1")
    printf '%s\n' "#!/bin/sh" \
        "# Started by vslaunch from this folder: one of the suite's engines on $2," \
        "# the one $port_engine_variable names ($engines), else the first" \
        "# of them installed." \
        "# A -iwad of the player's own, given to vslaunch, comes first and wins." \
        "bin=\"$port_bindir\"" \
        "for engine in \${$port_engine_variable:-$port_engines}; do" \
        "    case \$engine in" \
        "        $choices) [ ! -x \"\$bin/vs-\$engine\" ] || exec \"\$bin/vs-\$engine\" \"\$@\" -iwad $2 ;;" \
        "        *) echo \"$name: $port_engine_variable=\$engine: the engines are $engines\" >&2; exit 1 ;;" \
        "    esac" \
        "done" \
        "echo \"$name: no engine of \${$port_engine_variable:-$engines} is installed in \$bin\" >&2" \
        "exit 1" >"$1.new"
    chmod 755 "$1.new"
    mv -f "$1.new" "$1"
}

# The settings sample with its first line naming GAME.ini, its note (the
# lines before "The values are...") replaced by one naming the port, and
# its directory naming the game folder VS_FOLDER. A player's own file is
# kept.
port_write_settings() { # game
    ini="$port_share/cmouse/$1.ini"
    [ ! -e "$ini" ] || return 0
    VS_GAME=$1
    VS_NOTE="rem  Made for the suite's $port_title on $port_data by its install."
    export VS_FOLDER VS_GAME VS_NOTE
    awk 'NR == 1 { sub(/; [^;]*\.ini$/, "; " ENVIRON["VS_GAME"] ".ini"); print; in_note = 1; next }
         in_note && /^rem  The values are/ { print ENVIRON["VS_NOTE"]; in_note = 0 }
         in_note { next }
         /^directory = / { print "directory = " ENVIRON["VS_FOLDER"]; next }
         { print }' "$port_repo/launcher/samples/$port_sample" >"$ini.new"
    mv "$ini.new" "$ini"
    port_settings="${port_settings:-}$ini
"
}

# What the install put into the prefix, one a line relative to it, in
# share/vsuite/manifests/<package>.txt, for tools/uninstall.sh; and in
# <package>.sha256 the settings files it wrote as they were then, which the
# player may have changed since: an uninstall takes out only those still as
# written. A settings file the install kept (it was there before) is in
# neither list.
port_write_manifest() {
    manifest="$port_share/manifests/$port_package"
    mkdir -p "$port_share/manifests"
    printf '%s\n%s%s' "$port_bindir/$port_program" "${port_files:-}" "${port_settings:-}" |
        while IFS= read -r file; do
            [ -z "$file" ] || printf '%s\n' "${file#"$port_prefix"/}"
        done | sort -u >"$manifest.txt.new"
    printf '%s' "${port_settings:-}" | while IFS= read -r file; do
        [ -z "$file" ] || (cd "$port_prefix" && sha256sum -- "${file#"$port_prefix"/}")
    done >"$manifest.sha256.new"
    mv -f "$manifest.txt.new" "$manifest.txt"
    mv -f "$manifest.sha256.new" "$manifest.sha256"
}

port_report() {
    port_write_manifest
    printf '%s\n' "installed $port_bindir/$port_program" "game folders: $port_folders"
    if [ -n "$port_games_drive" ]; then
        printf '%s\n' "settings: export CMOUSE=\"$port_share/cmouse\" VSDOS_DRIVE_G=\"$port_share/games\""
    else
        printf '%s\n' "settings: export CMOUSE=\"$port_share/cmouse\""
    fi
    [ -z "${port_engines:-}" ] ||
        printf '%s\n' "engine: $port_engine_variable=$port_package picks it (default: the first installed of $port_engines)"
}

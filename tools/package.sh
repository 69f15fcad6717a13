#!/bin/sh
# SPDX-License-Identifier: MIT
#
# Builds the suite's Debian packages with Debian's own tools (dpkg-shlibdeps,
# dpkg-gencontrol, dpkg-deb): vsuite_<version>_<arch>.deb from a host build
# and a DOS build, and vsuite-chocolate-doom_<version>_<arch>.deb from the
# Chocolate Doom port, built through ports/chocolate-doom/install.sh.
#
#   tools/package.sh [--build DIR] [--dos-build DIR] [--port-work DIR]
#                    [--out DIR] [--no-port] [--no-build] [--lintian]
#
# --build      the host build (default build-package, configured here with
#              -DVS_TESTS=OFF when it is not there yet)
# --dos-build  the DOS build (default build-dos, configured here likewise)
# --port-work  where the port's source is fetched and built
#              (default the host build's chocolate-doom folder)
# --out        where the packages are written (default the host build)
# --no-port    only the vsuite package
# --no-build   take both builds as they are (they must be built)
# --lintian    check the packages with lintian, failing on its errors
#
# Nothing is installed on the system: the packages are staged in the folder
# "package" of --out; a player installs them with apt (README).
set -eu
umask 022
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build-package
dos_build=$repo/build-dos
port_work=""
out=""
with_port=yes
with_build=yes
with_lintian=no

fail() {
    echo "package: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --build | --dos-build | --port-work | --out)
            [ $# -ge 2 ] || fail "$1 needs a folder"
            case "$1" in
                --build) build=$2 ;;
                --dos-build) dos_build=$2 ;;
                --port-work) port_work=$2 ;;
                --out) out=$2 ;;
            esac
            shift 2 ;;
        --no-port) with_port=no; shift ;;
        --no-build) with_build=no; shift ;;
        --lintian) with_lintian=yes; shift ;;
        -h | --help) sed -n '4,/^set -eu/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; exit 0 ;;
        *) fail "unknown option '$1' (see --help)" ;;
    esac
done
for tool in cmake dpkg-deb dpkg-shlibdeps dpkg-gencontrol dpkg-parsechangelog gzip md5sum; do
    command -v "$tool" >/dev/null 2>&1 || fail "'$tool' is missing: run tools/setup.sh first"
done

# A build folder that is not there yet is configured as a player's build.
configure() { # folder, cmake options...
    folder=$1
    shift
    [ -f "$folder/CMakeCache.txt" ] || cmake -S "$repo" -B "$folder" -G Ninja "$@" >/dev/null ||
        fail "cannot configure $folder"
}
if [ "$with_build" = yes ]; then
    configure "$build" -DVS_TESTS=OFF
    configure "$dos_build" -DCMAKE_TOOLCHAIN_FILE="$repo/dos/toolchain.cmake"
    cmake --build "$build" >/dev/null || fail "cannot build $build"
    cmake --build "$dos_build" >/dev/null || fail "cannot build $dos_build"
fi
[ -f "$build/CMakeCache.txt" ] || fail "$build is not a build folder"
[ -f "$dos_build/CMakeCache.txt" ] || fail "$dos_build is not a build folder"
build=$(cd "$build" && pwd)
dos_build=$(cd "$dos_build" && pwd)
[ -n "$out" ] || out=$build
[ -n "$port_work" ] || port_work=$build/chocolate-doom
mkdir -p "$out"
out=$(cd "$out" && pwd)
if grep -q '^VS_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "package: note: $build is a sanitizer build; its package needs the sanitizers' runtime" >&2
fi

# dpkg's tools work in a folder holding debian/control and debian/changelog,
# each package staged in debian/<package>, as debhelper lays them out.
work=$out/package
rm -rf "$work"
mkdir -p "$work/debian"
cp "$repo/packaging/debian/control" "$repo/packaging/debian/changelog" "$work/debian/"
cd "$work"
version=$(dpkg-parsechangelog -S Version)
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$version" = "$project_version" ] ||
    fail "packaging/debian/changelog is at $version, the project at $project_version: add an entry"

is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

# Manual pages and the changelog compressed as Debian keeps them; the
# changelog beside the copyright file.
finish_docs() { # stage, package
    find "$1/usr/share/man" -type f ! -name '*.gz' -exec gzip -9n {} + 2>/dev/null || true
    mkdir -p "$1/usr/share/doc/$2"
    gzip -9nc "$work/debian/changelog" >"$1/usr/share/doc/$2/changelog.gz"
}

# The dependencies of the package's programs and libraries, the control
# file and the package.
build_deb() { # package, substitution variables...
    package=$1
    shift
    stage=debian/$package
    elves=$(find "$stage" -type f | while read -r f; do if is_elf "$f"; then echo "$f"; fi; done)
    # shellcheck disable=SC2086 # one file a word; the stage's paths hold no spaces
    [ -z "$elves" ] || dpkg-shlibdeps -T"debian/$package.substvars" $elves ||
        fail "dpkg-shlibdeps found no dependencies for $package"
    (cd "$stage" && find . -path ./DEBIAN -prune -o -type f -print | sed 's|^\./||' | sort |
        xargs -d '\n' md5sum) >"$stage/DEBIAN/md5sums"
    dpkg-gencontrol -p"$package" -P"$stage" -T"debian/$package.substvars" -fdebian/files "$@" ||
        fail "dpkg-gencontrol failed for $package"
    dpkg-deb --root-owner-group -Zxz --build "$stage" "$out" >/dev/null || fail "dpkg-deb failed for $package"
    debs="${debs:-}$out/${package}_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
"
}

# vsuite: the host install and the DOS install under /usr.
stage=$work/debian/vsuite
mkdir -p "$stage/DEBIAN"
DESTDIR=$stage cmake --install "$build" --prefix /usr --strip >"$work/install.log" ||
    fail "cmake --install $build failed (see $work/install.log)"
DESTDIR=$stage cmake --install "$dos_build" --prefix /usr >>"$work/install.log" ||
    fail "cmake --install $dos_build failed (see $work/install.log)"
[ -f "$stage/usr/share/vsuite/dos/VSLAUNCH.EXE" ] || fail "$dos_build holds no DOS programs"
# dpkg keeps the list of the package's files; the licence is the copyright
# file.
rm -rf "$stage/usr/share/vsuite/manifests" "$stage/usr/share/doc/vsuite/LICENSE"
finish_docs "$stage" vsuite
{
    cat "$repo/packaging/debian/copyright"
    sed -n '/^Permission/,/SOFTWARE\.$/p' "$repo/LICENSE" | sed 's/^$/./; s/^/ /'
} >"$stage/usr/share/doc/vsuite/copyright"
# libvscontrol is a public library: its shlibs entry and ldconfig.
soname=$(find "$stage/usr/lib" -name 'libvscontrol.so.*' -type f | head -n 1)
[ -n "$soname" ] || fail "libvscontrol is not in the install"
major=$(basename "$soname" | sed 's/^libvscontrol\.so\.\([0-9]*\).*/\1/')
echo "libvscontrol $major vsuite (>= $version)" >"$stage/DEBIAN/shlibs"
echo "activate-noawait ldconfig" >"$stage/DEBIAN/triggers"
build_deb vsuite

# vsuite-chocolate-doom: the port installed into a prefix of its own beside
# libvscontrol, then what its manifest lists, staged under /usr with the
# prefix's paths in the game folders' scripts and settings made /usr's.
if [ "$with_port" = yes ]; then
    port_root=$work/port
    port_prefix=$port_root/usr
    cmake --install "$build" --component vscontrol --prefix "$port_prefix" >>"$work/install.log" ||
        fail "cannot install libvscontrol for the port"
    "$repo/ports/chocolate-doom/install.sh" --prefix "$port_prefix" --work "$port_work" >"$work/port.log" 2>&1 ||
        fail "the Chocolate Doom port did not build (see $work/port.log)"
    manifest=$port_prefix/share/vsuite/manifests/chocolate-doom.txt
    [ -f "$manifest" ] || fail "the port's install left no manifest ($manifest)"
    stage=$work/debian/vsuite-chocolate-doom
    mkdir -p "$stage/DEBIAN"
    # shellcheck disable=SC1003 # one backslash
    dos_from=$(printf 'C:%s' "$port_prefix" | tr '/' '\\')
    dos_to='C:\usr'
    # A staging prefix too long (or with a space) for a settings directory
    # has its game folders named on drive G:; installed, they are on C:.
    # shellcheck disable=SC1003 # backslashes
    games_from='G:\' games_to='C:\usr\share\vsuite\games\'
    while IFS= read -r file; do
        mkdir -p "$stage/usr/$(dirname "$file")"
        if is_elf "$port_prefix/$file"; then
            cp "$port_prefix/$file" "$stage/usr/$file"
            chrpath -d "$stage/usr/$file" >/dev/null 2>&1 || fail "cannot take the build's rpath out of $file"
            strip --strip-unneeded --remove-section=.comment --remove-section=.note "$stage/usr/$file"
        else
            FROM=$port_prefix TO=/usr DOS_FROM=$dos_from DOS_TO=$dos_to GAMES_FROM=$games_from GAMES_TO=$games_to awk '
                function swap(line, from, to,   at, done) {
                    done = ""
                    while ((at = index(line, from)) > 0) {
                        done = done substr(line, 1, at - 1) to
                        line = substr(line, at + length(from))
                    }
                    return done line
                }
                /^directory = / { $0 = swap($0, ENVIRON["GAMES_FROM"], ENVIRON["GAMES_TO"]) }
                { print swap(swap($0, ENVIRON["FROM"], ENVIRON["TO"]), ENVIRON["DOS_FROM"], ENVIRON["DOS_TO"]) }' \
                "$port_prefix/$file" >"$stage/usr/$file"
            chmod --reference="$port_prefix/$file" "$stage/usr/$file"
        fi
    done <"$manifest"
    finish_docs "$stage" vsuite-chocolate-doom
    port_doc=$stage/usr/share/doc/vsuite-chocolate-doom
    cp "$repo/ports/chocolate-doom/README.md" "$port_doc/"
    {
        cat "$port_work/source/debian/copyright"
        printf '\n%s\n' "Files: src/doom/d_control.c src/doom/d_control.h" \
            "Copyright: 2026 the vsuite developers" "License: GPL-2+"
    } >"$port_doc/copyright"
    dsc=$(find "$port_work/fetch" -maxdepth 1 -name 'chocolate-doom_*.dsc' | head -n 1)
    source_version=$(sed -n 's/^Version: //p' "$dsc")
    build_deb vsuite-chocolate-doom -V"vs:Built-Using=chocolate-doom (= $source_version)"
fi

printf '%s' "$debs" | while read -r deb; do echo "built $deb"; done
if [ "$with_lintian" = yes ]; then
    command -v lintian >/dev/null 2>&1 || fail "'lintian' is missing: run tools/setup.sh first"
    # shellcheck disable=SC2046 # one package a word
    lintian --fail-on error $(printf '%s' "$debs") || fail "lintian found errors"
fi

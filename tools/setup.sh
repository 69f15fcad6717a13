#!/bin/sh
# Installs the Debian packages the suite needs, when missing.
#
#   tools/setup.sh            everything to build, test and package: the
#                             player's set below, clang, the test libraries,
#                             Xvfb, the DOS build's 32-bit C++ headers and
#                             DOSBox for its tests, and the package checks
#   tools/setup.sh --player   what a player's build (-DVS_TESTS=OFF) and the
#                             Chocolate Doom port need, and Freedoom
#
# apt-get installs from the system's own sources, which are never changed.
set -eu
player="cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev zlib1g-dev hershey-fonts-data console-data
dpkg-dev patch xz-utils libsdl2-mixer-dev libsdl2-net-dev libsamplerate0-dev freedoom"
developer="clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libx11-dev xvfb xauth groff-base
g++-multilib dosbox lintian desktop-file-utils chrpath"
case "${1:-}" in
    --player) packages=$player ;;
    "") packages="$player $developer" ;;
    -h | --help) sed -n '2,/^set -eu/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "setup: unknown option '$1' (see --help)" >&2; exit 1 ;;
esac
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing

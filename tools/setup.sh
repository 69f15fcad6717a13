#!/bin/sh
# Installs the Debian packages the suite needs to build and test, when missing:
# also what the Chocolate Doom port needs to fetch and build, and Freedoom,
# and the DOS build's 32-bit C++ headers and DOSBox for its tests.
set -eu
packages="cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev
libbenchmark-dev libsdl2-dev libx11-dev libpng-dev zlib1g-dev hershey-fonts-data console-data xvfb xauth groff-base
dpkg-dev patch xz-utils libsdl2-mixer-dev libsdl2-net-dev libsamplerate0-dev freedoom
g++-multilib dosbox"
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

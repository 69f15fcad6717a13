#!/bin/sh
# Installs what is missing, builds with the sanitizers and runs every test.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)
# Fuzz targets need clang's libFuzzer; they run a fixed number of iterations.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVS_SANITIZE=ON -DVS_WERROR=ON >/dev/null
cmake --build build-fuzz --target fuzzers
ctest --test-dir build-fuzz -L fuzz -j"$jobs" --output-on-failure
# The real games' tests need the Chocolate Doom and Crispy Doom ports,
# built without sanitizers against a plain libvscontrol in a prefix of
# their own.
port_prefix="$PWD/build-port/prefix"
cmake -S . -B build-port -G Ninja -DVS_TESTS=OFF >/dev/null
cmake --build build-port --target vscontrol
cmake --install build-port --component vscontrol --prefix "$port_prefix" >/dev/null
port_package=""
ports/chocolate-doom/install.sh --prefix "$port_prefix" --work "$PWD/build-port/chocolate-doom" ||
    { echo "the Chocolate Doom port is not built: its tests skip" >&2; port_package="--no-port"; }
ports/crispy-doom/install.sh --prefix "$port_prefix" --work "$PWD/build-port/crispy-doom" ||
    echo "the Crispy Doom port is not built: its tests skip" >&2
# The DOS programs, for the DOSBox tests: a build of their own with the DOS
# toolchain.
cmake -S . -B build-dos -G Ninja -DCMAKE_TOOLCHAIN_FILE=dos/toolchain.cmake -DVS_WERROR=ON >/dev/null
cmake --build build-dos
# The Debian packages, once, from the player's build and the DOS build, for
# the packaging tests.
cmake --build build-port
tools/package.sh --no-build $port_package --build build-port --dos-build build-dos \
    --port-work "$PWD/build-port/chocolate-doom" --out "$PWD/build-port/debs"
cmake -S . -B build-test -G Ninja -DVS_SANITIZE=ON -DVS_WERROR=ON -DVS_PORT_PREFIX="$port_prefix" \
    -DVS_DOS_BUILD="$PWD/build-dos" -DVS_PACKAGE_DIR="$PWD/build-port/debs" >/dev/null
cmake --build build-test
ctest --test-dir build-test -j"$jobs" --output-on-failure

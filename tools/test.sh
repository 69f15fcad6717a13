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
cmake -S . -B build-test -G Ninja -DVS_SANITIZE=ON -DVS_WERROR=ON >/dev/null
cmake --build build-test
ctest --test-dir build-test -j"$jobs" --output-on-failure

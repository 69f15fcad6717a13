#!/bin/sh
# Installs what is missing, builds, and shows the launcher.
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
build/launcher/vslaunch -h

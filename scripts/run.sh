#!/usr/bin/env bash
# Installs what is missing, builds Glintwell and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLINTWELL_TESTS=OFF >/dev/null
cmake --build build/release --target Trevo
# The program loads its translation from the current directory.
cd build/release
exec ./Trevo "$@"

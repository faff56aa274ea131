#!/usr/bin/env bash
# Installs what is missing, builds both layouts with the sanitizers, runs the
# fuzz targets for a bounded time and then every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh test
jobs=$(nproc)
flags="-O1 -g"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
      -DGLINTWELL_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$jobs"

# The 32-bit layout: only the procedural folders differ.
cmake -S . -B build/asan32 -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
      -DGLINTWELL_SANITIZE=ON -DGLINTWELL_LAYOUT32=ON -DGLINTWELL_GUI=OFF >/dev/null
cmake --build build/asan32 -j "$jobs"

# libFuzzer targets (clang), each run for FUZZ_SECONDS.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DGLINTWELL_SANITIZE=ON -DGLINTWELL_FUZZ=ON -DGLINTWELL_GUI=OFF -DGLINTWELL_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure

ctest --test-dir build/asan32 -j "$jobs" --output-on-failure
ctest --test-dir build/asan -j "$jobs" --output-on-failure

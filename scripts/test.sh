#!/usr/bin/env bash
# Installs what is missing, builds both layouts with the sanitizers, runs the
# fuzz targets for a bounded time and then every test.
# With a folder name (outline, stems, model, ..., fuzz, scripts) it builds and
# runs that folder's tests alone, in the sanitizer build.
# Usage: scripts/test.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-}
if [ -n "$folder" ] && [ "$folder" != fuzz ] && [ "$folder" != scripts ] &&
   [ ! -d "tests/$folder" ]; then
    echo "no tests for folder: $folder" >&2
    exit 2
fi
bash scripts/setup-deps.sh test
jobs=$(nproc)
flags="-O1 -g"

configure_fuzz() {
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
          -DGLINTWELL_SANITIZE=ON -DGLINTWELL_FUZZ=ON -DGLINTWELL_GUI=OFF -DGLINTWELL_TESTS=OFF >/dev/null
}

if [ "$folder" = fuzz ]; then
    configure_fuzz
    cmake --build build/fuzz -j "$jobs"
    ctest --test-dir build/fuzz -j "$jobs" -L '^fuzz$' --output-on-failure
    exit 0
fi

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
      -DGLINTWELL_SANITIZE=ON >/dev/null
if [ -n "$folder" ]; then
    if [ "$folder" != scripts ]; then
        cmake --build build/asan -j "$jobs" -t "tests_${folder//\//_}"
    fi
    ctest --test-dir build/asan -j "$jobs" -L "^$folder\$" --output-on-failure
    exit 0
fi
cmake --build build/asan -j "$jobs"

# The 32-bit layout: only the procedural folders differ.
cmake -S . -B build/asan32 -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
      -DGLINTWELL_SANITIZE=ON -DGLINTWELL_LAYOUT32=ON -DGLINTWELL_GUI=OFF >/dev/null
cmake --build build/asan32 -j "$jobs"

# libFuzzer targets (clang), each run for FUZZ_SECONDS.
configure_fuzz
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure

ctest --test-dir build/asan32 -j "$jobs" --output-on-failure
ctest --test-dir build/asan -j "$jobs" --output-on-failure

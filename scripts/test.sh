#!/usr/bin/env bash
# Installs what is missing, builds both layouts with the sanitizers, runs the
# fuzz targets for a bounded time and then every test.
# With a folder name (outline, stems, model, ..., fuzz, scripts) it builds and
# runs that folder's tests alone, in the sanitizer build.
# Usage: [JOBS=n] [GW_FUZZ_SECONDS=s] scripts/test.sh [folder]
# JOBS caps the build and test jobs (nproc unless set); each fuzz target runs
# GW_FUZZ_SECONDS seconds (60 unless set), whatever an earlier configure of
# build/fuzz left in its cache.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-}

# The folders that have tests: those of tests/ that hold test sources (not
# tests/data), the layer check's and the fuzz targets'.
folders=()
for d in tests/*/ tests/*/*/; do
    d=${d%/}
    if [ "${d#tests/data}" = "$d" ] && compgen -G "$d/*.cpp" >/dev/null; then
        folders+=("${d#tests/}")
    fi
done
folders+=(scripts fuzz)
if [ -n "$folder" ] && ! printf '%s\n' "${folders[@]}" | grep -qxF -- "$folder"; then
    echo "no tests for folder: $folder" >&2
    echo "folders with tests: ${folders[*]}" >&2
    exit 2
fi
positive() { [[ $2 =~ ^[1-9][0-9]*$ ]] || { echo "$1 must be a positive whole number: $2" >&2; exit 2; }; }
jobs=${JOBS:-$(nproc)}
positive JOBS "$jobs"
fuzz_seconds=${GW_FUZZ_SECONDS:-60}
positive GW_FUZZ_SECONDS "$fuzz_seconds"
bash scripts/setup-deps.sh test
flags="-O1 -g"

configure_fuzz() {
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
          -DGLINTWELL_SANITIZE=ON -DGLINTWELL_FUZZ=ON -DGLINTWELL_GUI=OFF -DGLINTWELL_TESTS=OFF \
          -DGW_FUZZ_SECONDS="$fuzz_seconds" >/dev/null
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

# libFuzzer targets (clang), each run for GW_FUZZ_SECONDS.
configure_fuzz
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure

ctest --test-dir build/asan32 -j "$jobs" --output-on-failure
ctest --test-dir build/asan -j "$jobs" --output-on-failure

#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless: once as
# released, once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export MESA_SHADER_CACHE_DISABLE=true
data_home=$(mktemp -d)
trap 'rm -rf "$data_home"' EXIT
export XDG_DATA_HOME="$data_home"

scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"
# The soaks' per-cycle figures (textures, resident memory, descriptors, curl
# handles) for the log.
ctest --test-dir build -R '^SoakTest|FiftySwitchesBetweenGames' --verbose | grep 'soak:' || true

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCM_SANITIZE=ON -DCM_BUILD_BENCH=OFF
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"

# Every reader of outside data under libFuzzer, from its seed corpus.
env -u ASAN_OPTIONS -u UBSAN_OPTIONS -u LSAN_OPTIONS FUZZ_SECONDS="${FUZZ_SECONDS:-20}" tools/run-fuzzers.sh

# The renderer's speed against a raw SDL loop, the display tree alone and a
# level-like frame (prints the ratios).
if [ -x build/bench/bench_sprites ]; then
  build/bench/bench_sprites --benchmark_repetitions=3 2>&1 | tail -n 4 || true
fi
# The game's start-up, level starts and page changes against raw SDL.
if [ -x build/bench/bench_game ]; then
  build/bench/bench_game --runs=7 || true
fi
# The game's level frame inside the wrapper against standalone, the module's
# load and bind, and fifty load-quit cycles (prints the figures).
if [ -x build/bench/bench_wrapper ]; then
  build/bench/bench_wrapper || true
fi

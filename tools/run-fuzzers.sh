#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz, runs every target for
# FUZZ_SECONDS seconds (default 20) from a scratch copy of its seed corpus,
# FUZZ_JOBS targets at a time (default: one per core, so the whole run takes
# about FUZZ_SECONDS x targets / cores), then replays every input kept in
# fuzz/regressions.
# Exits non-zero when a target fails to build, crashes, hangs, leaks or
# trips a sanitizer; the inputs that did it are kept under
# build-fuzz/artifacts/<target>/ (add them to fuzz/regressions/<target>/).
#
#   FUZZ_SECONDS=60 tools/run-fuzzers.sh            longer runs
#   FUZZ_TARGETS="fuzz_atlas fuzz_bridge" tools/run-fuzzers.sh
#   FUZZ_SECONDS=0 tools/run-fuzzers.sh             build and replay only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-$(nproc)}
build=$root/build-fuzz

echo "== configure and build ($build, clang)"
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCM_BUILD_FUZZ=ON -DCM_BUILD_TESTS=OFF -DCM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target cm_fuzzers -j"$jobs"

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for exe in "$build"/fuzz/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] && targets+=("$(basename "$exe")")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/cm-fuzz.XXXXXX")
# The targets' own scratch files (the save store syncs every write: cheap
# only in memory), gone with the run even when a target crashed.
scratch=$(mktemp -d /dev/shm/cm-fuzz.XXXXXX 2>/dev/null || mktemp -d "${TMPDIR:-/tmp}/cm-fuzz-scratch.XXXXXX")
trap 'rm -rf "$work" "$scratch"' EXIT
export CM_FUZZ_TMPDIR="$scratch"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
export XDG_DATA_HOME="$work/data"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
common=(-timeout=30 -rss_limit_mb=3072 -print_final_stats=1)

dict_for() {
  local dict="$root/fuzz/dict/$1.dict"
  [ -f "$dict" ] && echo "-dict=$dict"
  return 0
}

failed=()
if [ "$seconds" -gt 0 ]; then
  echo "== fuzzing ${targets[*]} for ${seconds}s each, $jobs at a time"
  # One batch at a time: a target is one process on one core, and more of
  # them than cores would only share the time out between them.
  for ((first = 0; first < ${#targets[@]}; first += jobs)); do
    batch=("${targets[@]:first:jobs}")
    pids=()
    for t in "${batch[@]}"; do
      mkdir -p "$work/corpus/$t" "$work/artifacts/$t"
      if [ -d "$root/fuzz/corpus/$t" ]; then cp -r "$root/fuzz/corpus/$t/." "$work/corpus/$t/"; fi
      # shellcheck disable=SC2046
      (cd "$work" && exec "$build/fuzz/$t" "${common[@]}" $(dict_for "$t") -max_total_time="$seconds" \
          -artifact_prefix="$work/artifacts/$t/" "$work/corpus/$t" >"$work/$t.log" 2>&1) &
      pids+=($!)
    done
    for i in "${!batch[@]}"; do
      t=${batch[$i]}
      if wait "${pids[$i]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
        echo "   $t: ok, ${runs:-?} inputs"
      else
        failed+=("$t")
        echo "   $t: FAILED"
        grep -E "ERROR|runtime error|fuzz check failed|SUMMARY|Test unit written" "$work/$t.log" | head -n 12 | sed 's/^/      /'
      fi
    done
  done
fi

echo "== replaying fuzz/regressions"
for dir in "$root"/fuzz/regressions/*/; do
  [ -d "$dir" ] || continue
  t=$(basename "$dir")
  [ -x "$build/fuzz/$t" ] || { echo "   $t: no such target"; failed+=("$t (regressions)"); continue; }
  for input in "$dir"*; do
    [ -f "$input" ] || continue
    [ "$(basename "$input")" = README.md ] && continue
    mkdir -p "$work/artifacts/$t"
    if (cd "$work" && "$build/fuzz/$t" "${common[@]}" -artifact_prefix="$work/artifacts/$t/replay-" "$input" \
          >"$work/replay.log" 2>&1); then
      echo "   $t/$(basename "$input"): ok"
    else
      failed+=("$t/$(basename "$input")")
      echo "   $t/$(basename "$input"): FAILED"
      grep -E "ERROR|runtime error|fuzz check failed|SUMMARY" "$work/replay.log" | head -n 6 | sed 's/^/      /'
    fi
  done
done

# Keep what crashed beyond this run.
if compgen -G "$work/artifacts/*/*" >/dev/null; then
  mkdir -p "$build/artifacts"
  cp -r "$work/artifacts/." "$build/artifacts/"
  for t in "${targets[@]}"; do [ -f "$work/$t.log" ] && cp "$work/$t.log" "$build/artifacts/$t/"; done
  echo "== crashing inputs and logs kept in $build/artifacts"
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "== FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "== all fuzz targets passed"

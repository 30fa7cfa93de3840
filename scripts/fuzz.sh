#!/usr/bin/env bash
# Fuzzes every parser for real: builds the libFuzzer targets (clang, address and
# undefined-behaviour sanitizers, optimised) in build/fuzz and runs each target in
# turn for MINUTES minutes (default 10) at the lowest priority, one at a time.
# New inputs collect in build/fuzz/work/<target>; with --merge the kept corpus
# tests/fuzz/corpus/<target> is replaced by a small set of inputs that reaches every
# edge the old corpus and the new inputs reach. Crashes go to build/fuzz/artifacts;
# a summary line per target (executions, coverage, crashes) goes to build/fuzz/summary.txt.
#
#   scripts/fuzz.sh [--merge] [MINUTES] [TARGET...]     TARGET as hpgl_reader, ini, ...
set -euo pipefail
cd "$(dirname "$0")/.."

merge=0
if [ "${1:-}" = "--merge" ]; then merge=1; shift; fi
minutes=${1:-10}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(hpgl_reader packed_plot stroke_font zip_member bitmap_import ini machine_replies sim_frames)
  [ -f tests/fuzz/bitmap_import_fuzz.cpp ] && targets+=(bitmap_import)
fi

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
      -DVANTOREL_SANITIZE=address,undefined -DVANTOREL_BUILD_GUI=OFF -DVANTOREL_BUILD_FUZZ=ON >/dev/null
nice -n 19 cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

bin=build/fuzz/tests/fuzz
mkdir -p build/fuzz/artifacts build/fuzz/logs
# The INI target writes a file per input: a memory file system keeps that cheap.
tmp=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && tmp=/dev/shm

for t in "${targets[@]}"; do
  work=build/fuzz/work/$t
  mkdir -p "$work" "tests/fuzz/corpus/$t"
  seeds=("tests/fuzz/corpus/$t")
  extra=()
  if [ "$t" = hpgl_reader ]; then seeds+=(examples); extra=(-dict=tests/fuzz/hpgl.dict -max_len=4096); fi
  log=build/fuzz/logs/$t.log
  echo "== fuzz_$t for $minutes minutes =="
  status=0
  TMPDIR=$tmp UBSAN_OPTIONS=print_stacktrace=1 nice -n 19 "$bin/fuzz_$t" \
    -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/artifacts/$t-" "${extra[@]}" "$work" "${seeds[@]}" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  crashes=$(ls build/fuzz/artifacts | grep -c "^$t-" || true)
  line="$t: ${execs:-?} executions in $minutes min, ${cov:-no coverage line}, exit $status, artifacts $crashes"
  echo "$line" | tee -a build/fuzz/summary.txt
  if [ $merge -eq 1 ] && [ $status -eq 0 ]; then
    merged=build/fuzz/merged/$t
    rm -rf "$merged" && mkdir -p "$merged"
    # Edge coverage only (hit counts ignored): a small corpus that still reaches every
    # edge reached; the full working corpus stays in build/fuzz/work for the next run.
    TMPDIR=$tmp nice -n 19 "$bin/fuzz_$t" -merge=1 -use_counters=0 -timeout=10 "${extra[@]}" "$merged" \
      "tests/fuzz/corpus/$t" "$work" >>"$log" 2>&1
    rm -rf "tests/fuzz/corpus/$t" && cp -r "$merged" "tests/fuzz/corpus/$t"
    echo "   corpus kept: $(ls "tests/fuzz/corpus/$t" | wc -l) files, $(du -sh "tests/fuzz/corpus/$t" | cut -f1)"
  fi
done

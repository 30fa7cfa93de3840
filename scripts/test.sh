#!/usr/bin/env bash
# Installs the dependencies, builds every configuration the tests need and runs all
# tests: the release build (g++) and its Debian package, then an ASan+UBSan build (clang) with the fuzz
# targets' smoke runs, then a ThreadSanitizer build of the jobs tests (clang) with a
# one-minute soak of the job runner against the simulated machine.
# Exit status 0 only when everything passed.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)

echo "== release build (g++) =="
# The app tests run twice: offscreen, and once more on Xvfb with the xcb platform
# (the *_xcb tests, see tests/app/CMakeLists.txt).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=g++ -DVANTOREL_BUILD_BENCH=ON -DVANTOREL_APP_TESTS_ON_X=ON
cmake --build build/release -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build/release -j "$jobs" --output-on-failure

echo "== Debian package: file list, desktop files, installed programs start =="
./scripts/check-package.sh build/release

echo "== address and undefined-behaviour sanitizers (clang) =="
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DVANTOREL_SANITIZE=address,undefined -DVANTOREL_BUILD_GUI=OFF -DVANTOREL_BUILD_FUZZ=ON
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure

echo "== thread sanitizer on the job runner and its threads (clang) =="
# Only the jobs tests (and what they link) are built here; the other test executables
# of this configuration are not, so their placeholders are left out.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DVANTOREL_SANITIZE=thread -DVANTOREL_BUILD_GUI=OFF
cmake --build build/tsan -j "$jobs" --target test_jobs soak_runner
TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1" \
  ctest --test-dir build/tsan -j "$jobs" --output-on-failure -E '_NOT_BUILT$|runner_soak_smoke'

echo "== soak of the job runner against the simulated machine, one minute, thread sanitizer =="
# Random faults, machine types, copies, pauses and deletes; the long run is scripts/soak.sh.
TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp halt_on_error=1" \
  build/tsan/tests/jobs/soak_runner --seconds 60 --seed "$(date +%s)" --quiet

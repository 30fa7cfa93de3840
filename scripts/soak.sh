#!/usr/bin/env bash
# The long soak of the job runner against the simulated machine: builds soak_runner
# (release build, g++) and runs it for HOURS hours (fractions allowed) at the lowest
# priority, writing its progress every five minutes and its summary to
# build/soak-<date>.log. Exit status 0 when no invariant was broken.
#
#   scripts/soak.sh HOURS [SEED]          SOAK_BUILD=build/dev to use another build tree
set -euo pipefail
cd "$(dirname "$0")/.."
hours=${1:?usage: soak.sh HOURS [SEED]}
seed=${2:-$(date +%s)}
build=${SOAK_BUILD:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++
fi
nice -n 19 cmake --build "$build" -j "$(nproc)" --target soak_runner
seconds=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 }')
log=build/soak-$(date -u +%Y%m%dT%H%M%SZ).log
echo "soak for $hours h (seed $seed), log in $log"
nice -n 19 "$build/tests/jobs/soak_runner" --seconds "$seconds" --seed "$seed" --quiet 2>&1 | tee "$log"
exit "${PIPESTATUS[0]}"

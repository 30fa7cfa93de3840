#!/usr/bin/env bash
# Installs the dependencies, builds the program and starts it: as a demo, beside the
# simulated machine vantorel-sim on loopback (scripts/demo.sh), unless VANTOREL_HOME
# names the program folder of a real machine's settings.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)" --target vantorel vantorel-cli vantorel-sim

if [ -n "${VANTOREL_HOME:-}" ]; then
    exec build/release/src/app/vantorel "$@"
fi
exec ./scripts/demo.sh build/release/src/app/vantorel "$@"

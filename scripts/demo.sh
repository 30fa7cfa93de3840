#!/usr/bin/env bash
# A demo machine: starts vantorel-sim on loopback in the background, points the LAN
# link of a demo program folder at it, and runs the program (or the command given)
# with that folder. The simulator stops, with everything recorded, when the program
# ends (also after the restart that a language change makes).
#
#   scripts/demo.sh                                   # the program
#   scripts/demo.sh build/release/tools/cli/vantorel-cli send examples/shirt_pieces.plt
#
# The demo folder is build/demo-home (or $VANTOREL_DEMO_HOME); what the machine
# received is in its machine/ folder: frames.jsonl, jobs.jsonl, job-NNN-pen.plt,
# job-NNN-knife.plt, job-NNN-raster.png, para-writes.jsonl, test-prints.jsonl.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${VANTOREL_BUILD_DIR:-build/release}
sim="$build/tools/sim/vantorel-sim"
home=$(realpath -m "${VANTOREL_DEMO_HOME:-build/demo-home}")
para="$home/VantorelPara.ini"
records="$home/machine"

if [ ! -x "$sim" ]; then
    cmake --build "$build" -j "$(nproc)" --target vantorel-sim
fi
mkdir -p "$records"

# Sets KEY=VALUE in [SECTION] of the parameter file, keeping everything else.
set_key() {
    local section=$1 key=$2 value=$3 tmp
    tmp=$(mktemp "$para.XXXXXX")
    awk -v s="[$section]" -v k="$key" -v v="$value" '
        function put() { if (!done) { print k "=" v; done = 1 } }
        /^\[/ { if (in_s) put(); in_s = ($0 == s); seen = seen || in_s; print; next }
        in_s && index($0, k "=") == 1 { put(); next }
        { print }
        END { if (in_s) put(); if (!seen) { print s; print k "=" v } }
    ' "$para" >"$tmp"
    mv "$tmp" "$para"
}

# The machine, on a free loopback port; its first line names the port.
log="$records/vantorel-sim.log"
"$sim" --bind 127.0.0.1 --port 0 --out "$records" >"$log" 2>&1 &
sim_pid=$!
trap 'kill -TERM "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null; echo "demo machine stopped; its records: $records"' EXIT
port=
for _ in $(seq 100); do
    port=$(sed -n 's/^vantorel-sim listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$log")
    [ -n "$port" ] && break
    if ! kill -0 "$sim_pid" 2>/dev/null; then
        cat "$log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "vantorel-sim did not come up" >&2
    exit 1
fi

# The demo folder's settings: an inkjet plotter (machine type 0, the simulator's
# default parameter block) on the LAN at the simulator. Other settings made in the
# demo are kept from run to run.
touch "$para"
set_key Communication g_nCommunicateMode 1
set_key NetIP m_dwRemoteIP 127.0.0.1
set_key Link LanPort "$port"
grep -q '^g_nMachineType=' "$para" || set_key MachineType g_nMachineType 0
echo "demo machine on 127.0.0.1:$port, program folder $home"

# A language change restarts the program as a process of its own, so the machine
# keeps running while any instance with this program folder is still open.
program_running() {
    local pid
    for pid in $(pgrep -x vantorel); do
        tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "VANTOREL_HOME=$home" && return 0
    done
    return 1
}

export VANTOREL_HOME="$home"
status=0
if [ $# -gt 0 ]; then
    "$@" || status=$?
else
    "$build/src/app/vantorel" || status=$?
fi
while program_running; do
    sleep 1
done
exit "$status"

#!/usr/bin/env bash
# Online play on a poor link: arena-server on a free loopback port and four headless peers on the autopilot in one
# room (the first makes it by quick match, with its bots; three find it), every peer receiving through the client
# library's fault mode (5% lost, the rest 100 ms late: a 100 ms round trip). From the peers' event logs it reports
# how the host's shots kept to what the throwers aimed at, how often a hit a thrower saw was one the host counted,
# how far apart the peers' match clocks ran, and each peer's copy jumps. Not a test; it gates nothing.
#   bench/pvp_lag.sh [path/to/build] [match seconds]      (FAULT_DROP, FAULT_DELAY, PEERS, KEEP=dir)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/release}"
match="${2:-90}"
drop="${FAULT_DROP:-0.05}"
delay="${FAULT_DELAY:-0.1}"
peers="${PEERS:-4}"
sim="$build/src/arena-sim"
server="$build/src/arena-server"
for program in "$sim" "$server"; do
    [[ -x "$program" ]] || { echo "pvp_lag: no $program (build it with: cmake --build --preset release)" >&2; exit 1; }
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; $peers peers, match of $match s;" \
     "each peer drops $drop of what it receives and gets the rest $delay s late"

scratch="${KEEP:-$(mktemp -d "${TMPDIR:-/tmp}/pvp_lag.XXXXXX")}"
mkdir -p "$scratch"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [[ -n "${KEEP:-}" ]] || rm -rf "$scratch"
}
trap cleanup EXIT

# The peers share cores 0-9 with the room load bench; the service gets one of them too.
taskset -c 0-9 "$server" --bind 127.0.0.1 --port 0 >"$scratch/server.out" 2>&1 & pids+=($!)
for _ in $(seq 50); do grep -q "listening on" "$scratch/server.out" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$scratch/server.out")

peer() {
    local name=$1; shift
    taskset -c 0-9 "$sim" --mode pvp --server "127.0.0.1:$port" --name "$name" --quiet --seconds $((match + 60)) \
        --fault-drop "$drop" --fault-delay "$delay" --log "$scratch/$name.log" "$@" \
        >"$scratch/$name.json" 2>"$scratch/$name.err"
}
peer Peer1 --quick --match-time "$match" --seed 1 & host=$!
for _ in $(seq 150); do grep -q "Joined player ID" "$scratch/Peer1.err" 2>/dev/null && break; sleep 0.1; done
joiners=()
for i in $(seq 2 "$peers"); do
    peer "Peer$i" --quick --seed "$i" & joiners+=($!)
done
wait "$host" "${joiners[@]}" || echo "pvp_lag: a peer exited with an error (see $scratch/*.err with KEEP=dir)" >&2

python3 "$here/bench/pvp_lag_report.py" "$scratch"

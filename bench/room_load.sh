#!/usr/bin/env bash
# The room service under load (not a test; it gates nothing). Starts its own arena-server, its room thread pinned
# to one CPU and its send threads to others, and the clients in worker processes on the rest of CPUS; every run is
# bounded and stops by itself. Loopback only.
#   bench/room_load.sh [quick|full] [server-cpu] [send-cpus]
#   quick: 20 rooms; full: 200 rooms (1,600 clients), 500 rooms (4,000) for a minute, 500 idle rooms, and
#   200 rooms with 5% loss and 50 ms delay.
#   Defaults: the room thread on CPU 10, the send threads on 7,8,9, the clients on the rest of CPUS (0-10).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
load="$here/build/release/bench/room_load"
what="${1:-quick}"
cpu="${2:-10}"
send="${3:-7,8,9}"
cpus="${CPUS:-0-10}"
if [[ ! -x "$load" ]]; then
    echo "room_load.sh: no load generator at $load (build it with: cmake --build --preset release)" >&2
    exit 1
fi
# One socket per client, two with the fault mode, plus ENet's own.
ulimit -n 16384
run() {
    echo "== room_load $*"
    echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
    taskset -c "$cpus" "$load" --server-cpu "$cpu" --send-cpus "$send" "$@" || echo "(run reported losses or disconnects)"
}
case "$what" in
quick) run --rooms 20 --seconds 10 --workers 4 ;;
full)
    run --rooms 200 --seconds 30 --workers 10
    run --rooms 500 --seconds 60 --workers 14
    run --rooms 500 --seconds 20 --workers 10 --idle
    run --rooms 200 --seconds 30 --workers 10 --drop 0.05 --delay 0.05
    ;;
*) echo "room_load.sh: quick or full, not \"$what\"" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Two room services under the same load, back to back in both orders (not a test; it gates nothing): the load
# generator of this tree runs against another build's arena-server, then this tree's, then this tree's again and
# the other's, each with the load average beside it, CPUs as bench/room_load.sh has them.
#   bench/room_pair.sh OTHER_ARENA_SERVER [rooms] [seconds] [workers]
#   e.g. bench/room_pair.sh /tmp/room-before/build/release/src/arena-server 500 60 14
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
load="$here/build/release/bench/room_load"
other="${1:?usage: bench/room_pair.sh OTHER_ARENA_SERVER [rooms] [seconds] [workers]}"
ours="$here/build/release/src/arena-server"
rooms="${2:-500}"
seconds="${3:-60}"
workers="${4:-14}"
for bin in "$load" "$other" "$ours"; do
    if [[ ! -x "$bin" ]]; then
        echo "room_pair.sh: no $bin" >&2
        exit 1
    fi
done
ulimit -n 16384
run() {
    echo "== $1: $2"
    echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
    taskset -c "${CPUS:-0-10}" "$load" --server-bin "$2" --server-cpu 10 --send-cpus 7,8,9 --rooms "$rooms" \
        --seconds "$seconds" --workers "$workers" || echo "(run reported losses or disconnects)"
}
run other "$other"
run ours "$ours"
run ours "$ours"
run other "$other"

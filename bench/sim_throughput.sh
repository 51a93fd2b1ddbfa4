#!/usr/bin/env bash
# Load runs of the headless runner: the six-fighter Arena and the 50- and 100-bot stress rosters.
# Prints simulated seconds per wall-clock second and peak memory of each. Not a test; it gates nothing.
#   bench/sim_throughput.sh [path/to/arena-sim] [seconds]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
sim="${1:-$here/build/release/src/arena-sim}"
seconds="${2:-60}"
if [[ ! -x "$sim" ]]; then
    echo "sim_throughput: no runner at $sim (build it with: cmake --build --preset release)" >&2
    exit 1
fi

run() {
    local label="$1"
    shift
    local last
    # The player is on the autopilot; a run ends early when its match ends, and the rate stays comparable.
    last="$("$sim" --quiet --seed 1 --seconds "$seconds" "$@" | tail -n 1)"
    python3 - "$label" "$last" <<'PY'
import json, sys
label, line = sys.argv[1], sys.argv[2]
r = json.loads(line)
print(f"{label:<28} {r['sim_seconds']:8.1f} s sim  {r['wall_seconds']:7.2f} s wall  "
      f"{r['speed']:8.1f} sim-s/s  {r['frames']:7d} frames  peak {r['peak_rss_mb']} MiB")
PY
}

run "arena, 6 fighters"     --mode arena --player auto
run "arena, 50 bots"        --mode arena --player auto --bots 50
run "arena, 100 bots"       --mode arena --player auto --bots 100
run "survival, 6 fighters"  --mode survival --player auto

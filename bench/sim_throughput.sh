#!/usr/bin/env bash
# Load runs of the headless runner beside the bare floor program (bench/sim_floor: crowd, sweeps and
# broadphase only), on one pinned core and in one run, for 6, 50, 100 and 250 fighters besides the player.
# Prints sim-seconds per wall second of both, their ratio, the game's cost per fighter-frame and peak
# memory, and last how flat that cost is from 6 to 250 fighters, measured in pairs. Not a test; it gates
# nothing.
#   bench/sim_throughput.sh [path/to/build] [seconds]      (core: SIM_CORE, default 11; SIM_REPEATS, default 3)
# Each pair runs SIM_REPEATS times, game and floor in turn, and the fastest run of each counts: a six-fighter
# minute is a tenth of a second of wall time, and on a shared machine one preemption would decide it.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/release}"
seconds="${2:-60}"
core="${SIM_CORE:-11}"
repeats="${SIM_REPEATS:-3}"
sim="$build/src/arena-sim"
floor="$build/bench/sim_floor"
for program in "$sim" "$floor"; do
    if [[ ! -x "$program" ]]; then
        echo "sim_throughput: no $program (build it with: cmake --build --preset release)" >&2
        exit 1
    fi
done
echo "pinned to core $core; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; fastest of $repeats runs each"

# The profile store syncs to disk on every record it keeps; on a shared disk those waits were half of a
# six-fighter run's wall time. Keep the runs' profiles in memory so the figures are the simulation's.
scratch="$(mktemp -d "$([[ -d /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/sim_throughput.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# A fresh profile for each run, as without --profile.
game_run() {
    taskset -c "$core" "$sim" --quiet --seed 1 --seconds "$seconds" --profile "$(mktemp -d "$scratch/run.XXXXXX")" "$@" |
        tail -n 1
}

# The fastest of JSON lines (one a line) by speed: the game rounds its wall time to the millisecond, a
# thirtieth of a six-fighter minute, while its speed keeps four or five figures.
fastest() {
    python3 -c "import json,sys; print(max(sys.stdin.read().split(chr(10))[:-1], key=lambda l: json.loads(l)['speed']))"
}

run() {
    local label="$1" fighters="$2"
    shift 2
    local games="" floors="" game floor_line
    # The player is on the autopilot; a run ends early when its match ends, and the rate stays comparable.
    for ((i = 0; i < repeats; ++i)); do
        games+="$(game_run "$@")"$'\n'
        floors+="$(taskset -c "$core" "$floor" "$fighters" "$seconds")"$'\n'
    done
    game="$(printf '%s' "$games" | fastest)"
    floor_line="$(printf '%s' "$floors" | fastest)"
    python3 - "$label" "$fighters" "$game" "$floor_line" <<'PY'
import json, sys
label, fighters, game, floor = sys.argv[1], int(sys.argv[2]), json.loads(sys.argv[3]), json.loads(sys.argv[4])
per = game['sim_seconds'] / game['speed'] / (game['frames'] * fighters) * 1e6
print(f"{label:<22} game {game['speed']:8.1f} sim-s/s  floor {floor['speed']:8.1f} sim-s/s  "
      f"ratio {game['speed'] / floor['speed']:5.2f}x  {per:6.2f} us/fighter-frame  peak {game['peak_rss_mb']:.1f} MiB")
PY
}

run "arena, 6 fighters" 6 --mode arena --player auto
run "arena, 50 bots" 51 --mode arena --player auto --bots 50
run "arena, 100 bots" 101 --mode arena --player auto --bots 100
run "arena, 250 bots" 251 --mode arena --player auto --bots 250
# How flat the cost per fighter-frame is, from runs side by side: the machine's speed drifts by up to 2x
# over minutes, and the rows above are measured minutes apart. Each pair is a 250-bot run between two
# 6-fighter runs; the figure is the fastest 250-bot run over the fastest 6-fighter one of these, and each
# pair's own ratio (over the faster of its two) shows how far the drift reached into the section.
flats=""
for ((i = 0; i < repeats; ++i)); do
    flats+="$(game_run --mode arena --player auto)"$'\n'
    flats+="$(game_run --mode arena --player auto --bots 250)"$'\n'
    flats+="$(game_run --mode arena --player auto)"$'\n'
done
python3 - "$flats" <<'PY'
import json, sys
runs = [json.loads(line) for line in sys.argv[1].split("\n") if line]
per = lambda run, fighters: run['sim_seconds'] / run['speed'] / (run['frames'] * fighters) * 1e6
small = [per(run, 6) for i, run in enumerate(runs) if i % 3 != 1]
big = [per(run, 251) for i, run in enumerate(runs) if i % 3 == 1]
pairs = [big[k] / min(small[2 * k], small[2 * k + 1]) for k in range(len(big))]
print(f"{'flat, 250 over 6':<22} {min(big) / min(small):.2f}x per fighter-frame ({min(small):.2f} and {min(big):.2f} us; "
      f"pairs {' '.join(f'{r:.2f}x' for r in pairs)})")
PY
last="$(game_run --mode survival --player auto)"
python3 -c "import json,sys; r=json.loads(sys.argv[1]); print(f\"{'survival, 6 fighters':<22} game {r['speed']:8.1f} sim-s/s  peak {r['peak_rss_mb']:.1f} MiB\")" "$last"

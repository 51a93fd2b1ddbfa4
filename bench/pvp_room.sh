#!/usr/bin/env bash
# A 10-player online room on loopback: arena-server on a free port, a host and nine joining headless peers on
# the autopilot, playing a match of real time. Prints each peer's bandwidth (bytes per second in and out over
# the match), the time from the start of each peer's run (connect, lobby, quick match or join) to the first frame of
# its match, the host's
# processor time per frame online, and the same with the same ten fighters offline (the player and nine bots,
# unpaced). With FAULT_DROP and FAULT_DELAY every peer receives through the client library's fault mode.
# Figures come from one run on a shared machine: read them as rates and ratios. Not a test; it gates nothing.
#   bench/pvp_room.sh [path/to/build] [match seconds]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build/release}"
match="${2:-60}"
sim="$build/src/arena-sim"
server="$build/src/arena-server"
for program in "$sim" "$server"; do
    [[ -x "$program" ]] || { echo "pvp_room: no $program (build it with: cmake --build --preset release)" >&2; exit 1; }
done
fault=()
[[ -n "${FAULT_DROP:-}" ]] && fault+=(--fault-drop "$FAULT_DROP")
[[ -n "${FAULT_DELAY:-}" ]] && fault+=(--fault-delay "$FAULT_DELAY")
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores; match of $match s; fault: ${fault[*]:-none}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/pvp_room.XXXXXX")"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

"$server" --bind 127.0.0.1 --port 0 >"$scratch/server.out" 2>&1 & pids+=($!)
for _ in $(seq 50); do grep -q "listening on" "$scratch/server.out" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$scratch/server.out")
address="127.0.0.1:$port"

peer() {
    local name=$1; shift
    "$sim" --mode pvp --server "$address" --name "$name" --quiet --seconds $((match + 60)) "${fault[@]}" "$@" \
        >"$scratch/$name.json" 2>"$scratch/$name.err"
}
# The host creates the room by name; six peers find it by quick match (the lobby shows rooms of 8 or more as
# full, so the last three join it by name).
peer Host --create Bench --match-time "$match" --seed 1 & host=$!
for _ in $(seq 100); do grep -q "Joined player ID" "$scratch/Host.err" 2>/dev/null && break; sleep 0.1; done
joiners=()
for i in $(seq 2 7); do
    peer "Peer$i" --quick --seed "$i" & joiners+=($!)
done
sleep 3
for i in $(seq 8 10); do
    peer "Peer$i" --join Bench --seed "$i" & joiners+=($!)
done
wait "$host" "${joiners[@]}"

python3 - "$scratch" <<'PY'
import json, sys, glob, os
rows = []
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    with open(path) as f:
        lines = [l for l in f if l.strip()]
    s = json.loads(lines[-1])
    rows.append((os.path.basename(path)[:-5], s))
print(f"{'peer':8} {'host':>5} {'in B/s':>8} {'out B/s':>8} {'join s':>7} {'ms/frame':>9} {'copy max u/s':>12} {'jumps':>6} {'match s':>8} {'kills':>6}")
for name, s in rows:
    print(f"{name:8} {str(s.get('host')):>5} {s.get('bytes_in_per_second', 0):8.0f} {s.get('bytes_out_per_second', 0):8.0f} "
          f"{s.get('join_seconds', 0):7.2f} {s.get('cpu_ms_per_frame', 0):9.3f} {s.get('copy_fastest', 0):12.1f} "
          f"{s.get('copy_jumps', 0):6d} {s.get('match_seconds', 0):8.2f} {s.get('kills', 0):6d}")
ends = [s['end_service_time'] for _, s in rows if 'end_service_time' in s]
agree = len({json.dumps(s.get('players'), sort_keys=True) for _, s in rows}) == 1
print(f"every peer's final standings agree: {agree}")
if ends:
    print(f"match ends spread over {max(ends) - min(ends):.3f} s of service time")
print(f"mean in {sum(s.get('bytes_in_per_second',0) for _,s in rows)/len(rows):.0f} B/s, "
      f"mean out {sum(s.get('bytes_out_per_second',0) for _,s in rows)/len(rows):.0f} B/s per peer")
host = dict(rows).get('Host', {})
with open(os.path.join(sys.argv[1], 'host_ms'), 'w') as f:
    f.write(str(host.get('cpu_ms_per_frame', 0)))
PY

# Offline with the same ten fighters: the player and nine bots, unpaced, as long as the match in game time.
/usr/bin/time -f "%U %S" -o "$scratch/offline.time" "$sim" --mode arena --bots 9 --seed 1 --seconds "$match" --quiet \
    --ad skipped >"$scratch/offline.json"
python3 - "$scratch" <<'PY'
import json, sys, os
d = sys.argv[1]
s = json.loads(open(os.path.join(d, 'offline.json')).read().strip().splitlines()[-1])
user, system = map(float, open(os.path.join(d, 'offline.time')).read().split()[-2:])
offline = 1000.0 * (user + system) / max(1, s['frames'])
online = float(open(os.path.join(d, 'host_ms')).read())
print(f"host processor time per frame: online {online:.3f} ms, offline {offline:.3f} ms (whole process), "
      f"ratio {online / offline if offline else 0:.2f}")
PY

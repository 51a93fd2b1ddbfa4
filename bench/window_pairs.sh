#!/usr/bin/env bash
# Two or more builds of the game measured in turn on the same fixed frames (window_fps.sh --fixed-frame), so
# the shared machine's load falls on all of them alike: ROUNDS rounds, each build once a round, then the
# median of each build's frame time, p99 and CPU seconds, with the load average before and after. Options
# before -- go to window_fps.sh (--particles N, --pass-times, SIZE SECONDS CORES DISPLAY). Not a test.
#   bench/window_pairs.sh ROUNDS [window_fps options] -- ARENA_BINARY...
#   e.g. bench/window_pairs.sh 5 --particles 500 -- /work/main/build/release/src/arena build/release/src/arena
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
rounds="${1:?window_pairs: ROUNDS first}"
shift
options=()
while [[ $# -gt 0 && "$1" != "--" ]]; do
    options+=("$1")
    shift
done
[[ "${1:-}" == "--" ]] && shift
if [[ $# -lt 1 ]]; then
    echo "window_pairs: no builds after --" >&2
    exit 2
fi
builds=("$@")
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

echo "window_pairs: $rounds rounds, load before $(cut -d' ' -f1-3 /proc/loadavg)"
for r in $(seq "$rounds"); do
    for i in "${!builds[@]}"; do
        line="$(ARENA="${builds[$i]}" "$here/window_fps.sh" --fixed-frame "${options[@]}" || true)"
        frames="$(grep -E '^arena: frames' <<<"$line")"
        cpu="$(grep -E '^window_fps: cpu' <<<"$line")"
        load="$(grep -oE 'load [0-9.]+' <<<"$line")"
        echo "round $r build $i: ${frames#arena: }; ${cpu#window_fps: }; $load"
        mean="$(grep -oE 'mean [0-9.]+' <<<"$frames" | cut -d' ' -f2)"
        p99="$(grep -oE 'p99 [0-9.]+' <<<"$frames" | cut -d' ' -f2)"
        seconds="$(awk '{print $2 + $5}' <<<"${cpu#window_fps: }")"
        echo "$mean $p99 $seconds" >>"$out/$i"
    done
done
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
for i in "${!builds[@]}"; do
    mean="$(cut -d' ' -f1 "$out/$i" | median)"
    p99="$(cut -d' ' -f2 "$out/$i" | median)"
    cpu="$(cut -d' ' -f3 "$out/$i" | median)"
    awk -v b="${builds[$i]}" -v m="$mean" -v p="$p99" -v c="$cpu" \
        'BEGIN {printf "build %s: median mean %.2f ms (%.1f fps), median p99 %.2f ms, median cpu %.2f s\n", b, m, 1000 / m, p, c}'
done
echo "window_pairs: load after $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# Frame rate of the windowed game under Xvfb with Mesa's software renderer: one Arena match of SECONDS
# wall seconds at SIZE, pinned to CORES, with llvmpipe on as many threads as cores. Prints the game's own
# line (frames, mean, fps, p95, p99) and, with --pass-times, what each render pass costs. With --particles N
# the match keeps at least N particles of its own effects alive around the player the whole time (a UI
# script's `cheat particles N`). With --fixed-frame the game steps 1/60 s a frame from a fixed seed and the run
# ends after SECONDS of game time, so two builds draw the very same frames: use it to compare them. The last line
# is the CPU time the whole run took (start-up included): on fixed frames it compares two builds' work even when
# the shared machine's load moves their frame times. Not a test.
#   bench/window_fps.sh [--pass-times] [--particles N] [--fixed-frame] [SIZE [SECONDS [CORES [DISPLAY]]]]
#   defaults: 1920x1080, 10 s, cores 12-14, display :57
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
arena="${ARENA:-$here/build/release/src/arena}"
passes=()
particles=0
fixed=0
while [[ "${1:-}" == --* ]]; do
    case "$1" in
    --pass-times) passes=(--pass-times) ;;
    --particles)
        particles="${2:?--particles needs a count}"
        shift
        ;;
    --fixed-frame) fixed=1 ;;
    *)
        echo "window_fps: unknown option $1" >&2
        exit 2
        ;;
    esac
    shift
done
size="${1:-1920x1080}"
seconds="${2:-10}"
cores="${3:-12,13,14}"
display="${4:-:57}"
if [[ ! -x "$arena" ]]; then
    echo "window_fps: no game at $arena (build it with: cmake --build --preset release)" >&2
    exit 1
fi

Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
profile="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$profile"' EXIT
for _ in $(seq 50); do
    [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
    sleep 0.1
done

threads=$(($(echo "$cores" | tr ',' '\n' | wc -l)))
run=(--exit-after "$seconds")
if [[ "$particles" -gt 0 || "$fixed" -eq 1 ]]; then
    # The script ends the run after SECONDS (of game time when the frames are fixed); the exit time is a guard.
    {
        echo "expect scene _Scene1"
        if [[ "$particles" -gt 0 ]]; then
            printf 'wait 0.5\ncheat particles %s\n' "$particles"
        fi
        echo "wait $seconds"
    } >"$profile/load.script"
    run=(--exit-after "$((seconds * 4 + 30))" --script "$profile/load.script")
    [[ "$fixed" -eq 1 ]] && run+=(--fixed-frame)
fi
echo "window_fps: $size, $seconds s, cores $cores, particles $particles, fixed frames $fixed, load $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="$threads" ARENA_PROFILE_DIR="$profile" \
    /usr/bin/time -f 'window_fps: cpu %U s user, %S s system' \
    taskset -c "$cores" "$arena" --size "$size" --mode arena "${run[@]}" "${passes[@]}" 2>&1 |
    grep -E '^arena: (frames|pass)|^  |^arena: |:[0-9]+: |^window_fps: cpu'

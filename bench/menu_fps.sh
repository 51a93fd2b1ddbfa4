#!/usr/bin/env bash
# The menu's costs under Xvfb with Mesa's software renderer, at SIZE, pinned to CORES with llvmpipe on as
# many threads as cores: launch to the first menu frame, the shop's first opening (every hero and card
# built), and the frame times of the menu and of the open shop over SECONDS wall seconds each. The goal is
# at least 60 fps mean and a p99 under 25 ms. Not a test.
#   bench/menu_fps.sh [SIZE [SECONDS [CORES]]]
#   defaults: 1280x720, 10 s, cores 12-14
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bench="${MENU_FRAMES:-$here/build/release/bench/menu_frames}"
size="${1:-1280x720}"
seconds="${2:-10}"
cores="${3:-12,13,14}"
if [[ ! -x "$bench" ]]; then
    echo "menu_fps: no benchmark at $bench (build it with: cmake --build --preset release)" >&2
    exit 1
fi
command -v Xvfb >/dev/null || { echo "menu_fps: needs Xvfb (Debian package xvfb)" >&2; exit 1; }

display=":$((60 + RANDOM % 200))"
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
profile="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$profile"' EXIT
for _ in $(seq 50); do
    [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
    sleep 0.1
done

threads=$(($(echo "$cores" | tr ',' '\n' | wc -l)))
echo "menu_fps: $size, $seconds s each, cores $cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="$threads" ARENA_PROFILE_DIR="$profile" \
    SDL_AUDIODRIVER=dummy taskset -c "$cores" "$bench" "$size" "$seconds"

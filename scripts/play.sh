#!/usr/bin/env bash
# Sets up, builds the game and plays it. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GLAMDASH_PLAY_BUILD_DIR:-$root/build/play}"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLAMDASH_TESTS=OFF -DGLAMDASH_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target glamdash
[ "$#" -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && set -- --autoplay 8  # no display: the bot plays
exec "$build/glamdash" "$@"

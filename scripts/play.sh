#!/usr/bin/env bash
# Sets up, builds the game and opens its window. Extra arguments go to the
# game; --headless plays without a window and prints what happens.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${GLAMDASH_PLAY_BUILD_DIR:-$root/build/play}"

headless=false
for arg in "$@"; do
  case "$arg" in
    --headless | --frames | --autoplay | --check-levels | --replay | --automation) headless=true ;;
  esac
done
if ! $headless && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "play.sh: no display to open the game's window on; play headless with: bash scripts/play.sh --headless (or watch the bot play: bash scripts/play.sh --autoplay 8)" >&2
  exit 1
fi

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLAMDASH_TESTS=OFF -DGLAMDASH_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target glamdash
exec "$build/glamdash" "$@"

#!/usr/bin/env python3
"""Plays recorded sessions back and says whether they give the same game.

    tools/replay.py session.replay [more.replay ...] [--binary build/glamdash]

A recording comes from `glamdash --autoplay N --seed S --record FILE` or from
a QA script's `Game(seed=S, record=FILE)`. Each is played on a fresh data
folder with its own seed; a bot recording must end with the same bus events
and saved progress, a client recording must get every reply again. Exit code
0 when all match, 1 when one differs, 2 when one cannot be read or run.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from glamdash_client import Game, GameError  # noqa: E402


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("recordings", nargs="+")
    parser.add_argument("--binary", help="the glamdash program (default: $GLAMDASH_BINARY or build/glamdash)")
    args = parser.parse_args(argv)
    worst = 0
    for path in args.recordings:
        try:
            difference = Game.replay(path, binary=args.binary)
        except (OSError, ValueError, GameError) as error:
            print(f"{path}: cannot replay: {error}")
            worst = max(worst, 2)
            continue
        if difference is None:
            print(f"{path}: replay matches")
        else:
            print(f"{path}: replay differs: {difference}")
            worst = max(worst, 1)
    return worst


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

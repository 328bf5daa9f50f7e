#!/usr/bin/env python3
"""Runs a file of automation requests against `glamdash --automation --headless`.

The file holds one JSON request per line; a line without "id" gets the
next number. Blank lines and lines starting with '#' are skipped. Each reply
is printed as it comes, one JSON object per line. The exit code is 0 when
every reply was ok, 1 when one was not (the run stops there unless
--keep-going), and 2 when the game could not be run or stopped answering.

Unless --data-dir is given the game runs on a fresh temporary data folder,
so a QA run never touches a player's saved progress.
"""

import argparse
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from glamdash_client import DEFAULT_BINARY, Game  # noqa: E402


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("requests", help="file of requests, one JSON object per line ('-' for stdin)")
    parser.add_argument("--binary", default=os.environ.get("GLAMDASH_BINARY", DEFAULT_BINARY),
                        help="the glamdash program (default: $GLAMDASH_BINARY or build/glamdash)")
    parser.add_argument("--data-dir", help="data folder to run on (default: a fresh temporary one)")
    parser.add_argument("--seed", type=int, help="seed for a reproducible run")
    parser.add_argument("--keep-going", action="store_true", help="send every request even after a failed reply")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds to wait for each reply (default 60)")
    return parser.parse_args(argv)


def read_requests(path):
    """Yields (line number, text to send, its cmd or None)."""
    stream = sys.stdin if path == "-" else open(path, encoding="utf-8")
    next_id = 1
    with stream:
        for number, raw in enumerate(stream, start=1):
            text = raw.strip()
            if not text or text.startswith("#"):
                continue
            try:
                request = json.loads(text)
            except json.JSONDecodeError:
                yield number, text, None  # the game answers it with bad_request
                continue
            if isinstance(request, dict) and "id" not in request:
                request = {"id": next_id, **request}
            if isinstance(request, dict) and isinstance(request.get("id"), int):
                next_id = max(next_id, request["id"]) + 1
            cmd = request.get("cmd") if isinstance(request, dict) else None
            yield number, json.dumps(request, ensure_ascii=False), cmd


def run(args, data_dir):
    try:
        game = Game(seed=args.seed, data_dir=data_dir, binary=args.binary, timeout=args.timeout)
    except OSError as error:
        print(f"automation_runner: cannot run {args.binary}: {error}", file=sys.stderr)
        return 2
    failed = False
    for number, text, cmd in read_requests(args.requests):
        reply = game.send_line(text)
        if reply is None:
            print(f"automation_runner: no reply to line {number}: {text}", file=sys.stderr)
            return finish(game, 2)
        print(reply, flush=True)
        if not reply_ok(reply):
            failed = True
            if not args.keep_going:
                print(f"automation_runner: line {number} failed", file=sys.stderr)
                break
        if cmd == "quit":
            break  # the game ends after this reply
    return finish(game, 1 if failed else 0)


def reply_ok(reply):
    try:
        return json.loads(reply).get("ok") is True
    except (json.JSONDecodeError, AttributeError):
        return False


def finish(game, code):
    """Ends input (an orderly shutdown of the game) and waits for it."""
    exit_code = game.close()
    if exit_code != 0:
        print(f"automation_runner: the game exited with {exit_code}", file=sys.stderr)
        return max(code, 2)
    return code


def main(argv):
    args = parse_args(argv)
    if args.data_dir:
        return run(args, args.data_dir)
    with tempfile.TemporaryDirectory(prefix="glamdash-qa-") as data_dir:
        return run(args, data_dir)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""A small client for the game's automation interface, for QA scripts.

    from glamdash_client import Game

    with Game(seed=7) as game:              # a fresh data folder, headless
        game.step(60)
        game.click({"path": "Canvas/MainMenu/StartButton"})
        game.drag((320, 300), (420, 300), frames=20)
        game.wait_for({"component": "GlamDash.Win"}, shown=True, timeout=60)
        print(game.find(component="GlamDash.GuyCollect"))

    with Game(seed=7, record="session.replay") as game:   # every request kept
        ...
    Game.replay("session.replay")           # None when it plays back the same

A recording is the file `glamdash --autoplay --record` writes too: a header
(seed, content version), one request a line, and what the session ended
with (bus events and saved progress) or, from this client, each reply.
"""

import hashlib
import json
import os
import select
import shutil
import subprocess
import tempfile

DEFAULT_BINARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "glamdash")
CONTENT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
MAGIC = "# glamdash replay 1"
EXPECT = "# expect "
REPLY = "# reply "


class GameError(Exception):
    """A reply that is not ok: its code ("not_found", "timeout", …) and message."""

    def __init__(self, request, error):
        self.request = request
        self.code = error.get("code") if isinstance(error, dict) else None
        self.message = error.get("message") if isinstance(error, dict) else str(error)
        super().__init__(f"{request.get('cmd')}: {self.code}: {self.message}")


def binary_path(binary=None):
    return binary or os.environ.get("GLAMDASH_BINARY", DEFAULT_BINARY)


def content_version():
    """The digest the game computes over content/: every file's path and bytes."""
    # FNV-1a, 64 bits, over sorted relative paths then bytes, as the game does.
    files = []
    for root, _, names in os.walk(CONTENT_DIR):
        for name in names:
            files.append(os.path.join(root, name))
    files.sort()
    value = 1469598103934665603
    for path in files:
        for chunk in (os.path.relpath(path, CONTENT_DIR).replace(os.sep, "/").encode(), open(path, "rb").read()):
            for byte in chunk:
                value = ((value ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016x}"


class Game:
    """The game under automation (`glamdash --automation --headless`)."""

    def __init__(self, seed=None, data_dir=None, binary=None, timeout=60.0, record=None, log=None):
        """log: a file the game's log lines go to (default: none; they are
        also in glamdash.log in the data folder)."""
        self.timeout = timeout
        self._owned_dir = None
        if data_dir is None:
            self._owned_dir = tempfile.mkdtemp(prefix="glamdash-qa-")
            data_dir = self._owned_dir
        self.data_dir = data_dir
        command = [binary_path(binary), "--automation", "--headless", "--data-dir", data_dir]
        if seed is not None:
            command += ["--seed", str(seed)]
        self.seed = seed
        self._log = open(log, "ab") if log else subprocess.DEVNULL
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._log)
        self._pending = b""
        self._next_id = 1
        self._record_path = record
        self._recorded = []
        if record is not None and seed is None:
            raise ValueError("a recording needs a seed to replay")

    # --- the session ---------------------------------------------------------

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        """Ends input: the game shuts down in order. Writes the recording."""
        if self.process is None:
            return 0
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        try:
            code = self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = self.process.wait()
        self.process = None
        if self._log is not subprocess.DEVNULL:
            self._log.close()
        if self._record_path is not None:
            self._write_recording()
        if self._owned_dir is not None:
            shutil.rmtree(self._owned_dir, ignore_errors=True)
        return code

    def request(self, cmd, check=True, **args):
        """Sends one request and answers its result; raises GameError on a
        reply that is not ok (unless check is False: then the whole reply)."""
        message = {"id": self._next_id, "cmd": cmd, **args}
        self._next_id += 1
        line = json.dumps(message, ensure_ascii=False)
        self.process.stdin.write(line.encode("utf-8") + b"\n")
        self.process.stdin.flush()
        reply_text = self._read_line()
        if reply_text is None:
            raise GameError(message, {"code": "no_reply", "message": "the game stopped answering"})
        reply = json.loads(reply_text)
        if self._record_path is not None:
            self._recorded.append(({"cmd": cmd, **args}, reply))
        if not check:
            return reply
        if not reply.get("ok"):
            raise GameError(message, reply.get("error"))
        return reply.get("result")

    def send_line(self, text):
        """Sends one request line as written (a QA file's line, even a broken
        one) and answers the reply line, or None when the game stopped."""
        try:
            self.process.stdin.write(text.encode("utf-8") + b"\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            return None
        return self._read_line()

    def _read_line(self):
        while b"\n" not in self._pending:
            ready, _, _ = select.select([self.process.stdout], [], [], self.timeout)
            if not ready:
                return None
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                return None
            self._pending += chunk
        line, _, self._pending = self._pending.partition(b"\n")
        return line.decode("utf-8", errors="replace")

    # --- what a QA script does ---------------------------------------------------

    def hello(self):
        return self.request("hello")

    def step(self, frames=1, dt=None):
        return self.request("step", frames=frames, **({} if dt is None else {"dt": dt}))

    def advance(self, seconds, realtime=False):
        return self.request("advance", seconds=seconds, realtime=realtime)

    def find(self, component=None, name=None, tag=None, shown=None):
        args = {k: v for k, v in (("component", component), ("name", name), ("tag", tag), ("shown", shown))
                if v is not None}
        return self.request("find", **args)

    def get(self, target, field):
        return self.request("get", target=target, field=field)

    def set(self, target, field, value):
        return self.request("set", target=target, field=field, value=value)

    def call(self, target, op, *args):
        return self.request("call", target=target, op=op, args=list(args))

    def click(self, target):
        return self.request("click", target=target)

    def text(self, target):
        return self.request("text", target=target)

    def touch(self, phase, x, y, finger=0):
        return self.request("touch", phase=phase, x=x, y=y, finger=finger)

    def drag(self, start, end, frames=10):
        return self.request("drag", **{"from": list(start), "to": list(end), "frames": frames})

    def wait_for(self, target, timeout=30, shown=None, exists=None, field=None, equals=None):
        args = {"target": target, "timeout": timeout}
        if shown is not None:
            args["shown"] = shown
        if exists is not None:
            args["exists"] = exists
        if field is not None:
            args["field"] = field
            args["equals"] = equals
        return self.request("wait_for", **args)

    def screenshot(self, path):
        return self.request("screenshot", path=path)

    def events(self):
        return self.request("events")

    def prefs(self):
        return self.request("prefs", op="all")

    # --- recordings ------------------------------------------------------------------

    def _write_recording(self):
        header = {"seed": self.seed, "content": content_version(), "source": "client"}
        with open(self._record_path, "w", encoding="utf-8") as out:
            out.write(MAGIC + "\n# " + json.dumps(header) + "\n")
            for request, reply in self._recorded:
                out.write(json.dumps(request, ensure_ascii=False) + "\n")
                out.write(REPLY + json.dumps(reply, ensure_ascii=False) + "\n")

    @staticmethod
    def read_recording(path):
        """(header, [(request, recorded reply or None)], expect or None)."""
        with open(path, encoding="utf-8") as stream:
            lines = stream.read().splitlines()
        if not lines or lines[0] != MAGIC:
            raise ValueError(f"{path} is not a glamdash replay")
        header, entries, expect = None, [], None
        for number, line in enumerate(lines[1:], start=2):
            if not line.strip():
                continue
            if line.startswith(EXPECT):
                expect = json.loads(line[len(EXPECT):])
            elif line.startswith(REPLY):
                if not entries:
                    raise ValueError(f"{path}:{number}: a reply before any request")
                entries[-1] = (entries[-1][0], json.loads(line[len(REPLY):]))
            elif line.startswith("#"):
                if header is None:
                    try:
                        header = json.loads(line[1:])
                    except json.JSONDecodeError:
                        pass
            else:
                entries.append((json.loads(line), None))
        return header or {}, entries, expect

    @staticmethod
    def replay(path, binary=None):
        """Plays a recording back on a fresh folder with its seed. None when
        every reply (or the events and saved progress it ended with) come
        again; else the first difference, in words."""
        header, entries, expect = Game.read_recording(path)
        if header.get("content") not in (None, content_version()):
            return f"recorded on content {header['content']}, this checkout has {content_version()}"
        with Game(seed=header.get("seed"), binary=binary) as game:
            for number, (request, recorded) in enumerate(entries, start=1):
                reply = game.request(request["cmd"], check=False, **{k: v for k, v in request.items()
                                                                   if k not in ("cmd", "id")})
                if recorded is not None:
                    if _without_id(reply) != _without_id(recorded):
                        return f"request {number} {json.dumps(request)}: recorded {recorded}, replayed {reply}"
                elif not reply.get("ok"):
                    return f"request {number} {json.dumps(request)} failed: {reply}"
            if expect is not None:
                got = {"events": game.events(), "prefs": game.prefs()}
                for key in ("events", "prefs"):
                    if got.get(key) != expect.get(key):
                        return f"{key} differ: {_first_difference(expect.get(key), got.get(key))}"
        return None


def _without_id(reply):
    return {k: v for k, v in reply.items() if k != "id"}


def _first_difference(want, got, at=""):
    if type(want) is not type(got):
        return f"{at or 'top'}: recorded {want!r:.200}, replayed {got!r:.200}"
    if isinstance(want, list):
        for i, (a, b) in enumerate(zip(want, got)):
            if a != b:
                return _first_difference(a, b, f"{at}[{i}]")
        return f"{at}: recorded {len(want)} entries, replayed {len(got)}"
    if isinstance(want, dict):
        for key in sorted(set(want) | set(got)):
            if want.get(key) != got.get(key):
                return _first_difference(want.get(key), got.get(key), f"{at}.{key}")
    return f"{at or 'top'}: recorded {want!r:.200}, replayed {got!r:.200}"


def digest(value):
    """A short fingerprint of a JSON value, for logs."""
    return hashlib.sha1(json.dumps(value, sort_keys=True).encode()).hexdigest()[:12]

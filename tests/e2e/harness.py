"""Running the built program on given input in a fresh folder, and comparing what it did."""

import atexit
import dataclasses
import difflib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
STAMP = re.compile(rb"^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} ")
DEFAULT_TIMEOUT = 20
NOBODY = 65534  # user nobody, and group nogroup


class Failure(Exception):
    """A case found the program doing something other than expected."""


class Skip(Exception):
    """A case cannot run on this machine; the message says why."""


@dataclass
class Context:
    program: str
    runner: list  # command prefix, empty for the native program
    user: list = field(default_factory=list)  # command prefix that runs it as another user

    @property
    def native(self) -> bool:
        return not self.runner

    def sanitizer(self):
        """"address" or "thread" when the program was built with that sanitizer, else None."""
        with open(self.program, "rb") as f:
            data = f.read()
        for name in ("address", "thread"):
            if f"__{name[0]}san_init".encode() in data:
                return name
        return None


# The registry of cases: name -> (function, linux_only)
CASES = {}


def case(name, linux_only=False):
    """Registers `fn(ctx)` under `name`. linux_only cases are skipped with --runner."""
    def register(fn):
        add_case(name, fn, linux_only)
        return fn
    return register


def add_case(name, fn, linux_only=False):
    assert name not in CASES, name
    CASES[name] = (fn, linux_only)


@dataclass
class Result:
    stdout: bytes
    stderr: bytes
    status: int


def command(ctx: Context, launch=None):
    """The command line that runs the program; `launch` (a dict for launch.py) sets the
    file-creation mask, resource limits or signals of the process before it starts."""
    cmd = list(ctx.user) + list(ctx.runner) + [ctx.program]
    if launch:
        # launch.py comes before the change of user: what it sets is kept across both execs, and
        # another user may be unable to read it, or the interpreter, in the test runner's folders.
        cmd = [sys.executable, "-B", os.path.join(HERE, "launch.py"), json.dumps(launch), "--"] + cmd
    return cmd


_copies = {}  # program -> its copy that every user may run
_copies_lock = threading.Lock()


def copy_for_all_users(program):
    """A copy of `program` in a folder of its own (mode 0755) that every user may enter and run
    it from, made once per program and removed when the tests end. The program may lie in a
    folder that only its owner may enter, such as a checkout under /root."""
    with _copies_lock:
        if program not in _copies:
            folder = tempfile.mkdtemp(prefix="quizkonfig-e2e-program-")
            atexit.register(shutil.rmtree, folder, ignore_errors=True)
            os.chmod(folder, 0o755)
            copy = os.path.join(folder, os.path.basename(program))
            shutil.copyfile(program, copy)
            os.chmod(copy, 0o755)
            _copies[program] = copy
        return _copies[program]


def as_user(ctx: Context, uid, groups=()):
    """The context that runs the program as `uid` (root: `ctx` itself), in group nogroup and,
    besides, `groups`, from a copy that this user may run."""
    setpriv = shutil.which("setpriv")
    if os.geteuid() != 0 or not setpriv:
        raise Skip("needs root and setpriv to run the program as another user")
    if uid == 0:
        return ctx
    extra = f"--groups={','.join(map(str, groups))}" if groups else "--clear-groups"
    return dataclasses.replace(ctx, program=copy_for_all_users(ctx.program),
                               user=[setpriv, f"--reuid={uid}", f"--regid={NOBODY}", extra])


def run(ctx: Context, cwd: str, stdin=b"", launch=None, prefix=(), timeout=DEFAULT_TIMEOUT):
    """Runs the program in `cwd`. `stdin` is bytes (piped in), or an open file / file
    descriptor."""
    cmd = list(prefix) + command(ctx, launch)
    data = stdin if isinstance(stdin, (bytes, bytearray)) else None
    # On a loaded machine Wine now and then fails to start a program at all: status 1 and not a
    # byte on either stream, which the program itself never gives (every run of it prints its
    # banner or an error line). Such a start is tried once more, where the input can be given
    # again; a program that truly ends so does it the second time too, and the case fails.
    tries = 2 if ctx.runner and data is not None else 1
    for _ in range(tries):
        try:
            proc = subprocess.run(cmd, cwd=cwd, input=data,
                                  stdin=None if data is not None else stdin,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout} s (hangs?)")
        if (proc.stdout, proc.stderr, proc.returncode) != (b"", b"", 1):
            break
    return Result(proc.stdout, proc.stderr, proc.returncode)


class Folder:
    """A fresh temporary folder that a case runs the program in."""

    def __init__(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="quizkonfig-e2e-")
        self.path = self._tmp.name

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        # A case may have made parts read-only or owned by another user; root can remove them.
        self._tmp.cleanup()

    def join(self, name):
        return os.path.join(self.path, name)

    def write(self, name, data: bytes, mode=None):
        with open(self.join(name), "wb") as f:
            f.write(data)
        if mode is not None:
            os.chmod(self.join(name), mode)

    def snapshot(self):
        """Everything in the folder: name -> ("file", bytes) / ("link", target) / ("dir",)."""
        state = {}
        for name in sorted(os.listdir(self.path)):
            full = self.join(name)
            if os.path.islink(full):
                state[name] = ("link", os.readlink(full))
            elif os.path.isdir(full):
                state[name] = ("dir",)
            else:
                with open(full, "rb") as f:
                    state[name] = ("file", f.read())
        return state


def show(data) -> str:
    """Bytes as readable lines for a diff: every line end shown, odd bytes escaped."""
    if data is None:
        return "(none)\n"
    if isinstance(data, str):
        data = data.encode()
    lines = data.split(b"\n")
    shown = [repr(line)[2:-1] + ("\\n" if i < len(lines) - 1 else "") for i, line in enumerate(lines)]
    if shown and shown[-1] == "":
        shown.pop()
    return "".join(line + "\n" for line in shown) or "(empty)\n"


def diff(what, expected, actual) -> str:
    exp, act = show(expected), show(actual)
    lines = list(difflib.unified_diff(exp.splitlines(True), act.splitlines(True),
                                      "expected " + what, "actual " + what, n=2))
    if len(lines) > 80:
        lines = lines[:80] + [f"... ({len(lines) - 80} more diff lines)\n"]
    return "".join(lines)


def stderr_problem(stderr: bytes, error) -> str:
    """None if standard error is as expected: empty when `error` is None, otherwise exactly one
    line of a time stamp and the text `error`."""
    if error is None:
        return None if stderr == b"" else diff("stderr", b"", stderr)
    match = STAMP.match(stderr)
    if not match:
        return "stderr does not start with a time stamp YYYY/MM/DD HH:MM:SS:\n" + show(stderr)
    rest = stderr[match.end():]
    want = error.encode() + b"\n"
    return None if rest == want else diff("stderr after the time stamp", want, rest)


def compare(result: Result, stdout=None, status=None, error=None, before=None, after=None,
            folder=None) -> list:
    """Problems found, as readable texts. `stdout` None is not checked. `before`, a folder
    snapshot from before the run, plus `after`, the files that the run must have written
    ({name: bytes}), give the whole expected folder: nothing else may be there."""
    problems = []
    if status is not None and result.status != status:
        problems.append(f"exit status: expected {status}, got {result.status}")
    if stdout is not None and result.stdout != stdout:
        problems.append(diff("stdout", stdout, result.stdout))
    if (p := stderr_problem(result.stderr, error)) is not None:
        problems.append(p)
    if folder is not None:
        want = dict(before or {})
        for name, data in (after or {}).items():
            if want.get(name, ("file",))[0] == "link":
                continue  # a link stays a link; its target is checked by the case
            want[name] = ("file", data)
        got = folder.snapshot()
        if set(got) != set(want):
            problems.append(f"folder holds {sorted(got)}, expected {sorted(want)}")
        for name in sorted(set(got) & set(want)):
            if got[name] != want[name]:
                if got[name][0] == want[name][0] == "file":
                    problems.append(diff(name, want[name][1], got[name][1]))
                else:
                    problems.append(f"{name}: expected {want[name][:1]}, got {got[name][:1]}")
    return problems


def expect(problems, context=""):
    if problems:
        head = context + "\n" if context else ""
        raise Failure(head + "\n".join(problems))


def shell_line(cmd) -> str:
    return " ".join(shlex.quote(c) for c in cmd)

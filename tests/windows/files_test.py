#!/usr/bin/env python3
"""Quiz files that Windows will not let quizkonfig.exe replace at once, or at all, under Wine.

Usage: files_test.py --program quizkonfig.exe --holder hold_file.exe --runner /usr/lib/wine/wine64

The end-to-end suite covers the other file faults under Wine; its read-only cases take another
user, which Wine does not have. Here the files get the read-only attribute instead, or another
Windows program (hold_file.exe) holds one open as a virus scanner, a sync tool or an editor
would: for a moment or for the whole run, the old file or the new temporary one. Each case runs
a scripted dialogue and checks the exit status, the error line with the system's message, the
standard output against the reference model of the end-to-end suite, and every file left in the
folder with its attributes as Windows programs see them (read by hold_file.exe inside Wine).

A save waits about two seconds for a file that another program holds: a hold shorter than that
must not stop it, a hold for the whole run must, leaving both old files. Run with WINEPREFIX set
to a prepared prefix.
"""

import argparse
import fnmatch
import functools
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import reference  # noqa: E402

TIMEOUT = 60.0

# The model takes a while over a long dialogue, and several cases share one.
expect = functools.lru_cache(maxsize=None)(reference.run)


def session(questions):
    """A dialogue of text questions; the lines of each are as long as an author's might be."""
    lines = ["j", "Hovedsteder"]
    for i in range(questions):
        lines += ["j"] if i else []
        lines += ["t", f"Spørsmål {i}: hva heter hovedstaden i landet som vi har i tankene nå?",
                  "Oslo", "oslo", ".", "5", "Ja, det stemmer!", "Nei, det var feil.",
                  f"bilder/hovedstad-{i:06d}-i-et-langt-filnavn.png"]
    return ("\n".join(lines) + "\n").encode("utf-8") + LAST_ANSWER


# The "n" to "Lage mer spørsmål?", then Enter at the farewell.
LAST_ANSWER = b"n\n\n"


# One question: the save comes right after the last answer.
SMALL = session(1)
# Enough questions for a config.js of several megabytes, which takes its temporary file a while
# to write: long enough for a scanner that polls to find it.
LARGE = session(20000)

OLD_CONFIG = b"let myTitle = \"gammel\";\nlet theQuestions = [];\n" + b"// gammel\n" * 40
OLD_PICTURES = b"gammel.png\n" * 10

# What the system says for ERROR_ACCESS_DENIED and ERROR_SHARING_VIOLATION: Windows' wording,
# and Wine's.
ACCESS_DENIED = ("Access is denied.", "Access denied.")
SHARING_VIOLATION = ("The process cannot access the file because it is being used by another "
                     "process.", "Sharing violation.")
IS_A_FOLDER = ("is a directory",)

STAMP = r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d "

# The attributes that the test sets and compares. Wine shows every file as "archive" whether or
# not it was set, so that mark tells nothing here.
MARKS = {"readonly", "hidden", "system"}


def error_line(operation, name, reasons):
    alternatives = "|".join(re.escape(reason) for reason in reasons)
    return re.compile(f"{STAMP}{operation} {re.escape(name)}: (?:{alternatives})\n")


@dataclass(frozen=True)
class Old:
    """A file in the folder before the run, with its attributes."""
    content: bytes
    marks: frozenset = frozenset()


def old(content, *marks):
    return Old(content, frozenset(marks))


FOLDER = "folder"  # a folder in place of a file


@dataclass(frozen=True)
class Hold:
    """hold_file.exe holds `name` open, sharing `sharing`: for `ms` milliseconds from a moment
    just before the save, or (ms None) from before the program starts until it has ended."""
    name: str
    sharing: str
    ms: int = None


@dataclass(frozen=True)
class Scan:
    """hold_file.exe waits for a file matching `pattern` and holds it for `ms` milliseconds,
    once it may: `gets` tells whether it must get hold of the file ("held"), or see it and be
    refused until it has gone ("refused")."""
    pattern: str
    sharing: str
    ms: int
    gets: str


BOTH_OLD = {"config.js": old(OLD_CONFIG), "bildeliste.txt": old(OLD_PICTURES)}


@dataclass(frozen=True)
class Case:
    name: str
    before: dict
    other: object = None  # a Hold, a Scan, or None
    dialogue: bytes = SMALL
    # None: saved, both files new with the old ones' marks. Otherwise the error line, and the
    # files that are new afterwards (none unless named).
    error: re.Pattern = None
    new: tuple = ()
    # Whether to look at the temporary config.js while the save waits for bildeliste.txt.
    look_at_temp: bool = False
    # Whether the save may also go through (both files new) instead of failing with `error`:
    # a hold that ends about when the save stops waiting.
    or_saved: bool = False


CASES = [
    # Held for a moment, just before the save: the save waits, and goes through.
    *[Case(f"config.js held ({sharing}) for {ms} ms from just before the save", BOTH_OLD,
           Hold("config.js", sharing, ms))
      for ms in (300, 1500) for sharing in ("none", "read")],
    Case("bildeliste.txt held (none) for 1500 ms from just before the save", BOTH_OLD,
         Hold("bildeliste.txt", "none", 1500)),
    # Sharing deletion lets the check pass; the rename over the file waits instead.
    Case("config.js held (read-write-delete) for 1500 ms from just before the save", BOTH_OLD,
         Hold("config.js", "read-write-delete", 1500)),
    # A scanner on the new files. One that does not share deletion would, holding a temporary
    # file longer than the save waits, stop the rename and then the removal, and leave the file
    # behind: it must not get hold of it at all. One that shares deletion may, for any time,
    # and the save does not wait for it.
    *[Case(f"a scanner that shares {sharing} tries {pattern} for as long as it is there",
           BOTH_OLD, Scan(pattern, sharing, 5000, "refused"), LARGE)
      for pattern, sharing in [(".config.js.*.tmp", "read-write"), (".config.js.*.tmp", "none"),
                               (".bildeliste.txt.*.tmp", "none")]],
    Case("a scanner that shares read-write-delete holds .config.js.*.tmp for 5 s", BOTH_OLD,
         Scan(".config.js.*.tmp", "read-write-delete", 5000, "held"), LARGE),

    # Held for the whole run: the save gives up, and both old files stay.
    *[Case(f"config.js held ({sharing}) for the whole run", BOTH_OLD,
           Hold("config.js", sharing), error=error_line("open", "config.js", SHARING_VIOLATION))
      for sharing in ("none", "read")],
    Case("bildeliste.txt held (none) for the whole run, after config.js was written", BOTH_OLD,
         Hold("bildeliste.txt", "none"),
         error=error_line("open", "bildeliste.txt", SHARING_VIOLATION), look_at_temp=True),
    # A file that another program has open, with any sharing, cannot be replaced: each is checked
    # for that before the first rename, and one that stays held leaves both old.
    Case("config.js held (read-write-delete) for the whole run: the rename is refused",
         BOTH_OLD, Hold("config.js", "read-write-delete"),
         error=error_line("write", "config.js", SHARING_VIOLATION)),
    Case("bildeliste.txt held (read-write-delete) for the whole run: both stay old",
         BOTH_OLD, Hold("bildeliste.txt", "read-write-delete"),
         error=error_line("write", "bildeliste.txt", SHARING_VIOLATION)),
    # Let go about when the save stops waiting: saved, or both old, never config.js alone.
    Case("bildeliste.txt held (read-write-delete) for 2500 ms from just before the save",
         BOTH_OLD, Hold("bildeliste.txt", "read-write-delete", 2500),
         error=error_line("write", "bildeliste.txt", SHARING_VIOLATION), or_saved=True),

    # Files that cannot be replaced at all.
    Case("a read-only config.js",
         {"config.js": old(OLD_CONFIG, "readonly"), "bildeliste.txt": old(OLD_PICTURES)},
         error=error_line("open", "config.js", ACCESS_DENIED)),
    Case("a read-only bildeliste.txt, after config.js was written",
         {"config.js": old(OLD_CONFIG), "bildeliste.txt": old(OLD_PICTURES, "readonly")},
         error=error_line("open", "bildeliste.txt", ACCESS_DENIED)),
    Case("both read-only: the first one stops the run",
         {"config.js": old(OLD_CONFIG, "readonly"),
          "bildeliste.txt": old(OLD_PICTURES, "readonly")},
         error=error_line("open", "config.js", ACCESS_DENIED)),
    Case("a folder named config.js", {"config.js": FOLDER, "bildeliste.txt": old(OLD_PICTURES)},
         error=error_line("open", "config.js", IS_A_FOLDER)),
    Case("a folder named bildeliste.txt, after config.js was written",
         {"config.js": old(OLD_CONFIG), "bildeliste.txt": FOLDER},
         error=error_line("open", "bildeliste.txt", IS_A_FOLDER)),

    # Attributes: the new files keep the old ones' hidden and system marks, and get no others.
    Case("hidden config.js", {"config.js": old(OLD_CONFIG, "hidden"),
                              "bildeliste.txt": old(OLD_PICTURES)}),
    Case("system config.js, hidden and system bildeliste.txt",
         {"config.js": old(OLD_CONFIG, "system"),
          "bildeliste.txt": old(OLD_PICTURES, "hidden", "system")}),
    Case("no old files: the new ones are not hidden", {}),
    Case("a plain old config.js and no bildeliste.txt", {"config.js": old(OLD_CONFIG)}),
]


class Helper:
    """Runs hold_file.exe under Wine."""

    def __init__(self, runner, holder, folder, env):
        self.runner, self.holder, self.folder, self.env = runner, holder, folder, env

    def command(self, *args):
        result = subprocess.run([self.runner, self.holder, *args], cwd=self.folder,
                                env=self.env, capture_output=True, timeout=TIMEOUT)
        if result.returncode != 0:
            raise RuntimeError(f"hold_file.exe {' '.join(args)}: status {result.returncode}, "
                               f"{result.stderr.decode(errors='replace')}")
        return result.stdout.decode().strip()

    def marks(self, name):
        return frozenset(self.command("show", name).split(",")) & MARKS

    def start(self, *args):
        return subprocess.Popen([self.runner, self.holder, *args], cwd=self.folder,
                                env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)


def read_line(process, timeout):
    """The next line that the helper prints, or b"" if none comes in time."""
    ready, _, _ = select.select([process.stdout], [], [], timeout)
    return process.stdout.readline() if ready else b""


def expect_line(process, wanted, timeout=TIMEOUT):
    line = read_line(process, timeout)
    if not re.fullmatch(wanted, line.decode(errors="replace").rstrip("\n")):
        raise RuntimeError(f"hold_file.exe printed {line!r}, expected {wanted!r}")
    return line.decode().rstrip("\n")


class Collector(threading.Thread):
    """Gathers one output stream of the program as it comes."""

    def __init__(self, stream):
        super().__init__(daemon=True)
        self.stream, self.data, self.lock = stream, bytearray(), threading.Lock()
        self.start()

    def run(self):
        while chunk := self.stream.read1(65536):
            with self.lock:
                self.data += chunk

    def now(self):
        with self.lock:
            return bytes(self.data)


class TempWatcher(threading.Thread):
    """Notes Wine's record of the DOS attributes of each temporary config.js that it sees."""

    def __init__(self, folder):
        super().__init__(daemon=True)
        self.folder, self.seen, self.running = folder, {}, True
        self.start()

    def run(self):
        while self.running:
            for name in fnmatch.filter(os.listdir(self.folder), ".config.js.*.tmp"):
                # The last reading counts: the record may come a moment after the file.
                try:
                    self.seen[name] = os.getxattr(os.path.join(self.folder, name),
                                                  "user.DOSATTRIB")
                except FileNotFoundError:
                    pass  # gone already
                except OSError as error:
                    self.seen[name] = str(error)  # no record: no attributes
            time.sleep(0.01)

    def stop(self):
        self.running = False
        self.join()
        return self.seen


def prepare(helper, folder, before):
    for name, content in before.items():
        path = os.path.join(folder, name)
        if content == FOLDER:
            os.mkdir(path)
            continue
        with open(path, "wb") as f:
            f.write(content.content)
        if content.marks:
            helper.command("set", name, ",".join(sorted(content.marks)))


def found(helper, folder):
    contents = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            contents[name] = FOLDER
        else:
            contents[name] = Old(open(path, "rb").read(), helper.marks(name))
    return contents


def expected_files(case, files, saved):
    """The files that the case should leave: the old ones, or the new ones with their marks."""
    after = dict(case.before)
    new = ("config.js", "bildeliste.txt") if saved else case.new
    for name in new:
        marks = after[name].marks if name in after else frozenset()
        after[name] = Old(files[name], marks)
    return after


def run_program(program, runner, folder, env, dialogue, just_before_save=None):
    """Runs the program on the dialogue. `just_before_save`, if given, is called once the program
    waits for the last answer, before it is given."""
    process = subprocess.Popen([runner, program], cwd=folder, env=env, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = Collector(process.stdout), Collector(process.stderr)
    try:
        last_answer = len(dialogue) - len(LAST_ANSWER)
        if just_before_save:
            process.stdin.write(dialogue[:last_answer])
            process.stdin.flush()
            waiting = expect(dialogue).stdout[:-len(reference.FAREWELL)]
            deadline = time.monotonic() + TIMEOUT
            while out.now() != waiting:
                if time.monotonic() > deadline or process.poll() is not None:
                    raise RuntimeError(f"the program did not wait for the last answer; it "
                                       f"printed {out.now()[-200:]!r}")
                time.sleep(0.01)
            just_before_save()
            process.stdin.write(dialogue[last_answer:])
        else:
            process.stdin.write(dialogue)
        process.stdin.close()
        status = process.wait(timeout=TIMEOUT)
        out.join(TIMEOUT)
        err.join(TIMEOUT)
        return status, out.now(), err.now()
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def scanned(scanner, scan):
    """What is wrong with what the scanner did, now that the program has ended."""
    name = scan.pattern.replace(".", r"\.").replace("*", r"[^ ]+")
    wanted = [f"held {name}", "released"] if scan.gets == "held" else [
        f"refused {name}", f"gone {name}"]
    # A scanner that got the file keeps it for its time; one that did not has seen it go. One
    # that is refused may be refused another file of the pattern before (the old config.js,
    # kept aside while the files are renamed, is held as the temporary files are).
    timeout = 5.0 + scan.ms / 1000
    said = [read_line(scanner, timeout).decode(errors="replace").rstrip("\n") for _ in wanted]
    while (scan.gets == "refused" and len(said) < 5 and re.fullmatch(wanted[0], said[-1])):
        said.append(read_line(scanner, timeout).decode(errors="replace").rstrip("\n"))
    if (re.fullmatch(wanted[0], said[0]) and re.fullmatch(wanted[-1], said[-1])
            and all(re.fullmatch(wanted[0], line) for line in said[:-1])):
        return []
    return [f"the scanner printed {said!r}, expected {wanted!r}"]


def run_case(program, holder, runner, case):
    folder = tempfile.mkdtemp(prefix="quizkonfig-files-")
    env = dict(os.environ, WINEDEBUG="-all")
    helper = Helper(runner, holder, folder, env)
    other = None
    problems = []
    try:
        prepare(helper, folder, case.before)
        expected = expect(case.dialogue)
        timed_hold = isinstance(case.other, Hold) and case.other.ms is not None

        locked = None

        def take_hold():
            nonlocal other, locked
            other = helper.start("hold", case.other.name, case.other.sharing, str(case.other.ms))
            expect_line(other, "held")
            locked = time.monotonic()

        if isinstance(case.other, Hold) and not timed_hold:
            other = helper.start("hold", case.other.name, case.other.sharing, "stdin")
            expect_line(other, "held")
        if isinstance(case.other, Scan):
            other = helper.start("catch", case.other.pattern, case.other.sharing,
                                 str(case.other.ms))
            expect_line(other, "watching")
        watcher = TempWatcher(folder) if case.look_at_temp else None

        status, stdout, stderr = run_program(program, runner, folder, env, case.dialogue,
                                             take_hold if timed_hold else None)

        ended = time.monotonic()
        seen = watcher.stop() if watcher else None
        # The save cannot be through before the file was let go, nor fail before it has waited.
        # (The holder had it a moment before it said so: half the time leaves room for that.)
        if locked is not None and ended - locked < min(case.other.ms, 2000) / 2000:
            problems.append(f"the program ended {ended - locked:.3f} s after the file was held "
                            f"for {case.other.ms} ms")
        if isinstance(case.other, Hold):
            if not timed_hold:
                other.stdin.close()
            expect_line(other, "released")
        if isinstance(case.other, Scan):
            problems += scanned(other, case.other)
        if other:
            other.wait(timeout=TIMEOUT)
            other = None

        stderr_text = stderr.decode("utf-8", errors="replace")
        saved = case.error is None or (case.or_saved and status == 0)
        if saved:
            if status != 0:
                problems.append(f"exit status {status}, expected 0")
            if stderr:
                problems.append(f"standard error {stderr_text!r}, expected nothing")
            if stdout != expected.stdout:
                problems.append(f"standard output ends {stdout[-120:]!r}, not in the farewell")
        else:
            if status != 1:
                problems.append(f"exit status {status}, expected 1")
            if not case.error.fullmatch(stderr_text):
                problems.append(f"standard error {stderr_text!r} does not match "
                                f"{case.error.pattern!r}")
            # The dialogue up to the last prompt, no farewell.
            if stdout != expected.stdout[:-len(reference.FAREWELL)]:
                problems.append(f"standard output ends {stdout[-120:]!r}, not in the last "
                                "prompt")
        if seen is not None:
            # Wine keeps a file's DOS attributes in this record: 0x2 is hidden, as the program
            # created it (Wine would show a dot file as hidden anyway, so only the record tells).
            if not seen:
                problems.append("no temporary config.js was seen while the save waited")
            elif set(seen.values()) != {b"0x2"}:
                problems.append(f"the temporary config.js had the DOS attributes {seen!r}, "
                                "expected only hidden (0x2)")

        left = found(helper, folder)
        after = expected_files(case, expected.files, saved)
        if left != after:
            problems.append(f"the folder holds {describe(left)}\n  expected {describe(after)}")
        return problems
    finally:
        if other:
            other.kill()
            other.wait()
        shutil.rmtree(folder, ignore_errors=True)


def wait_for_name(folder, pattern, process):
    deadline = time.monotonic() + TIMEOUT
    while not fnmatch.filter(os.listdir(folder), pattern):
        if time.monotonic() > deadline or process.poll() is not None:
            raise RuntimeError(f"no {pattern} appeared")
        time.sleep(0.005)


def event_while_waiting(program, holder, runner):
    """Ctrl+C, sent as the console sends it, while the save waits for bildeliste.txt with the
    temporary config.js written: with redirected input the program ends at once, killed as
    Ctrl+C kills, without its temporary file, and both old files stay."""
    problems = []
    folder = tempfile.mkdtemp(prefix="quizkonfig-files-")
    env = dict(os.environ, WINEDEBUG="-all")
    helper = Helper(runner, holder, folder, env)
    hold = None
    try:
        prepare(helper, folder, BOTH_OLD)
        hold = helper.start("hold", "bildeliste.txt", "none", "stdin")
        expect_line(hold, "held")
        process = subprocess.Popen([runner, program], cwd=folder, env=env,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        out, err = Collector(process.stdout), Collector(process.stderr)
        process.stdin.write(SMALL)
        process.stdin.close()
        wait_for_name(folder, ".config.js.*.tmp", process)
        sent = helper.command("event", "quizkonfig.exe", "c")
        status = process.wait(timeout=TIMEOUT)
        out.join(TIMEOUT)
        err.join(TIMEOUT)
        hold.stdin.close()
        expect_line(hold, "released")
        hold.wait(timeout=TIMEOUT)
        hold = None
        if sent != "sent 1":
            problems.append(f"hold_file.exe printed {sent!r}")
        if status in (0, 1):
            problems.append(f"exit status {status}, expected that of a program ended by Ctrl+C")
        if err.now():
            problems.append(f"standard error {err.now()!r}, expected nothing")
        if reference.FAREWELL in out.now():
            problems.append("the farewell was printed")
        left = found(helper, folder)
        if left != BOTH_OLD:
            problems.append(f"the folder holds {describe(left)}")
    finally:
        if hold:
            hold.kill()
        shutil.rmtree(folder, ignore_errors=True)
    return problems


def leftovers(program, holder, runner):
    """Temporary files of this program's naming from a process that no longer runs are removed
    by the next save; those of a running process, and other names, are kept."""
    problems = []
    folder = tempfile.mkdtemp(prefix="quizkonfig-files-")
    env = dict(os.environ, WINEDEBUG="-all")
    helper = Helper(runner, holder, folder, env)
    live = None
    try:
        prepare(helper, folder, BOTH_OLD)
        live = helper.start("live")
        pid = int(expect_line(live, r"pid \d+").split()[1])
        dead = 4000000  # no process of Wine's has such a number
        kept = [f".config.js.{pid}-0.tmp", f".bildeliste.txt.{pid}-1.tmp", ".config.js.tmp",
                f"config.js.{dead}-0.tmp"]
        removed = [f".config.js.{dead}-0.tmp", f".bildeliste.txt.{dead}-7.tmp"]
        for name in kept + removed:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"x" * 1000)
            helper.command("set", name, "hidden")
        status, _, stderr = run_program(program, runner, folder, env, SMALL)
        if status != 0 or stderr:
            problems.append(f"exit status {status}, standard error {stderr!r}")
        left = set(os.listdir(folder)) - {"config.js", "bildeliste.txt"}
        if left != set(kept):
            problems.append(f"the folder keeps {sorted(left)}, expected {sorted(kept)}")
    finally:
        if live:
            live.stdin.close()
            live.wait(timeout=TIMEOUT)
        shutil.rmtree(folder, ignore_errors=True)
    return problems


EXTRA = [("Ctrl+C while the save waits, with redirected input", event_while_waiting),
         ("leftovers of a dead process removed, a live one's kept", leftovers)]


def describe(files):
    def one(content):
        if content == FOLDER:
            return FOLDER
        text = repr(content.content[:60]) + ("..." if len(content.content) > 60 else "")
        return f"{text} ({len(content.content)} bytes) {sorted(content.marks)}"
    return "{" + ", ".join(f"{name}: {one(content)}" for name, content in files.items()) + "}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--holder", required=True, help="hold_file.exe")
    parser.add_argument("--runner", required=True)
    parser.add_argument("--only", help="run only the cases whose name contains this")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    holder = os.path.abspath(args.holder)

    passed = failed = 0
    runs = [(case.name, functools.partial(run_case, program, holder, args.runner, case))
            for case in CASES]
    runs += [(name, functools.partial(check, program, holder, args.runner))
             for name, check in EXTRA]
    for name, check in runs:
        if args.only and args.only not in name:
            continue
        started = time.monotonic()
        try:
            problems = check()
        except (RuntimeError, subprocess.TimeoutExpired) as error:
            problems = [str(error)]
        took = f"({time.monotonic() - started:.1f} s)"
        if problems:
            failed += 1
            print(f"FAIL {name} {took}\n" + "\n".join("    " + p for p in problems),
                  flush=True)
        else:
            passed += 1
            print(f"ok   {name} {took}", flush=True)
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

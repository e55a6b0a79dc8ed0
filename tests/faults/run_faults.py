#!/usr/bin/env python3
"""Fails each file operation of a save in turn and checks that no quiz is ever half written.

The program runs once under the preloaded library fail_nth.so to list the file operations that a
save makes in the quiz folder; then once more for each of them, with that one operation failing,
once with EIO and once with ENOSPC (a write once more with EFBIG, as over a file-size limit, and
giving an owner once more with EPERM, as for an ordinary user). It does so three times: over
earlier, longer files; in an empty folder; and over earlier files in a folder that takes no new
file (every create refused with EACCES), where each file is written in place. After every run:

- config.js and bildeliste.txt each hold either exactly their old bytes (or are still missing)
  or exactly the new ones, and the new ones only once the file's rename has gone through. Both
  temporary files are written before either is renamed, and a failed rename of the picture list
  puts the old config.js back (kept under a second name, a hard link, just before the renames;
  without it, when that link fails, the save goes on), so after a failure both are old. Both
  files written in place are opened before either is cut; one holds the start of the new bytes
  once it has been cut to zero, and all of them once the other file is being saved;
- nothing but the two files is left in the folder (no temporary file, no kept old config.js);
- a failure that can lose data gives exit status 1, no farewell on standard output and one error
  line on standard error naming the operation ("open" or "write") and the file;
- a failure that loses nothing changes nothing: the run ends normally and both files are new.
  So it is for closing a descriptor that was never written (the check for write access), for
  anything done to the folder after a rename (the file is in place by then), for an owner that
  the system does not let this user give, and for the lock on the folder that is a save's turn
  (where a folder takes no lock, saves go without turns). A failed removal of the kept old
  config.js leaves that file, and nothing else, behind the new ones.

Over earlier files the program is also stopped just before each operation, sent SIGINT, SIGTERM
or SIGHUP (in turn) and let go on: it must end by that signal, with no temporary file left and
both files old, or, for a signal that comes once the renames have begun, both new. Once more,
the picture list's rename and the put-back of the old config.js both fail: the one run that may
leave config.js new and bildeliste.txt old, and its error line must say so.

Usage: run_faults.py --program PATH --preload PATH
"""

import argparse
import errno
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FAREWELL = "Spørsmålene er lagret. Ha det bra.".encode()
FILES = ("config.js", "bildeliste.txt")
ERROR_LINE = re.compile(
    rb"^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} (open|write) (config\.js|bildeliste\.txt): (.*)\n\Z"
)

# The kind of operation, as the library logs it, and the operation word of the error line.
# None: a failure the program rightly ignores, or gets round.
ERROR_WORD = {
    "open": "open",  # the existing file, opened to see whether it may be written
    "create": "open",  # the temporary file
    "chown": "open",  # giving the temporary file the old file's owner and group
    "chmod": "open",  # giving the temporary file the old file's mode
    "cut": "write",  # the file itself, where the folder takes no temporary file: cut to zero
    "write": "write",
    "flush": "write",
    "close-written": "write",
    "rename": "write",
    "link": None,  # the old config.js kept aside: without it the save goes on, as on a FAT stick
    "lock": None,  # the folder's turn: where the folder takes no lock, the save goes without one
    "remove": None,  # the kept old config.js, once the files are in place; only it stays behind
    "open-folder": None,  # after the rename: the file is in place, the folder's flush only tried
    "flush-folder": None,
    "close": None,
}
# Codes tried besides EIO and ENOSPC, and the operation word that each gives.
MORE_CODES = {"chown": {errno.EPERM: None},  # an owner this user may not give is no error
              "write": {errno.EFBIG: "write"}}
SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


QUESTIONS = 9000  # enough for config.js to take several pieces


def session():
    """A scripted dialogue whose files take several pieces of 256 KiB each to write."""
    lines = ["j", "Prøve-quiz \"med\" sitater"]
    for n in range(1, QUESTIONS + 1):
        kind = "smt"[n % 3]
        lines.append(kind)
        lines.append(f"Spørsmål nummer {n}: hva er riktig her? " + "x" * (n % 40))
        alts = [f"Alternativ {n}.{i} med litt tekst" for i in range(3 + n % 3)]
        lines += alts + ["."]
        if kind == "s":
            lines += ["r" if i == 1 else "f" for i in range(len(alts))]
            lines += ["5"]  # points for the one right alternative
            lines += ["Riktig!", "Feil."]
            lines += [f"bilder/sporsmal-{n:05d}-med-et-langt-filnavn-for-testen.png", "3"]
        elif kind == "m":
            lines += ["r" if i % 2 == 0 else "f" for i in range(len(alts))]
            lines += [str(2 if i % 2 == 0 else -1) for i in range(len(alts))]
            lines += ["2", "4", "."]
            lines += ["Svakt", "Bra", "Perfekt"]
            lines += [f"bilder/flervalg-{n:05d}-med-et-langt-filnavn-for-testen.png", "2"]
        else:
            lines += ["7", "Ja!", "Nei.", ""]
        lines.append("j" if n < QUESTIONS else "n")
    lines.append("")  # Enter after the farewell
    return ("\n".join(lines) + "\n").encode()


def old_files():
    """Earlier files, longer than the new ones, so that leftover old bytes would show."""
    return {
        "config.js": b"let myTitle = \"Gammel\";\nlet theQuestions = [];\n" + b"// gammel\n" * 200000,
        "bildeliste.txt": b"gammelt-bilde.png\n" * 200000,
    }


def run(program, preload, folder, answers, env_extra):
    env = dict(os.environ)
    env["LD_PRELOAD"] = preload
    env.update(env_extra)
    return subprocess.run(
        [program], input=answers, cwd=folder, env=env, capture_output=True, timeout=60
    )


def supervise(proc, stopped, between=lambda: time.sleep(0.001)):
    """Waits for `proc` to end, calling stopped(pid) the first time that it stops itself, and
    between() while it runs. Returns (its exit status as subprocess gives it, whether it
    stopped); the status is None when it did not end in time (it is killed then)."""
    deadline = time.monotonic() + 60
    seen_stopped = False
    while True:
        pid, status = os.waitpid(proc.pid, os.WUNTRACED | os.WNOHANG)
        if pid and os.WIFSTOPPED(status) and not seen_stopped:
            stopped(proc.pid)
            seen_stopped = True
        elif pid and not os.WIFSTOPPED(status):
            proc.returncode = os.waitstatus_to_exitcode(status)
            return proc.returncode, seen_stopped
        elif time.monotonic() > deadline:
            proc.kill()
            proc.wait()
            return None, seen_stopped
        else:
            between()


def send_and_go_on(sig):
    return lambda pid: (os.kill(pid, sig), os.kill(pid, signal.SIGCONT))


def run_paused(program, preload, folder, answers, number, sig):
    """Runs the program, stopped just before operation `number`, sends it `sig` there and lets
    it go on. Returns (exit status as subprocess gives it, stdout, stderr)."""
    env = dict(os.environ, LD_PRELOAD=preload, QUIZ_PAUSE_AT=str(number))
    with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out, \
            tempfile.TemporaryFile() as err:
        given.write(answers)
        given.seek(0)
        # The signals as a terminal gives them, even if this script was started ignoring some.
        proc = subprocess.Popen([program], stdin=given, stdout=out, stderr=err, cwd=folder,
                                env=env, preexec_fn=lambda: [signal.signal(s, signal.SIG_DFL)
                                                             for s in SIGNALS])
        status, sent = supervise(proc, send_and_go_on(sig))
        if status is None:
            return None, b"", b"the program did not end"
        out.seek(0)
        err.seek(0)
        return status if sent else f"not stopped, status {status}", out.read(), err.read()


def prepared_folder(parent, name, old):
    folder = os.path.join(parent, name)
    os.mkdir(folder)
    for file_name, content in old.items():
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(content)
    return folder


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def read_log(path):
    operations = []
    with open(path) as f:
        for line in f:
            number, kind, name = line.rstrip("\n").split(" ", 2)
            operations.append((int(number), kind, name))
    return operations


def file_of(name, current, files=FILES):
    """Which of `files` an operation belongs to; folder operations to the last one seen."""
    for file_name in files:
        if file_name in name:
            return file_name
    return current


# name, earlier files, environment, kinds of operation that a save must make for each file.
REPLACED = {"create", "write", "flush", "close-written", "rename", "open-folder", "flush-folder"}
SCENARIOS = (
    ("over earlier files", old_files(), {}, REPLACED | {"open", "chown", "chmod", "link"}),
    ("in an empty folder", {}, {}, REPLACED),
    ("in a folder that takes no new file", old_files(),
     {"QUIZ_CREATE_ERRNO": str(errno.EACCES)},
     {"open", "cut", "write", "flush", "close-written"}),
)


def arguments():
    """The program and the library to preload, from the command line."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--preload", required=True)
    args = parser.parse_args()
    return os.path.abspath(args.program), os.path.abspath(args.preload)


def report(failures, passed):
    """Ends the sweep: every failed run, or the one line `passed`."""
    if failures:
        print("\n".join(failures))
        print(f"FAILED: {len(failures)} run(s)")
        sys.exit(1)
    print(passed)


def main():
    program, preload = arguments()
    answers = session()
    failures = []
    for scenario, old, env, needed in SCENARIOS:
        failures += fail_each(program, preload, answers, scenario, old, env, needed)
    report(failures, "every failure and every signal left each file old or new, whole, and no "
                     "temporary file; every file written in place held the start of the new bytes")


def fail_each(program, preload, answers, scenario, old, env, needed):
    failures = []
    with tempfile.TemporaryDirectory(prefix="quiz-faults-") as parent:
        # A run without failures: the new files, and the list of operations to fail.
        log = os.path.join(parent, "operations.log")
        folder = prepared_folder(parent, "clean", old)
        clean = run(program, preload, folder, answers, {**env, "QUIZ_FAIL_LOG": log})
        if clean.returncode != 0 or FAREWELL not in clean.stdout:
            sys.exit(f"{scenario}: the run without failures did not finish: status "
                     f"{clean.returncode}, stderr {clean.stderr[-300:]!r}")
        new = {name: read(folder, name) for name in FILES}
        operations = read_log(log)

        # The seam itself must be seen working, or every check below would pass for nothing.
        seen = {}
        current = None
        for _, kind, name in operations:
            current = file_of(name, current)
            seen.setdefault(current, set()).add(kind)
        # The folder is flushed once the files are in place, whichever file it is counted with;
        # the old config.js is given its second name once, just before the renames.
        folder_kinds = {"open-folder", "flush-folder", "link"}
        seen_anywhere = set().union(*seen.values())
        if needed & folder_kinds - seen_anywhere:
            sys.exit(f"{scenario}: the library saw no flush of the folder; log: {operations}")
        for file_name in FILES:
            missing = needed - folder_kinds - seen.get(file_name, set())
            if missing:
                sys.exit(f"{scenario}: the library saw no {sorted(missing)} for {file_name}; "
                         f"log: {operations}")
        for file_name in old:
            if new[file_name] == old[file_name]:
                sys.exit(f"{file_name}: the run without failures left the old file")
        writes = [op for op in operations
                  if op[1] == "write" and file_of(op[2], None) == "config.js"]
        if len(writes) < 2:
            sys.exit(f"config.js was written in {len(writes)} piece(s); the test needs a quiz "
                     "that takes several, so that a failure can come between them")

        # Where each file changes: its rename, or its cut in place. The renames and the second
        # name given to the old config.js before them go through with the signals held.
        changed_at, in_place, renames_from = {}, set(), None
        current = None
        for number, kind, name in operations:
            current = file_of(name, current)
            if kind in ("rename", "cut"):
                changed_at[current] = number
            if kind == "cut":
                in_place.add(current)
            if kind in ("rename", "link") and renames_from is None:
                renames_from = number
        if renames_from is not None:
            changed_at["renames"] = renames_from

        print(f"{scenario}: {len(operations)} file operations in a save; "
              "failing each with EIO and ENOSPC")
        current = None
        for number, kind, name in operations:
            current = file_of(name, current)
            codes = {errno.EIO: ERROR_WORD[kind], errno.ENOSPC: ERROR_WORD[kind],
                     **MORE_CODES.get(kind, {})}
            for code, word in codes.items():
                label = (f"{scenario}: #{number} {kind} {name} "
                         f"failing with {errno.errorcode[code]}")
                folder = prepared_folder(parent, f"run-{number}-{code}", old)
                result = run(program, preload, folder, answers,
                             {**env, "QUIZ_FAIL_AT": str(number), "QUIZ_FAIL_ERRNO": str(code)})
                problems = check(result, folder, word, current, kind, name, number, code, old,
                                 new, changed_at, in_place)
                if problems:
                    failures.append(f"{label}:\n    " + "\n    ".join(problems))
                shutil.rmtree(folder)

        if scenario == SCENARIOS[0][0]:
            failures += split_pair(program, preload, answers, old, new, operations, parent)
            print(f"{scenario}: a signal before each of the {len(operations)} operations")
            for number, kind, name in operations:
                sig = SIGNALS[number % len(SIGNALS)]
                folder = prepared_folder(parent, f"signal-{number}", old)
                status, stdout, stderr = run_paused(program, preload, folder, answers, number, sig)
                problems = check_signal(status, stdout, stderr, folder, sig, number, old, new,
                                        changed_at)
                if problems:
                    failures.append(f"{scenario}: {sig.name} before #{number} {kind} {name}:"
                                    "\n    " + "\n    ".join(problems))
                shutil.rmtree(folder)
    return failures


def split_pair(program, preload, answers, old, new, operations, parent):
    """The picture list's rename fails, and so does putting the old config.js back: the one run
    that may leave the pair split, and its error line must say which file is which."""
    renames = [number for number, kind, _ in operations if kind == "rename"]
    second = renames[1]
    folder = prepared_folder(parent, "split", old)
    # The put-back is the next call that the library counts after the failed rename.
    result = run(program, preload, folder, answers,
                 {"QUIZ_FAIL_AT": f"{second},{second + 1}", "QUIZ_FAIL_ERRNO": str(errno.EIO)})
    problems = folder_problems(folder, {"config.js": {"new"}, "bildeliste.txt": {"old"}}, old, new)
    wanted = (b"write bildeliste.txt: " + os.strerror(errno.EIO).encode()
              + " (config.js er ny, men bildeliste.txt er den gamle)\n".encode())
    if result.returncode != 1 or not result.stderr.endswith(wanted):
        problems.append(f"status {result.returncode}, standard error {result.stderr!r}")
    shutil.rmtree(folder)
    print(f"over earlier files: rename #{second} and the put-back failing: "
          + ("the split named" if not problems else "FAILED"))
    return [f"split pair:\n    " + "\n    ".join(problems)] if problems else []


def shape(name):
    """A file name with its numbers left out: the same name in another run, whose process number
    and starting minute are others."""
    return re.sub(r"\d+", "#", name)


def folder_problems(folder, allowed, old, new, may_stay=()):
    """Problems with the folder's files; `allowed` names for each file the states it may be in:
    "old" (its old bytes, or missing if it had none), "new", or "start" (the start of the new
    bytes, the new ones included). Besides them the folder may hold only names of the shape of
    those in `may_stay`."""
    problems = []
    present = {name for name in allowed
               if not (allowed[name] == {"old"} and old.get(name) is None)}
    left = sorted(os.listdir(folder))
    others = {name for name in set(left) - set(allowed)
              if shape(name) not in {shape(staying) for staying in may_stay}}
    if others or not present <= set(left):
        problems.append(f"the folder holds {left}, expected {sorted(present)}")
    for name in allowed:
        if name not in left:
            continue
        content = read(folder, name)
        states = {"old"} if content == old.get(name) else set()
        if content == new[name]:
            states |= {"new", "start"}
        elif new[name].startswith(content):
            states.add("start")
        if not states & allowed[name]:
            state = ("the old one" if content == old.get(name) else
                     f"the first {len(content)} bytes of the new one" if "start" in states else
                     f"{len(content)} other bytes")
            problems.append(f"{name} should be {' or '.join(sorted(allowed[name]))}, but is "
                            f"{state}")
    return problems


def check_signal(status, stdout, stderr, folder, sig, number, old, new, changed_at):
    # The renames go through with the signals held, so a signal sent just before the first comes
    # after the last.
    first_rename = changed_at["renames"]
    allowed = {name: {"new"} if number >= first_rename else {"old"} for name in FILES}
    problems = folder_problems(folder, allowed, old, new)
    if status != -sig:
        problems.append(f"exit status {status}, expected death by {sig.name}")
    if FAREWELL in stdout:
        problems.append("the farewell was printed")
    if stderr:
        problems.append(f"standard error: {stderr!r}")
    return problems


def mixed_ages(folder, old, new):
    """Whether one file is new while the other is old: questions and pictures out of step."""
    ages = set()
    for name in FILES:
        path = os.path.join(folder, name)
        content = read(folder, name) if os.path.exists(path) else None
        if content == new[name]:
            ages.add("new")
        elif content == old.get(name):
            ages.add("old")
    return len(ages) > 1


def check(result, folder, word, file_name, kind, op_name, number, code, old, new, changed_at,
          in_place):
    if word is None:
        # Nothing was lost: the run goes on as if nothing happened.
        allowed = {name: {"new"} for name in FILES}
    elif not in_place:
        # Both temporary files are written before either is renamed, and a failed rename of the
        # picture list puts the old config.js back: a failure leaves both old.
        allowed = {name: {"old"} for name in FILES}
    else:
        # Both files are opened before either is cut. One written in place is cut to zero at its
        # first write, and is whole once the save has gone on to the other file.
        allowed = {}
        for name in FILES:
            if changed_at[name] >= number:
                allowed[name] = {"old"}
            elif name == file_name:
                allowed[name] = {"start"}
            else:
                allowed[name] = {"new"}
    # A file whose removal failed is still there; nothing else may be.
    problems = folder_problems(folder, allowed, old, new, {op_name} if kind == "remove" else ())
    if not in_place and mixed_ages(folder, old, new):
        problems.append("config.js and bildeliste.txt are out of step: one old, one new")

    if word is None:
        if result.returncode != 0:
            problems.append(f"exit status {result.returncode}, expected 0")
        if FAREWELL not in result.stdout:
            problems.append("no farewell on standard output")
        if result.stderr:
            problems.append(f"standard error: {result.stderr!r}")
        return problems

    if result.returncode != 1:
        problems.append(f"exit status {result.returncode}, expected 1")
    if FAREWELL in result.stdout:
        problems.append("the farewell was printed")
    return problems + error_line_problems(result.stderr, word, file_name, code)


def error_line_problems(stderr, word, file_name, code):
    """Whether standard error is the one error line of a save that failed: `word` ("open" or
    "write"), the file and the system's text for `code`."""
    match = ERROR_LINE.match(stderr)
    if not match:
        return [f"standard error is not one error line: {stderr!r}"]
    problems = []
    reason = os.strerror(code).encode()
    if match.group(1).decode() != word:
        problems.append(f"the error line says {match.group(1).decode()}, expected {word}")
    if match.group(2).decode() != file_name:
        problems.append(f"the error line names {match.group(2).decode()}, expected {file_name}")
    if match.group(3) != reason:
        problems.append(f"the error line gives {match.group(3)!r}, expected {reason!r}")
    return problems


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Fails each file operation of a save made at a console in turn, and kills the program before
each, and checks that the three files of a quiz and its answers always belong together.

At a console (standard input and output a terminal) a save writes svar.txt too: in the same turn
of the folder, after both quiz files are in place, the unfinished answer log is renamed
svar-lagret-…, svar.txt is written through a temporary file, and the log is removed. The program
runs on a pseudo-terminal in raw mode, so that it sees a console on both and every byte typed
reaches it unchanged; a short quiz is typed in one go, over earlier config.js, bildeliste.txt
and svar.txt. As run_faults.py does, it runs once under fail_nth.so to list the file operations
of the save (from the flush of the finished log on), and then once for each of them with that
one failing, with EIO and with ENOSPC. After every run:

- config.js and bildeliste.txt are both old or both new; svar.txt holds its old bytes or exactly
  the answers of the new quiz, and the new ones only if the quiz files are new; no temporary file
  is left (a file whose removal was the failure excepted);
- once the quiz files are new, no svar-uferdig-… is left (a later start would call the saved
  quiz unfinished), the status is 0, and where svar.txt is not new, the answers are in exactly
  one svar-lagret-…, the typed lines each ended by CR LF, and the screen names it with the
  system's reason; while they are old, the answers are in exactly one svar-uferdig-…;
- a failure in the quiz files gives their error line and the second try, which is taken after
  EIO (everything new) and declined after ENOSPC (everything old, status 1); one in svar.txt
  leaves the quiz saved; any other failure changes nothing.

Then the program is killed (SIGKILL, which no program can catch) just before each operation,
and the folder must keep the same promise, but for two moments that no program can close: a
kill between two renames that follow each other directly. A temporary file may then be left,
but the next save in the folder must remove it.

Last, a quiz opened from config.js and changed is saved with the pair split (the rename of
bildeliste.txt and the putting back of the old config.js both fail): the second try must take
the config.js that this run left for its own, and save without asking whether to replace it.

Usage: console_faults.py --program PATH --preload PATH
"""

import errno
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import tty

import run_faults as faults

# A quiz with no rejected answer and no number written in another form: the answers of the
# saved quiz, svar.txt, are these lines.
TYPED = [b"j", "Fjell i Norge".encode(), b"t", "Hva heter Norges høyeste fjell?".encode(),
         "Galdhøpiggen".encode(), b".", b"3", b"Riktig!", b"Feil.", b"", b"n"]
SESSION = b"".join(line + b"\n" for line in TYPED) + b"\n"  # and Enter after the farewell
ANSWERS = b"".join(line + b"\r\n" for line in TYPED)
OLD = {"config.js": b"// en gammel quiz\n", "bildeliste.txt": b"gammel.png\n",
       "svar.txt": b"j\r\nGammel\r\n"}
QUIZ = faults.FILES
ALL = QUIZ + ("svar.txt",)
LOG = "the answer log"
LOG_NAME = re.compile(r"svar-(uferdig|lagret)-\d{4}-\d\d-\d\d-\d{4}(-\d+)?\.txt")
TEMP_NAME = re.compile(r"\..+\.\d+-\d+\.tmp")

RETRY = "Prøv igjen? (j/n): ".encode()
NOTHING_SAVED = "Ingenting er lagret: config.js og bildeliste.txt er som før.".encode()
IN_SVAR = "Svarene er lagret i svar.txt.".encode()
SO_FAR = re.compile("Svarene så langt ligger i (svar-uferdig-[^\n]*)\\.\r?\n".encode())
KEPT = re.compile(rb"Svarene ligger i (svar-lagret-[^:\n]*): svar\.txt kunne ikke skrives "
                  rb"\(([^\n]*)\)\.\r?\n")

# Each code, and the answer to the second try that a failed quiz save asks for.
CODES = ((errno.EIO, b"j"), (errno.ENOSPC, b"n"))

# What the library must see in the save, or the checks below would pass for nothing.
SEEN = (("the turn's lock on the folder", r"lock \."),
        ("the log renamed", r"rename svar-uferdig-\S+>svar-lagret-\S+"),
        ("svar.txt's temporary file written", r"write \.svar\.txt\.\S+\.tmp"),
        ("svar.txt renamed into place", r"rename \.svar\.txt\.\S+>svar\.txt"),
        ("the log removed", r"remove svar-lagret-\S+"))


def owner_of(name, current):
    """The file that an operation belongs to: the answer log, one of the three files, or, for
    the folder, the last one seen."""
    return LOG if LOG_NAME.match(name) else faults.file_of(name, current, ALL)


def run_console(program, preload, folder, env_extra, retry=b"n", stopped=lambda pid: None,
                args=(), session=SESSION):
    """Runs the program (with `args`) on a pseudo-terminal in raw mode, types `session` at once
    and answers `retry` to a second try of the save. Returns (status, whether it stopped itself,
    screen, standard error); stopped(pid) is called when it does."""
    master, slave = pty.openpty()
    tty.setraw(slave)
    env = dict(os.environ, LD_PRELOAD=preload, **env_extra)
    screen = bytearray()
    answered = False
    with tempfile.TemporaryFile() as err:
        proc = subprocess.Popen([program, *args], stdin=slave, stdout=slave, stderr=err,
                                cwd=folder, env=env, close_fds=True)
        os.close(slave)
        os.write(master, session)

        def read_screen(wait=0.001):
            nonlocal answered
            chunk = b""
            if select.select([master], [], [], wait)[0]:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # the program has ended and closed the terminal
                    pass
            screen.extend(chunk)
            if RETRY in screen and not answered:
                # Typed only once asked: what was typed before the question is dropped, the
                # Enter for the farewell included.
                os.write(master, retry + b"\n\n")
                answered = True
            return bool(chunk)

        status, was_stopped = faults.supervise(proc, stopped, read_screen)
        while read_screen(0):
            pass
        os.close(master)
        err.seek(0)
        return status, was_stopped, bytes(screen), err.read()


def promise_problems(folder, new, may_stay=(), gap=None):
    """What the folder may hold after a save at a console, however it ended. `gap`: "split" or
    "unfinished", the one thing that a kill just there may leave. Returns (problems, whether the
    quiz files are new, the logs in the folder)."""
    names = os.listdir(folder)
    logs = sorted(name for name in names if LOG_NAME.fullmatch(name))
    quiz_new = all(name in names and faults.read(folder, name) == new[name] for name in QUIZ)
    allowed = {name: {"old", "new"} for name in QUIZ}
    allowed["svar.txt"] = {"old", "new"} if quiz_new else {"old"}
    problems = faults.folder_problems(folder, allowed, OLD, new, logs + list(may_stay))
    if faults.mixed_ages(folder, OLD, new) and gap != "split":
        problems.append("config.js and bildeliste.txt are out of step: one old, one new")
    unfinished = [name for name in logs if name.startswith("svar-uferdig-")]
    kept = [name for name in logs if name.startswith("svar-lagret-")]
    if quiz_new:
        svar_new = "svar.txt" in names and faults.read(folder, "svar.txt") == new["svar.txt"]
        if unfinished and gap != "unfinished":
            problems.append(f"the quiz is saved, but {unfinished} is left: a later start would "
                            "call it unfinished")
        elif not svar_new and not unfinished and (
                len(kept) != 1 or faults.read(folder, kept[0]) != ANSWERS):
            problems.append(f"svar.txt is not new, and the answers are not in one svar-lagret-…"
                            f" (the logs: {logs})")
    elif kept or len(unfinished) != 1 or faults.read(folder, unfinished[0]) != ANSWERS:
        problems.append(f"the quiz is not saved, and the answers are not in one svar-uferdig-… "
                        f"(the logs: {logs})")
    return problems, quiz_new, logs


def failed_problems(folder, new, owner, kind, name, code, retry, status, screen, stderr):
    """The promise, and what a failure of this operation must leave."""
    # The log's own steps lose nothing; nor does a look at what config.js and svar.txt hold
    # before they are replaced (a svar.txt of another quiz is asked about): one that fails
    # tells nothing, and the save goes on.
    word = faults.ERROR_WORD[kind] if owner in ALL and kind != "read" else None
    # A file whose removal failed is still there.
    problems, quiz_new, logs = promise_problems(folder, new, [name] if kind == "remove" else [])
    svar_new = faults.read(folder, "svar.txt") == new["svar.txt"]
    if word and owner in QUIZ:
        problems += faults.error_line_problems(stderr, word, owner, code)
        if RETRY not in screen:
            problems.append("no second try was offered")
        expected = (True, True, 0) if retry == b"j" else (False, False, 1)
    else:
        if stderr:
            problems.append(f"standard error: {stderr!r}")
        expected = (True, not (word and owner == "svar.txt"), 0)
    if (quiz_new, svar_new, status) != expected:
        problems.append(f"quiz files new, svar.txt new, status: {(quiz_new, svar_new, status)}, "
                        f"expected {expected}")
    if quiz_new and faults.FAREWELL not in screen:
        problems.append("no farewell on the screen")
    kept = KEPT.search(screen)
    if quiz_new and not svar_new:
        reason = os.strerror(code).encode()
        if not kept or kept.group(1).decode() not in logs or kept.group(2) != reason:
            problems.append(f"the screen does not name the log {logs} and {reason!r} in the "
                            f"line for svar.txt; it ends {screen[-300:]!r}")
    elif kept:
        problems.append(f"the screen says that svar.txt could not be written: {kept.group(0)!r}")
    if svar_new and IN_SVAR not in screen:
        problems.append("the screen does not say that the answers are in svar.txt")
    if not quiz_new:
        so_far = SO_FAR.search(screen)
        if NOTHING_SAVED not in screen or not so_far or so_far.group(1).decode() not in logs:
            problems.append(f"the screen does not say that nothing is saved and where the "
                            f"answers are; it ends {screen[-300:]!r}")
    # Only the removal that failed leaves a log behind the answers in svar.txt.
    if svar_new and logs and kind != "remove":
        problems.append(f"svar.txt is new, but the folder still holds {logs}")
    return problems


def killed_problems(program, preload, folder, new, gap, status, was_stopped):
    """The promise after a kill, and no temporary file once the next save has been made."""
    temps = [name for name in os.listdir(folder) if TEMP_NAME.fullmatch(name)]
    problems, _, _ = promise_problems(folder, new, temps, gap)
    if not was_stopped or status != -signal.SIGKILL:
        problems.append(f"the program was not killed there: status {status}")
    after = faults.run(program, preload, folder, SESSION, {})
    left = [name for name in os.listdir(folder) if TEMP_NAME.fullmatch(name)]
    if after.returncode != 0 or left:
        problems.append(f"the next save in the folder ended with status {after.returncode} and "
                        f"left the temporary files {left}")
    return problems


# A quiz opened from config.js and changed, whose lagre fails with the pair split: the rename
# of bildeliste.txt fails, and so does putting the old config.js back. config.js is then this
# run's own, and the second try must not take it for another run's save.
CHANGED = "config.js er endret siden quizen ble åpnet.".encode()
EDIT = b"tittel\nEndret\nlagre\n\n"  # and Enter after the farewell


def split_then_second_try(program, preload, parent, quiz):
    """Problems of the second try after a split save of a quiz being changed."""
    old = {"config.js": quiz["config.js"], "bildeliste.txt": quiz["bildeliste.txt"]}
    log = os.path.join(parent, "edit-operations.log")
    folder = faults.prepared_folder(parent, "edit-clean", old)
    status, _, screen, stderr = run_console(program, preload, folder, {"QUIZ_FAIL_LOG": log},
                                            args=["config.js"], session=EDIT)
    new = {name: faults.read(folder, name) for name in old}
    if status != 0 or faults.FAREWELL not in screen or new == old:
        return [f"the change was not saved without failures: status {status}, stderr {stderr!r}"]
    renames = [number for number, kind, name in faults.read_log(log)
               if kind == "rename" and re.fullmatch(r"\.bildeliste\.txt\.\S+\.tmp>bildeliste\.txt",
                                                    name)]
    if len(renames) != 1:
        return [f"one rename of bildeliste.txt expected: {renames}"]
    folder = faults.prepared_folder(parent, "edit-split", old)
    status, _, screen, stderr = run_console(
        program, preload, folder, {"QUIZ_FAIL_AT": f"{renames[0]},{renames[0] + 1}"}, b"j",
        args=["config.js"], session=EDIT)
    problems = []
    if b"(config.js er ny, men bildeliste.txt er den gamle)" not in stderr:
        problems.append(f"the save was not split: stderr {stderr!r}")
    if CHANGED in screen:
        problems.append("the second try took this run's own config.js for another's save")
    now = {name: faults.read(folder, name) for name in old}
    if status != 0 or now != new or faults.FAREWELL not in screen:
        problems.append(f"the second try did not save: status {status}, the screen ends "
                        f"{screen[-300:]!r}")
    return problems


def main():
    program, preload = faults.arguments()
    failures = []
    with tempfile.TemporaryDirectory(prefix="quiz-faults-console-") as parent:
        log = os.path.join(parent, "operations.log")
        folder = faults.prepared_folder(parent, "clean", OLD)
        status, _, screen, stderr = run_console(program, preload, folder, {"QUIZ_FAIL_LOG": log})
        new = {name: faults.read(folder, name) for name in ALL if name in os.listdir(folder)}
        if (status != 0 or faults.FAREWELL not in screen or IN_SVAR not in screen or stderr
                or sorted(os.listdir(folder)) != sorted(ALL) or new["svar.txt"] != ANSWERS
                or any(new[name] == OLD[name] for name in ALL)):
            sys.exit(f"the run without failures did not save the quiz and its answers: status "
                     f"{status}, the folder {sorted(os.listdir(folder))}, svar.txt "
                     f"{new.get('svar.txt')!r}, stderr {stderr!r}, the screen ends "
                     f"{screen[-300:]!r}")
        operations = faults.read_log(log)
        # The save: what comes after the last answer kept in the log.
        last_kept = max(i for i, (_, kind, name) in enumerate(operations)
                        if kind == "write" and LOG_NAME.fullmatch(name))
        save = operations[last_kept + 1:]
        for what, pattern in SEEN:
            if not any(re.fullmatch(pattern, f"{kind} {name}") for _, kind, name in save):
                sys.exit(f"the library saw no {what} in the save; log: {save}")

        # The renames that follow each other directly: a kill between them cannot be helped.
        renames = [(number, owner_of(name, None)) for number, kind, name in save
                   if kind == "rename"]
        gaps = {}
        for (before, first), (number, second) in zip(renames, renames[1:]):
            if number == before + 1 and first in QUIZ:
                gaps[number] = "split" if second in QUIZ else "unfinished"

        print(f"at a console: {len(save)} file operations in a save; failing each with EIO "
              "and ENOSPC")
        current = None
        for number, kind, name in save:
            current = owner_of(name, current)
            for code, retry in CODES:
                folder = faults.prepared_folder(parent, f"run-{number}-{code}", OLD)
                status, _, screen, stderr = run_console(
                    program, preload, folder,
                    {"QUIZ_FAIL_AT": str(number), "QUIZ_FAIL_ERRNO": str(code)}, retry)
                problems = failed_problems(folder, new, current, kind, name, code, retry,
                                           status, screen, stderr)
                if problems:
                    failures.append(f"at a console: #{number} {kind} {name} failing with "
                                    f"{errno.errorcode[code]}:\n    " + "\n    ".join(problems))
                shutil.rmtree(folder)

        print(f"at a console: killed before each of the {len(save)} operations")
        for number, kind, name in save:
            folder = faults.prepared_folder(parent, f"kill-{number}", OLD)
            status, was_stopped, _, _ = run_console(
                program, preload, folder, {"QUIZ_PAUSE_AT": str(number)},
                stopped=lambda pid: os.kill(pid, signal.SIGKILL))
            problems = killed_problems(program, preload, folder, new, gaps.get(number), status,
                                       was_stopped)
            if problems:
                failures.append(f"at a console: killed before #{number} {kind} {name}:\n    "
                                + "\n    ".join(problems))
            shutil.rmtree(folder)

        print("at a console: a change saved split, then tried again")
        failures += [f"a change saved split: {problem}"
                     for problem in split_then_second_try(program, preload, parent, new)]

    faults.report(failures, "at a console, every failure and every kill left the quiz files, "
                            "svar.txt and the answer log of one save, and no temporary file")


if __name__ == "__main__":
    main()

"""The program among the rest of the system: a terminal, pipes that close or fill, files that
cannot be written, links, permission bits, and the quiz page that loads config.js."""

import json
import os
import pty
import re
import select
import shutil
import subprocess
import tempfile
import termios
import time

import console_log
import reference as ref
from harness import (NOBODY, Failure, Folder, Result, Skip, add_case, as_user, case, command,
                     compare, diff, expect, run, shell_line)
from test_dialogue import OLD_FILES, check_session, lines, multiple, need, quiz, single, text

SESSION = lines(*quiz("Geografi",
                      single("Hovedstaden i Norge?", ["Bergen", "Oslo"], ["f", "r"], ["5"],
                             pic="oslo.png"),
                      ["x"],
                      multiple("Primtall?", ["2", "4"], ["r", "f"], ["2", "-1"], ["2"],
                               ["Svakt", "Bra"], "tall.png", "3"),
                      text("Sverige?", ["Stockholm"], "5")))
FINISHED = ref.run(SESSION)
# What stands on standard output when saving fails: everything before the farewell.
BEFORE_SAVING = FINISHED.stdout[:-len(ref.FAREWELL)]
assert FINISHED.stdout.endswith(ref.FAREWELL)
# ... and at a terminal, where the pictures that the folder does not hold are told, and the kind
# answer "x" is asked again (the "j" after it too): that quiz has no empty question.
AT_TERMINAL = ref.run(SESSION, console=True)
TERMINAL_BEFORE_SAVING = AT_TERMINAL.stdout[:-len(ref.FAREWELL)]


def big_session(questions, text_size=40):
    """A long quiz: many text questions with long texts, so that the output and the files run
    to many times 64 KiB."""
    items = ["j", "Stor"]
    for i in range(questions):
        items += text(f"Q{i} " + "x" * text_size, [f"a{i}"], str(i), pic=f"p{i}.png")
        items.append("j" if i < questions - 1 else "n")
    return lines(*items, "")


# --- A terminal ------------------------------------------------------------------------------

def quiet_terminal():
    """A pseudo-terminal (master, slave) that shows the program's bytes as written (no LF -> CR
    LF) and does not echo the typed lines into them."""
    master, slave = pty.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[1] &= ~termios.OPOST
    attrs[3] &= ~(termios.ECHO | termios.ECHONL)
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    return master, slave


def finish_terminal(proc, master):
    """Ends a run on a pseudo-terminal, killing a program that is still there; returns its
    standard error."""
    if proc.poll() is None:
        proc.kill()
        proc.wait()
    os.close(master)
    stderr = proc.stderr.read()
    proc.stderr.close()
    return stderr


def terminal_session(ctx, data: bytes, timeout=10):
    """Runs the program on a pseudo-terminal and types each line only once everything that
    should stand before its read is on the screen. A prompt held back in a buffer shows up as
    a wait that never ends."""
    exp = ref.run(data, console=True)
    answers = data.split(b"\n")
    master, slave = quiet_terminal()
    with Folder() as folder:
        proc = subprocess.Popen(command(ctx), cwd=folder.path, stdin=slave, stdout=slave,
                                stderr=subprocess.PIPE, close_fds=True)
        os.close(slave)
        seen = bytearray()
        deadline = time.monotonic() + timeout

        def read_some(wait):
            ready, _, _ = select.select([master], [], [], wait)
            if not ready:
                return False
            try:
                chunk = os.read(master, 65536)
            except OSError:  # the program has ended and closed the terminal
                chunk = b""
            seen.extend(chunk)
            return bool(chunk)

        try:
            for number, wait_for in enumerate(exp.waits):
                while len(seen) < wait_for:
                    if time.monotonic() > deadline or not read_some(deadline - time.monotonic()):
                        raise Failure(
                            f"before read {number + 1} the screen shows only:\n"
                            + repr(bytes(seen[-300:])) + f"\nexpected also:\n"
                            + repr(exp.stdout[len(seen):wait_for][-300:]))
                if number < len(answers) - 1:
                    os.write(master, answers[number] + b"\n")
                else:
                    os.write(master, b"\x04")  # Ctrl+D: the end of input on a terminal
            while read_some(max(0.0, deadline - time.monotonic())):
                pass
            status = proc.wait(timeout=max(0.1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")
        finally:
            stderr = finish_terminal(proc, master)
        # Typed at a terminal, the answers are kept too.
        stdout, files = console_log.at_console(exp, answers, folder.path)
        expect(compare(Result(bytes(seen), stderr, status), stdout, exp.status, exp.error,
                       {}, files, folder))


@case("terminal/prompt-visible-before-each-read", linux_only=True)
def terminal_whole_session(ctx):
    terminal_session(ctx, SESSION)


@case("terminal/reminders-and-eof-at-enter", linux_only=True)
def terminal_reminders(ctx):
    terminal_session(ctx, lines(*quiz("T", single("Q", ["A"], ["x", "r"], ["1"]), more=["ja"]))[:-1])


@case("terminal/eof-in-the-middle", linux_only=True)
def terminal_eof(ctx):
    terminal_session(ctx, lines("j", "T", "t", "Q", "a"))


# --- A second try of a save that failed, at a terminal ---------------------------------------

RETRY_PROMPT = "Prøv igjen? (j/n): ".encode()
IS_A_DIRECTORY = "open config.js: is a directory"
STAMP_LINE = re.compile(r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d " + re.escape(IS_A_DIRECTORY) + "\n")

# name -> (what is typed ahead, with the last answer of the dialogue, before the save has failed;
# what is typed at each "Prøv igjen? (j/n): " (None: Ctrl+D, the end of the input), and whether
# the folder named config.js is taken away before that answer). A "j" after the cause was cleared
# saves; "j" before tries and fails again; "n" and the end of the input end with status 1, both
# old files and a line that says so; anything else asks again.
RETRIES = {
    "cleared-then-j-saves": (b"", [("j", True)]),
    "still-failing-asks-again": (b"", [("j", False), ("j", True)]),
    "n-keeps-the-old-files": (b"", [("n", False)]),
    "ja-J-and-empty-ask-again": (b"", [("ja", False), ("J", False), ("", False), ("j", True)]),
    "end-of-input-keeps-the-old-files": (b"", [(None, False)]),
    # Enter pressed while the save worked, as when the program seems stuck: it answers nothing.
    "typed-ahead-answers-nothing": (b"\n", [("j", True)]),
    "typed-ahead-n-answers-nothing": (b"n\n\n", [("n", False)]),
}
ASK_AGAIN = "\nVennligst svar med j eller n\n\n".encode()
NOTHING_SAVED = "Ingenting er lagret: config.js og bildeliste.txt er som før.\n".encode()


def retry_at_terminal(ctx, ahead, answers):
    """A folder stands under the name config.js, so the save fails; the author, at a terminal,
    types `ahead` at once after the dialogue, then answers the question of a second try as
    `answers` says. Checks the screen, the error lines, the status and the folder."""
    master, slave = quiet_terminal()
    dialogue = SESSION[:-1]  # every answer but the Enter after the farewell
    with Folder() as folder:
        os.mkdir(folder.join("config.js"))
        folder.write("config.js/inside", b"kept\n")
        folder.write("bildeliste.txt", OLD_FILES["bildeliste.txt"])
        before = folder.snapshot()
        proc = subprocess.Popen(command(ctx), cwd=folder.path, stdin=slave, stdout=slave,
                                stderr=subprocess.PIPE, close_fds=True)
        os.close(slave)
        seen = bytearray()
        deadline = time.monotonic() + 20

        def wait_for(ending, times=1):
            while not (seen.endswith(ending) and seen.count(ending) >= times):
                ready, _, _ = select.select([master], [], [], max(0, deadline - time.monotonic()))
                try:
                    chunk = os.read(master, 65536) if ready else b""
                except OSError:
                    chunk = b""
                if not chunk:
                    raise Failure(f"waited for {ending!r}; the screen ends:\n"
                                  + repr(bytes(seen[-300:])))
                seen.extend(chunk)

        saved = False
        try:
            # A terminal hands the program one line per read: what is typed ahead waits in its
            # queue while the save works.
            os.write(master, dialogue + ahead)
            wait_for(TERMINAL_BEFORE_SAVING + RETRY_PROMPT)
            for number, (answer, clear) in enumerate(answers):
                if number > 0:
                    wait_for(RETRY_PROMPT, number + 1)
                if clear:
                    shutil.rmtree(folder.join("config.js"))
                    folder.write("config.js", OLD_FILES["config.js"])
                saved = answer == "j" and clear
                os.write(master, b"\x04" if answer is None else answer.encode() + b"\n")
            if saved:
                wait_for(ref.FAREWELL)
                os.write(master, b"\n")
            status = proc.wait(timeout=20)
            while select.select([master], [], [], 0.2)[0]:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # the program has ended and closed the terminal
                    break
                if not chunk:
                    break
                seen.extend(chunk)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end; the screen ends:\n" + repr(bytes(seen[-300:])))
        finally:
            stderr = finish_terminal(proc, master)

        # Every failed save shows one error line and one question; every answer that is neither
        # j nor n the reminder and the question again. The answers typed up to the quiz's last
        # "n" are kept: in svar.txt once saved, otherwise where the screen says.
        want_stdout = TERMINAL_BEFORE_SAVING + RETRY_PROMPT
        failed_saves = 1
        for answer, _ in answers[:-1]:
            if answer == "j":
                failed_saves += 1
                want_stdout += RETRY_PROMPT
            else:
                want_stdout += ASK_AGAIN + RETRY_PROMPT
        last = answers[-1][0]
        logged = console_log.log_of([line for i, line in enumerate(dialogue.split(b"\n")[:-1])
                                     if i not in AT_TERMINAL.unlogged])
        unfinished = console_log.unfinished_in(folder.path)
        if saved:
            want_stdout += console_log.saved(folder.path) + ref.FAREWELL
            kept = {"svar.txt": AT_TERMINAL.answers}
        else:
            name = unfinished[0] if len(unfinished) == 1 else "(one unfinished log expected)"
            want_stdout += (b"\n" + NOTHING_SAVED if last is None else
                            NOTHING_SAVED if last == "n" else b"") + console_log.so_far(name)
            kept = {name: logged}
        problems = []
        if bytes(seen) != want_stdout:
            problems.append(diff("screen", want_stdout, bytes(seen)))
        error_lines = stderr.decode(errors="replace").splitlines(True)
        if len(error_lines) != failed_saves or not all(
                STAMP_LINE.fullmatch(line) for line in error_lines):
            problems.append(f"standard error holds {error_lines!r}, expected {failed_saves} "
                            f"time(s) the line {IS_A_DIRECTORY!r}")
        if status != (0 if saved else 1):
            problems.append(f"exit status {status}, expected {0 if saved else 1}")
        if saved:
            before, after = {}, AT_TERMINAL.files
        else:  # a cleared cause gave config.js back its old bytes
            after = {"config.js": OLD_FILES["config.js"]} if any(c for _, c in answers) else {}
        after = {**after, **kept}
        problems += compare(Result(b"", b"", 0), None, None, None, before, after, folder)
        expect(problems)


def register_retries():
    for name, (ahead, answers) in RETRIES.items():
        add_case(f"terminal/second-try/{name}",
                 lambda ctx, ahead=ahead, answers=answers: retry_at_terminal(ctx, ahead, answers),
                 linux_only=True)


register_retries()


# --- Output to pipes -------------------------------------------------------------------------

@case("pipe/few-writes-to-standard-output", linux_only=True)
def few_writes(ctx):
    strace = shutil.which("strace")
    if not strace:
        raise Skip("strace is not installed; the count of writes is not checked")
    data = big_session(1500)
    exp = ref.run(data)
    pieces = -(-len(exp.stdout) // 65536)
    for given_as in ("pipe", "file"):
        with Folder() as folder, tempfile.TemporaryDirectory() as aside:
            trace = os.path.join(aside, "trace")
            with tempfile.TemporaryFile() as given:
                given.write(data)
                given.seek(0)
                result = run(ctx, folder.path, data if given_as == "pipe" else given,
                             prefix=[strace, "-f", "-qq", "-o", trace, "-e", "trace=read,write"],
                             timeout=60)
            if result.status != 0 and b"ptrace" in result.stderr:
                raise Skip("strace cannot trace here: " +
                           result.stderr.decode(errors="replace")[:200])
            expect(compare(result, exp.stdout, 0, None, {}, exp.files, folder), given_as)
            calls = open(trace, errors="replace").read()
        writes = len(re.findall(r"^\d+\s+write\(1,", calls, re.M))
        reads = len(re.findall(r"^\d+\s+read\(0,", calls, re.M))
        need(reads > 0, "strace saw no reads of standard input:\n" + calls[:500])
        allowed = reads + pieces + 4
        need(writes <= allowed, f"{given_as}: {writes} writes to standard output for {reads} reads "
                                f"of standard input and {len(exp.stdout)} bytes of output "
                                f"(at most {allowed})")


@case("pipe/reader-goes-away")
def reader_goes_away(ctx):
    """quizkonfig < answers | head -c 10: the files are still written."""
    data = big_session(2000)  # far more output than a pipe holds
    exp = ref.run(data)
    with Folder() as folder, tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as err:
        given.write(data)
        given.seek(0)
        proc = subprocess.Popen(command(ctx), cwd=folder.path, stdin=given,
                                stdout=subprocess.PIPE, stderr=err)
        head = proc.stdout.read(10)
        proc.stdout.close()
        try:
            status = proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            raise Failure("the program did not end after its reader went away")
        err.seek(0)
        need(head == exp.stdout[:10], f"first bytes {head!r}")
        expect(compare(Result(b"", err.read(), status), None, 0, None, {}, exp.files, folder))


@case("pipe/standard-output-full", linux_only=True)
def stdout_full(ctx):
    with Folder() as folder, open("/dev/full", "wb") as full, tempfile.TemporaryFile() as err:
        proc = subprocess.run(command(ctx), cwd=folder.path, input=SESSION, stdout=full,
                              stderr=err, timeout=20)
        err.seek(0)
        expect(compare(Result(b"", err.read(), proc.returncode), None, 0, None, {},
                       FINISHED.files, folder))


# --- Files that cannot be written ------------------------------------------------------------

def saving_fails(ctx, folder, error, after=None, launch=None, data=SESSION, stdout=BEFORE_SAVING):
    """Runs a finished session whose saving must fail with `error`: the dialogue up to the
    farewell, no farewell, exit status 1, and the folder as before apart from `after`."""
    before = folder.snapshot()
    result = run(ctx, folder.path, data, launch=launch)
    expect(compare(result, stdout, 1, error, before, after, folder))


def write_old(folder, mode=None):
    for name, content in OLD_FILES.items():
        folder.write(name, content, mode)


@case("files/folder-named-config.js")
def folder_config(ctx):
    with Folder() as folder:
        os.mkdir(folder.join("config.js"))
        folder.write("bildeliste.txt", OLD_FILES["bildeliste.txt"])
        saving_fails(ctx, folder, "open config.js: is a directory")


@case("files/folder-named-bildeliste.txt")
def folder_list(ctx):
    """The picture list cannot be saved, so config.js stays old too: new questions with the old
    pictures would put pictures on the wrong questions."""
    with Folder() as folder:
        folder.write("config.js", OLD_FILES["config.js"])
        os.mkdir(folder.join("bildeliste.txt"))
        folder.write("bildeliste.txt/inside", b"kept\n")
        saving_fails(ctx, folder, "open bildeliste.txt: is a directory")
        need(open(folder.join("bildeliste.txt/inside"), "rb").read() == b"kept\n",
             "the folder bildeliste.txt was changed")


# name -> (folder mode, {old file: mode}, error line). The files belong to user nobody, who runs
# the program; the folder belongs to root. Whichever file is refused, both stay old.
DENIED = {
    "read-only-config.js": (0o777, {"config.js": 0o444, "bildeliste.txt": 0o644},
                            "open config.js: Permission denied"),
    "read-only-folder-no-files": (0o555, {}, "open config.js: Permission denied"),
    "read-only-bildeliste.txt": (0o777, {"config.js": 0o644, "bildeliste.txt": 0o444},
                                 "open bildeliste.txt: Permission denied"),
}


def register_denied():
    for name, (folder_mode, old_modes, error) in DENIED.items():
        def check(ctx, folder_mode=folder_mode, old_modes=old_modes, error=error):
            nobody = as_user(ctx, NOBODY)
            with Folder() as folder:
                for file, mode in old_modes.items():
                    folder.write(file, OLD_FILES[file], mode)
                    os.chown(folder.join(file), NOBODY, NOBODY)
                os.chmod(folder.path, folder_mode)
                saving_fails(nobody, folder, error)
                for file, mode in old_modes.items():
                    need(os.stat(folder.join(file)).st_mode & 0o7777 == mode, f"{file}: mode changed")
                os.chmod(folder.path, 0o700)
        add_case(f"files/denied-to-another-user/{name}", check, linux_only=True)


register_denied()


@case("files/config.js-write-fails-part-way", linux_only=True)
def write_part_way(ctx):
    data = big_session(300, text_size=1000)  # a config.js of about 300 KB
    exp = ref.run(data)
    limit = 100 * 1024
    need(len(exp.files["config.js"]) > 2 * limit, "the session is too small for the limit")
    with Folder() as folder:
        folder.write("config.js", b"// old quiz\n" + b"x" * 150_000 + b"\n")  # beyond the limit too
        folder.write("bildeliste.txt", OLD_FILES["bildeliste.txt"])
        saving_fails(ctx, folder, "write config.js: File too large", data=data,
                     stdout=exp.stdout[:-len(ref.FAREWELL)],
                     launch={"fsize": limit, "ignore": ["SIGXFSZ"]})


@case("memory/quiz-larger-than-memory", linux_only=True)
def larger_than_memory(ctx):
    if ctx.sanitizer():
        raise Skip("a sanitizer needs far more address space than the limit leaves")
    limit = 100 << 20
    # More texts than the process has addresses for.
    data = big_session(2000, text_size=60_000)
    need(len(data) > limit, "the session is too small for the limit")
    with Folder() as folder:
        write_old(folder)
        before = folder.snapshot()
        result = run(ctx, folder.path, data, launch={"addresses": limit}, timeout=60)
        expect(compare(result, None, 1, "Quizen er for stor for minnet. Ingenting er lagret.",
                       before, None, folder))


@case("memory/small-quiz-in-little-memory", linux_only=True)
def little_memory(ctx):
    """A quiz of 30 questions needs little memory: under 70 MiB of address space it is saved."""
    if ctx.sanitizer():
        raise Skip("a sanitizer needs far more address space than the limit leaves")
    data = big_session(30)
    exp = ref.run(data)
    with Folder() as folder:
        write_old(folder)
        result = run(ctx, folder.path, data, launch={"addresses": 70 << 20})
        expect(compare(result, exp.stdout, 0, None, {}, exp.files, folder))


# --- Few descriptors -------------------------------------------------------------------------

@case("descriptors/standard-output-closed", linux_only=True)
def stdout_closed(ctx):
    """quizkonfig < answers >&-: the files of the save must not take the number of standard
    output, or the dialogue would be written into them."""
    data = big_session(9000)
    exp = ref.run(data)
    with Folder() as folder:
        write_old(folder)
        result = run(ctx, folder.path, data, launch={"close": [1]}, timeout=60)
        expect(compare(result, b"", 0, None, {}, exp.files, folder))


@case("descriptors/four-open-files-allowed", linux_only=True)
def four_files(ctx):
    """With only the three standard streams and one more open at a time, a long quiz is still
    saved over earlier files."""
    data = big_session(9000)
    exp = ref.run(data)
    with Folder() as folder:
        write_old(folder)
        result = run(ctx, folder.path, data, launch={"files": 4}, timeout=60)
        expect(compare(result, exp.stdout, 0, None, {}, exp.files, folder))


@case("files/bildeliste.txt-link-to-full-device", linux_only=True)
def list_full(ctx):
    with Folder() as folder:
        folder.write("config.js", OLD_FILES["config.js"])
        os.symlink("/dev/full", folder.join("bildeliste.txt"))
        saving_fails(ctx, folder, "write bildeliste.txt: No space left on device")


@case("files/config.js-link-kept-target-replaced", linux_only=True)
def link_kept(ctx):
    check_link_kept(ctx, SESSION, FINISHED)


def check_link_kept(ctx, data, finished):
    with Folder() as folder, Folder() as elsewhere:
        elsewhere.write("quiz.js", OLD_FILES["config.js"], 0o640)
        os.mkdir(folder.join("sub"))
        folder.write("sub/list.txt", OLD_FILES["bildeliste.txt"])
        os.symlink(elsewhere.join("quiz.js"), folder.join("config.js"))
        os.symlink("sub/list.txt", folder.join("bildeliste.txt"))
        before, away = folder.snapshot(), elsewhere.snapshot()
        result = run(ctx, folder.path, data)
        expect(compare(result, finished.stdout, 0, None, before, None, folder))
        expect(compare(result, None, None, None, away, {"quiz.js": finished.files["config.js"]},
                       elsewhere), "the folder the link points into")
        need(sorted(os.listdir(folder.join("sub"))) == ["list.txt"], "sub/ holds other files")
        need(open(folder.join("sub/list.txt"), "rb").read() == finished.files["bildeliste.txt"],
             "the target of the link bildeliste.txt")
        need(os.stat(elsewhere.join("quiz.js")).st_mode & 0o777 == 0o640, "the target's mode")


@case("files/modes-kept-and-created", linux_only=True)
def modes(ctx):
    for umask, old_modes, want in [
        (0o022, None, (0o644, 0o644)),
        (0o077, None, (0o600, 0o600)),
        (0o000, None, (0o666, 0o666)),
        (0o077, (0o640, 0o604), (0o640, 0o604)),
        (0o022, (0o666, 0o600), (0o666, 0o600)),
    ]:
        with Folder() as folder:
            if old_modes:
                for (name, content), mode in zip(OLD_FILES.items(), old_modes):
                    folder.write(name, content, mode)
            before = folder.snapshot()
            result = run(ctx, folder.path, SESSION, launch={"umask": umask})
            expect(compare(result, FINISHED.stdout, 0, None, before, FINISHED.files, folder),
                   f"umask {umask:03o}")
            got = tuple(os.stat(folder.join(n)).st_mode & 0o7777 for n in OLD_FILES)
            need(got == want, f"umask {umask:03o}, old modes {old_modes}: modes {tuple(map(oct, got))}, "
                              f"expected {tuple(map(oct, want))}")


@case("files/longer-old-files-replaced-whole")
def longer_old(ctx):
    with Folder() as folder:
        folder.write("config.js", b"x" * 100_000)
        folder.write("bildeliste.txt", b"y\n" * 10_000)
        before = folder.snapshot()
        result = run(ctx, folder.path, SESSION)
        expect(compare(result, FINISHED.stdout, 0, None, before, FINISHED.files, folder))


# --- A long quiz: files written in many pieces ----------------------------------------------


def long_questions(count):
    """Questions of every kind in turn, with quotes, backslashes and Norwegian letters."""
    for n in range(count):
        kind = n % 4
        if kind == 0:
            yield single(f"Spørsmål {n}: «hvor» \"mange\"?", [f"{n}", f"{n + 1}\\"], ["f", "r"],
                         [str(n % 7 + 1)], pic=f"bilde-{n}.png")
        elif kind == 1:
            yield multiple(f"Flervalg {n} æøå", ["a", "b", "c"], ["r", "f", "r"],
                           ["2", "-1", str(n)], ["1", "3"], ["Svakt", "Bra", "Perfekt"],
                           f"flere-{n}.png", "1")
        elif kind == 2:
            yield text(f"Tekst {n}?", [f"svar {n}", "Svar"], str(n))
        else:
            yield ["x"]


LONG = lines(*quiz("Lang quiz", *long_questions(17284)))
LONG_FINISHED = ref.run(LONG)
# The input ends after the last question, before "Lage mer spørsmål?" is answered.
LONG_CUT = lines(*quiz("Lang quiz", *long_questions(16684))[:-2])


@case("long/whole-quiz-saved")
def long_quiz(ctx):
    check_session(ctx, LONG)


@case("long/input-ends-after-the-last-question")
def long_cut(ctx):
    result, expected, _ = check_session(ctx, LONG_CUT)
    need(expected.status == 1, "the cut session should be abandoned")


@case("long/config.js-link-kept-target-replaced", linux_only=True)
def long_link_kept(ctx):
    check_link_kept(ctx, LONG, LONG_FINISHED)


@case("long/config.js-link-to-device", linux_only=True)
def long_device(ctx):
    with Folder() as folder:
        os.symlink("/dev/null", folder.join("config.js"))
        before = folder.snapshot()
        result = run(ctx, folder.path, LONG)
        expect(compare(result, LONG_FINISHED.stdout, 0, None, before,
                       {"bildeliste.txt": LONG_FINISHED.files["bildeliste.txt"]}, folder))


@case("long/read-only-folder", linux_only=True)
def long_denied(ctx):
    """No temporary file can be made beside the files, which may be written: each is written in
    place, over many writes."""
    nobody = as_user(ctx, NOBODY)
    with Folder() as folder:
        write_old(folder, 0o666)
        os.chmod(folder.path, 0o555)
        before = folder.snapshot()
        result = run(nobody, folder.path, LONG)
        expect(compare(result, LONG_FINISHED.stdout, 0, None, before, LONG_FINISHED.files, folder))
        os.chmod(folder.path, 0o700)


@case("long/config.js-write-fails-part-way", linux_only=True)
def long_write_part_way(ctx):
    limit = 256 * 1024
    need(len(LONG_FINISHED.files["config.js"]) > 2 * limit, "the session is too small")
    with Folder() as folder:
        write_old(folder)
        saving_fails(ctx, folder, "write config.js: File too large", data=LONG,
                     stdout=LONG_FINISHED.stdout[:-len(ref.FAREWELL)],
                     launch={"fsize": limit, "ignore": ["SIGXFSZ"]})


# --- The quiz page's view: config.js loaded by Node.js ---------------------------------------

NODE_LOADER = r"""
const fs = require("fs"), vm = require("vm");
const source = fs.readFileSync(process.argv[2], "utf8");
const made = [];
const sandbox = {
  Question: function (...args) {
    if (!new.target) throw new Error("Question called without new");
    made.push(this);
    this.args = args;
  },
};
const [title, questions] = vm.runInNewContext(source + "\n;[myTitle, theQuestions];", sandbox,
                                              { filename: "config.js" });
if (questions.some((q, i) => q !== made[i])) throw new Error("theQuestions is not what was made");
process.stdout.write(JSON.stringify({ title, questions: questions.map((q) => q.args),
                                      made: made.length }));
"""

NODE_TITLE = 'Quiz "for" \\ alle\rmed CR, æøå og 🎉'
NODE_QUESTIONS = [
    ("s", 'Hva er "\\n"?', ["Linjeskift \"LF\"", "C:\\mappe\\fil", "a\rb", "Ærfugl 🦆"],
     ["r", "f", "r", "f"], [-9223372036854775808, 9223372036854775807], "Rett\\", '"Feil"',
     "bilder\\ø.png", -3),
    ("m", "Velg 😀", ["x", "y"], ["f", "r"], [-99999, 7], [9223372036854775807, -5, 0],
     ["nivå 0", "\\", '"', "a\r\rb"], "", 0),
    ("t", "Skriv «svaret»", ["Ja", 'Jo "ja"', "\\"], 123456789012, "r\rx", "f", "p.png"),
    ("s", "Uten alternativer", [], [], [], "", "", "", 1),
    ("m", "Uten alternativer", [], [], [], [], ["bare en"], "m.png", 2),
    ("t", "Uten svar", [], -1, "", "", ""),
    ("x",),
]


def node_items_and_expected():
    items, want = ["j", NODE_TITLE], []
    for q in NODE_QUESTIONS:
        if q[0] == "s":
            _, question, alts, marks, points, right, wrong, pic, apl = q
            items += single(question, alts, marks, [str(p) for p in points], right, wrong, pic,
                            str(apl))
            flags = [m == "r" for m in marks]
            it = iter(points)
            want.append([question, alts, "single", flags, [next(it) if f else 0 for f in flags],
                         right, wrong, pic, apl])
        elif q[0] == "m":
            _, question, alts, marks, points, thresholds, comments, pic, apl = q
            items += multiple(question, alts, marks, [str(p) for p in points],
                              [str(t) for t in thresholds], comments, pic, str(apl))
            want.append([question, alts, "multiple", [m == "r" for m in marks], points, "", "",
                         pic, apl, [0] + thresholds, comments])
        elif q[0] == "t":
            _, question, accepted, points, right, wrong, pic = q
            items += text(question, accepted, str(points), right, wrong, pic)
            want.append([question, [], "text", accepted, [points], right, wrong, pic])
        else:
            items += [q[0]]
        items.append("j")
    items[-1] = "n"
    return lines(*items, ""), want


def same_values(want, got) -> bool:
    """JSON values equal, numbers compared as the double that JavaScript holds."""
    if isinstance(want, bool) or isinstance(got, bool):
        return want is got
    if isinstance(want, (int, float)) and isinstance(got, (int, float)):
        return float(want) == float(got)
    if isinstance(want, list) and isinstance(got, list):
        return len(want) == len(got) and all(same_values(w, g) for w, g in zip(want, got))
    return want == got


@case("node/config.js-loads-with-every-argument")
def node_consumer(ctx):
    node = shutil.which("node") or ("/usr/bin/node" if os.path.exists("/usr/bin/node") else None)
    if not node:
        raise Skip("Node.js is not installed")
    data, want = node_items_and_expected()
    with Folder() as folder, tempfile.TemporaryDirectory() as aside:
        result = run(ctx, folder.path, data)
        expect(compare(result, None, 0, None))
        loader = os.path.join(aside, "load.js")
        with open(loader, "w") as f:
            f.write(NODE_LOADER)
        proc = subprocess.run([node, loader, folder.join("config.js")], capture_output=True,
                              timeout=30)
        need(proc.returncode == 0, "Node.js could not load config.js:\n"
             + proc.stderr.decode(errors="replace"))
    got = json.loads(proc.stdout)
    problems = []
    if got["title"] != NODE_TITLE:
        problems.append(f"myTitle: expected {NODE_TITLE!r}, got {got['title']!r}")
    if len(got["questions"]) != len(want) or got["made"] != len(want):
        problems.append(f"{len(got['questions'])} questions, expected {len(want)}")
    for i, (w, g) in enumerate(zip(want, got["questions"]), 1):
        if len(w) != len(g):
            problems.append(f"question {i}: {len(g)} arguments, expected {len(w)}")
        for n, (wa, ga) in enumerate(zip(w, g), 1):
            if not same_values(wa, ga):
                problems.append(f"question {i}, argument {n}: expected {wa!r}, got {ga!r}")
    expect(problems, "config.js as the quiz page sees it")

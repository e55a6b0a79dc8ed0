"""The answer log of a person typing at a terminal, and answers from a file named on the command
line: kept byte for byte through a kill, resumed, replayed; where no log can be kept; the
arguments. Typed through a pseudo-terminal in raw mode, so that every byte typed reaches the
program unchanged and the screen holds exactly the bytes that it wrote."""

import os
import pty
import re
import select
import shutil
import signal
import subprocess
import termios
import time
import tty

import console_log as log
import reference as ref
from harness import (NOBODY, Failure, Folder, Result, as_user, case, command, compare, diff,
                     expect, run)
from test_dialogue import OLD_FILES, lines, multiple, quiz, single, text
from test_system import finish_terminal

# Typed as bytes, one item per read: Norwegian letters, a line typed with CR LF as on Windows
# (it arrives without either), a line that itself ends in a carriage return (it arrives with
# it: the reader drops only one CR before the LF), a rejected answer at "Lage mer".
TYPED = [b"j", "Blåbær på Ærø".encode(), b"s", "Hvor gror blåbær?".encode() + b"\r",
         "I skogen".encode(), "På havet\r".encode(), b".", b"r", b"f", b"5", b"Bra!\r",
         b"Feil.", "bær.png".encode(), b"2", b"ja", b"j",
         b"t", b"Sverige?", b"Stockholm", b".", b"3", b"", b"", b"", b"n", b""]
# The bytes that reach the program for each line: "\r" in TYPED stands for a CR LF ending, and
# a line that keeps its CR is typed with two.
RAW = {3: "Hvor gror blåbær?\r\r\n".encode(), 5: "På havet\r\n".encode(),
       10: b"Bra!\r\r\n"}


def typed_bytes(number, line):
    return RAW.get(number, line + b"\n")


def read_as(number, line):
    """What the dialogue gets for typed line `number`."""
    raw = typed_bytes(number, line)[:-1]
    return raw[:-1] if raw.endswith(b"\r") else raw


ANSWERS = [read_as(i, line) for i, line in enumerate(TYPED)]
SESSION_DATA = b"".join(typed_bytes(i, line) for i, line in enumerate(TYPED))
EXPECTED = ref.run(SESSION_DATA, console=True)
assert EXPECTED.files is not None and len(EXPECTED.waits) == len(TYPED)
assert ANSWERS[3] == "Hvor gror blåbær?\r".encode() and ANSWERS[5] == "På havet".encode()
WHOLE_LOG = log.log_of(ANSWERS[:-1])  # all but the Enter after the farewell
TIMEOUT = 20


class Terminal:
    """The program on a pseudo-terminal in raw mode: no echo, no translation either way."""

    def __init__(self, ctx, cwd, args=(), stdin_terminal=True, launch=None, lines=False,
                 env=None):
        """`lines`: the terminal gathers typed lines (canonical mode), so that Ctrl+D at the
        start of one ends the input. `env`: the program's environment, if not the tests'."""
        self.master, slave = pty.openpty()
        tty.setraw(slave)
        if lines:
            attrs = termios.tcgetattr(slave)
            attrs[3] |= termios.ICANON
            termios.tcsetattr(slave, termios.TCSANOW, attrs)
        self.proc = subprocess.Popen(command(ctx, launch) + list(args), cwd=cwd,
                                     stdin=slave if stdin_terminal else subprocess.DEVNULL,
                                     stdout=slave, stderr=subprocess.PIPE, close_fds=True,
                                     env=env)
        os.close(slave)
        self.seen = bytearray()
        self.deadline = time.monotonic() + TIMEOUT
        self.stderr = b""

    def read_some(self, wait):
        ready, _, _ = select.select([self.master], [], [], max(0.0, wait))
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 65536)
        except OSError:  # the program has ended and closed the terminal
            chunk = b""
        self.seen.extend(chunk)
        return bool(chunk)

    def wait_for_length(self, length, expected):
        """Waits until the screen holds `length` bytes; they must be the start of `expected`."""
        while len(self.seen) < length:
            if not self.read_some(self.deadline - time.monotonic()):
                raise Failure(diff("screen so far", expected[:length], bytes(self.seen)))
        if bytes(self.seen[:length]) != expected[:length]:
            raise Failure(diff("screen so far", expected[:length], bytes(self.seen)))

    def type(self, data: bytes):
        while data:  # a long line goes in pieces, as fast as the program reads them
            data = data[os.write(self.master, data):]

    def wait_for_text(self, text: bytes):
        """Waits until `text` is on the screen, wherever it stands."""
        while text not in self.seen:
            if not self.read_some(self.deadline - time.monotonic()):
                raise Failure(f"{text!r} not on the screen; it ends:\n"
                              + repr(bytes(self.seen[-300:])))

    def end(self):
        """Waits for the program to end; returns (screen, stderr, status)."""
        try:
            while self.read_some(self.deadline - time.monotonic()):
                pass
            status = self.proc.wait(timeout=max(0.1, self.deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end; the screen ends:\n"
                          + repr(bytes(self.seen[-300:])))
        finally:
            self.stderr = finish_terminal(self.proc, self.master)
        return Result(bytes(self.seen), self.stderr, status)

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        finish_terminal(self.proc, self.master)


def typed_after(echoed):
    """The session at a console whose first `echoed` answers come from a file: what is told of
    a typed answer is not told of them."""
    return ref.run(SESSION_DATA, console=True, from_file=echoed)


def cleaned(text: bytes) -> bytes:
    """A text from a file as the screen shows it: every control character a blank (a C1 control
    in UTF-8 one blank for its two bytes)."""
    return re.sub(rb"[\x00-\x1f\x7f]|\xc2[\x80-\x9f]", b" ", text)


def screen_and_waits(exp, answers, echoed, inserts=()):
    """The screen of a run whose first `echoed` answers come from a file (each shown after its
    prompt), the rest typed; `inserts` is a list of (read number, bytes) put on the screen just
    before the output that comes after that read. Returns (screen, length before each read)."""
    screen, waits, at = b"", [], 0
    extra = dict(inserts)
    for number, wait in enumerate(exp.waits):
        screen += exp.stdout[at:wait]
        at = wait
        waits.append(len(screen))
        if number < echoed:
            screen += cleaned(answers[number]) + b"\n"
        screen += extra.get(number, b"")
    return screen + exp.stdout[at:], waits


def saved_before_farewell(screen, waits, folder):
    """The screen and waits of a saved run at a console: what the save says (log.saved) stands
    just before the farewell, after which the last read waits."""
    saved = log.saved(folder)
    assert screen.endswith(ref.FAREWELL)
    return screen[:-len(ref.FAREWELL)] + saved + ref.FAREWELL, waits[:-1] + [waits[-1] + len(saved)]


def type_session(term, screen, waits, first, last):
    """Types TYPED[first:last], each once the screen shows everything before its read."""
    for number in range(first, last):
        term.wait_for_length(waits[number], screen)
        term.type(typed_bytes(number, TYPED[number]))


@case("answer-log/killed-then-named-then-resumed-then-replayed", linux_only=True)
def killed_and_resumed(ctx):
    killed_after = 12  # answers typed before the kill: in the middle of the first question
    with Folder() as folder, Folder() as elsewhere:
        for name, data in OLD_FILES.items():
            folder.write(name, data)

        # Typed, then killed outright while waiting for the next answer. The config.js left
        # there is not one that the program made, and the line before the banner says so.
        prefix = log.before_banner(folder.path)
        screen = prefix + log.at_console(EXPECTED, ANSWERS, folder.path)[0]
        waits = [w + len(prefix) for w in EXPECTED.waits]
        term = Terminal(ctx, folder.path)
        try:
            type_session(term, screen, waits, 0, killed_after)
            term.wait_for_length(waits[killed_after], screen)
        finally:
            term.kill()
        names = log.unfinished_in(folder.path)
        expect(compare(Result(b"", b"", 0), folder=folder, before={
            **{n: ("file", d) for n, d in OLD_FILES.items()},
            **{n: ("file", log.log_of(ANSWERS[:killed_after])) for n in names}}))
        if len(names) != 1:
            raise Failure(f"one unfinished log expected; the folder holds {os.listdir(folder.path)}")
        unfinished = names[0]

        # The next start there offers it before the banner; n goes on to the banner, and the end
        # of the input there leaves everything.
        before = folder.snapshot()
        term = Terminal(ctx, folder.path)
        term.type(b"n\nn\n")
        offer = log.offered(unfinished, ANSWERS[1], 0)
        declined = ref.run(b"n\n")
        expect(compare(term.end(), offer + prefix + declined.stdout, 0, None, before, {}, folder))

        # Resumed from another folder, as a file dropped on the program: the file's answers are
        # shown after their prompts, the rest is typed, and the files go beside the log.
        screen, waits = saved_before_farewell(
            *screen_and_waits(typed_after(killed_after), ANSWERS, killed_after), folder.path)
        term = Terminal(ctx, elsewhere.path, [folder.join(unfinished)])
        type_session(term, screen, waits, killed_after, len(TYPED))
        expect(compare(term.end(), screen, 0, None, {}, {**EXPECTED.files, "svar.txt": EXPECTED.answers},
                       folder), "resumed:")
        expect(compare(Result(b"", b"", 0), folder=elsewhere), "the starting folder:")

        # svar.txt replays, redirected, to the same quiz.
        with Folder() as again:
            shutil.copy(folder.join("svar.txt"), again.join("svar.txt"))
            with open(again.join("svar.txt"), "rb") as answers:
                replayed = run(ctx, again.path, stdin=answers)
            expect(compare(replayed, None, 0, None, {"svar.txt": ("file", EXPECTED.answers)},
                           {n: d for n, d in EXPECTED.files.items()}, again), "replayed:")


@case("answer-log/rejected-answers-and-a-retried-save-replay", linux_only=True)
def retried_save(ctx):
    """The log keeps the rejected answers ("ja" at "Lage mer", "x" at a marking) but not the
    answers to "Prøv igjen? (j/n): " nor the Enter at the end; it replays to the same quiz."""
    answers = [b"j", b"T", b"s", b"Q", b"A", b"B", b".", b"x", b"r", b"f", b"4", b"", b"", b"",
               b"1", b"ja", b"n"]
    data = lines(*answers)
    exp = ref.run(data + b"\n")
    retry = "Prøv igjen? (j/n): ".encode()
    with Folder() as folder:
        os.mkdir(folder.join("config.js"))
        term = Terminal(ctx, folder.path)
        term.type(data)
        before_saving = exp.stdout[:-len(ref.FAREWELL)]
        term.wait_for_length(len(before_saving) + len(retry), before_saving + retry)
        # "n" gives up: the answers stay in the unfinished log, without that "n".
        term.type(b"n\n")
        status = term.end().status
        if status != 1:
            raise Failure(f"exit status {status} after giving up, expected 1")
        names = log.unfinished_in(folder.path)
        expect(compare(Result(b"", b"", 0), folder=folder, before={"config.js": ("dir",)},
                       after={n: log.log_of(answers) for n in names}), "after n:")
        if len(names) != 1:
            raise Failure(f"one unfinished log expected: {os.listdir(folder.path)}")

    # Tried again once the cause is cleared: saved, and svar.txt holds the same answers.
    with Folder() as folder:
        os.mkdir(folder.join("config.js"))
        term = Terminal(ctx, folder.path)
        term.type(data)
        term.wait_for_length(len(before_saving) + len(retry), before_saving + retry)
        shutil.rmtree(folder.join("config.js"))
        term.type(b"j\n")
        screen = before_saving + retry + log.saved(folder.path) + ref.FAREWELL
        term.wait_for_length(len(screen), screen)
        term.type(b"\n")
        result = term.end()
        result.stderr = b""  # the one error line of the failed save is checked elsewhere
        expect(compare(result, screen, 0, None, {},
                       {**exp.files, "svar.txt": exp.answers}, folder))
        with open(folder.join("svar.txt"), "rb") as kept:
            replayed = run(ctx, folder.path, stdin=kept)
        expect(compare(replayed, ref.run(exp.answers).stdout, 0, None, None, None), "replayed:")
        expect(compare(Result(b"", b"", 0), folder=folder,
                       after={**exp.files, "svar.txt": exp.answers}), "replayed:")


@case("answer-log/folder-that-takes-no-new-file", linux_only=True)
def no_new_file(ctx):
    """The folder may not be written, its files may: no log, one line that says so, the quiz
    saved as always (in place), and one line that svar.txt could not be made."""
    nobody = as_user(ctx, NOBODY)
    with Folder() as folder:
        for name, data in OLD_FILES.items():
            folder.write(name, data, 0o644)
            os.chown(folder.join(name), NOBODY, NOBODY)
        os.chmod(folder.path, 0o755)
        stamp = time.strftime("%Y-%m-%d-%H%M")
        prefix = log.before_banner(folder.path)
        term = Terminal(nobody, folder.path)
        term.type(SESSION_DATA)
        result = term.end()
        notice_at = len(prefix) + EXPECTED.waits[0]
        got = bytes(result.stdout)
        notice = re.compile(re.escape("Svarene blir ikke tatt vare på i en fil underveis (open "
                                      "svar-uferdig-").encode()
                            + rb"\d{4}-\d\d-\d\d-\d{4}\.txt: Permission denied\)\.\n")
        match = notice.match(got, notice_at)
        problems = []
        if not match:
            problems.append("no notice after the first answer:\n" + diff(
                "screen", EXPECTED.stdout, got))
        else:
            if stamp not in match.group(0).decode():
                problems.append(f"the name is not of the start ({stamp}): {match.group(0)!r}")
            result.stdout = got[:notice_at] + got[match.end():]
        # Nor can svar.txt be made there, and the line before the farewell says so.
        screen = (prefix + EXPECTED.stdout[:-len(ref.FAREWELL)]
                  + b"svar.txt kunne ikke skrives (Permission denied).\n"
                  + log.before_farewell(folder.path) + ref.FAREWELL)
        problems += compare(result, screen, 0, None, {}, EXPECTED.files, folder)
        expect(problems)


@case("answer-log/svar.txt-is-a-folder", linux_only=True)
def saved_log_is_folder(ctx):
    """svar.txt cannot be replaced: the quiz counts as saved (status 0), the answers stay in the
    log, renamed svar-lagret-… so that no later start calls the saved quiz unfinished, and the
    screen says so."""
    with Folder() as folder:
        os.mkdir(folder.join("svar.txt"))
        folder.write("svar.txt/inne", b"kept\n")
        before = folder.snapshot()
        term = Terminal(ctx, folder.path)
        term.type(SESSION_DATA)
        result = term.end()
        names = log.unfinished_in(folder.path)
        if names:
            raise Failure(f"the saved quiz's log is still named unfinished: {names}")
        names = [n for n in os.listdir(folder.path) if n.startswith("svar-lagret-")]
        name = names[0] if names else "(none)"
        screen = (EXPECTED.stdout[:-len(ref.FAREWELL)] + log.stayed(name, "is a directory")
                  + log.before_farewell(folder.path) + ref.FAREWELL)
        expect(compare(result, screen, 0, None, before, {**EXPECTED.files, name: WHOLE_LOG},
                       folder))
        expect([] if open(folder.join("svar.txt/inne"), "rb").read() == b"kept\n"
               else ["the folder svar.txt was changed"])


def started(ctx, folder, typed):
    """A run at a terminal in `folder` that has read the first `typed` answers of the session
    and waits for the next one."""
    # Only a read after which something is printed shows on the screen that it is done.
    assert EXPECTED.waits[typed] > EXPECTED.waits[typed - 1]
    term = Terminal(ctx, folder.path)
    type_session(term, EXPECTED.stdout, EXPECTED.waits, 0, typed)
    term.wait_for_length(EXPECTED.waits[typed], EXPECTED.stdout)
    return term


def resumed_screen(echoed, folder):
    """The screen, and the length before each read, of a run that resumes a log holding the
    first `echoed` answers and goes on to save the quiz."""
    return saved_before_farewell(*screen_and_waits(typed_after(echoed), ANSWERS, echoed), folder)


def declined_start(ctx, folder):
    """A plain start in `folder`, declined at once: returns its screen."""
    term = Terminal(ctx, folder.path)
    term.type(b"n\n")
    result = term.end()
    if result.status != 0:
        raise Failure(f"exit status {result.status} after declining, expected 0")
    return result.stdout


@case("answer-log/a-live-log-is-neither-offered-nor-removed", linux_only=True)
def live_log(ctx):
    """A second run in the folder of a running one does not name its log; given the log by
    name, it reads it, and the log stays, for the first run goes on writing it. Once that run is
    killed, its log is named."""
    typed = 4
    declined = ref.run(b"n\n").stdout
    with Folder() as folder:
        first = started(ctx, folder, typed)
        try:
            names = log.unfinished_in(folder.path)
            if len(names) != 1:
                raise Failure(f"one unfinished log expected: {os.listdir(folder.path)}")
            live = names[0]
            second = declined_start(ctx, folder)
            expect([] if second == declined else [diff("screen of a second start", declined,
                                                       second)],
                   "a second start beside a running one:")

            before = folder.snapshot()
            screen, waits = resumed_screen(typed, folder.path)
            term = Terminal(ctx, folder.path, [live])
            type_session(term, screen, waits, typed, len(TYPED))
            expect(compare(term.end(), screen, 0, None, before,
                           {**EXPECTED.files, "svar.txt": EXPECTED.answers}, folder),
                   "the running log given by name:")

            # The first run goes on writing it.
            type_session(first, EXPECTED.stdout, EXPECTED.waits, typed, typed + 3)
            assert EXPECTED.waits[typed + 3] > EXPECTED.waits[typed + 2]
            first.wait_for_length(EXPECTED.waits[typed + 3], EXPECTED.stdout)
            kept = open(folder.join(live), "rb").read()
            if kept != log.log_of(ANSWERS[:typed + 3]):
                raise Failure(diff(live, log.log_of(ANSWERS[:typed + 3]), kept))
        finally:
            first.kill()
        # The quiz that the second run saved there is offered for changing too.
        term = Terminal(ctx, folder.path)
        term.type(b"n\nn\nn\n")
        got = term.end().stdout
        offer = (log.offered(live, ANSWERS[1], 0, log.TO_CONFIG) + log.config_offered(ANSWERS[1], 2)
                 + declined)
        if got != offer:
            raise Failure(diff("screen once the first run is gone", offer, got))


@case("answer-log/a-resume-chain-leaves-one-log", linux_only=True)
def resume_chain(ctx):
    """Killed, resumed, killed, resumed and saved: while the second run goes on, its log alone
    holds the answers; once saved, no unfinished log is left."""
    first_part, second_part = 7, 14
    with Folder() as folder:
        started(ctx, folder, first_part).kill()
        names = log.unfinished_in(folder.path)
        if len(names) != 1:
            raise Failure(f"one unfinished log expected: {os.listdir(folder.path)}")
        first_log = names[0]

        screen, waits = screen_and_waits(typed_after(first_part), ANSWERS, first_part)
        assert waits[second_part] > waits[second_part - 1]
        term = Terminal(ctx, folder.path, [first_log])
        try:
            type_session(term, screen, waits, first_part, second_part)
            term.wait_for_length(waits[second_part], screen)
            names = log.unfinished_in(folder.path)
            expect(compare(Result(b"", b"", 0), folder=folder,
                           after={n: log.log_of(ANSWERS[:second_part]) for n in names}),
                   "while the resumed run goes on:")
            if len(names) != 1 or names[0] == first_log:
                raise Failure(f"the second run's log alone expected: {names}")
            second_log = names[0]
        finally:
            term.kill()

        screen, waits = resumed_screen(second_part, folder.path)
        term = Terminal(ctx, folder.path, [second_log])
        type_session(term, screen, waits, second_part, len(TYPED))
        expect(compare(term.end(), screen, 0, None, {}, {**EXPECTED.files, "svar.txt": EXPECTED.answers},
                       folder), "saved at the end of the chain:")


@case("answer-log/a-failed-write-leaves-whole-lines", linux_only=True)
def failed_write(ctx):
    """A file-size limit stops the log in the middle of its fourth line: the log is cut back to
    the three whole lines before it is given up."""
    whole = log.log_of(ANSWERS[:3])
    with Folder() as folder:
        term = Terminal(ctx, folder.path, launch={"fsize": len(whole) + 4})
        try:
            type_session(term, EXPECTED.stdout, EXPECTED.waits, 0, 4)
            term.wait_for_text(log.not_kept("write ").rstrip(b").\n"))
            term.wait_for_text(b"File too large).\n")
        finally:
            term.kill()
        names = log.unfinished_in(folder.path)
        expect(compare(Result(b"", b"", 0), folder=folder, after={n: whole for n in names}))
        if len(names) != 1:
            raise Failure(f"one unfinished log expected: {os.listdir(folder.path)}")


@case("answer-log/a-log-that-ends-inside-a-line-resumes-without-it", linux_only=True)
def cut_log(ctx):
    """A log that a power cut left inside its fifth line is resumed without that part, which is
    typed again, and a line says so; the same bytes under another name are an answer file, whose
    last line counts without its line end."""
    whole = 4
    data = log.log_of(ANSWERS[:whole]) + ANSWERS[whole]
    for name, echoed, notice in [
            ("svar-uferdig-2026-01-02-0304.txt", whole,
             "Den siste linjen i svar-uferdig-2026-01-02-0304.txt var ikke hel og er ikke brukt.\n"
             .encode()),
            ("mine svar.txt", whole + 1, b"")]:
        with Folder() as folder:
            folder.write(name, data)
            before = folder.snapshot()
            screen, waits = resumed_screen(echoed, folder.path)
            screen, waits = notice + screen, [w + len(notice) for w in waits]
            term = Terminal(ctx, folder.path, [name])
            type_session(term, screen, waits, echoed, len(TYPED))
            resumed_log_goes = {n: v for n, v in before.items() if n != name or not notice}
            expect(compare(term.end(), screen, 0, None, resumed_log_goes,
                           {**EXPECTED.files, "svar.txt": EXPECTED.answers}, folder), name)


@case("answer-log/the-longest-line-is-kept-and-replays", linux_only=True)
def longest_line(ctx):
    """A title of 65,535 bytes, the longest line that the reader takes, is kept with LF alone:
    with CR LF svar.txt would hold a line that its own replay refuses."""
    title = b"x" * 65535
    answers = [b"j", title] + [a.encode() for a in single("Q", ["A", "B"], ["r", "f"], ["1"])] \
        + [b"n"]
    data = lines(*answers)
    exp = ref.run(data + b"\n")
    kept = b"j\r\n" + title + b"\n" + log.log_of(answers[2:])
    with Folder() as folder:
        term = Terminal(ctx, folder.path)
        term.type(data)
        screen = exp.stdout[:-len(ref.FAREWELL)] + log.saved(folder.path) + ref.FAREWELL
        term.wait_for_length(len(screen), screen)
        term.type(b"\n")
        expect(compare(term.end(), screen, 0, None, {}, {**exp.files, "svar.txt": kept}, folder))
        with open(folder.join("svar.txt"), "rb") as answers_file:
            replayed = run(ctx, folder.path, stdin=answers_file)
        expect(compare(replayed, exp.stdout, 0, None, None, {**exp.files, "svar.txt": kept},
                       folder), "replayed:")


# --- Answers from a file named on the command line, without a console -------------------------

@case("answer-file/redirected-output-as-with-input-redirected")
def answer_file_redirected(ctx):
    """Neither standard input nor output a console: output, files and status are those of
    `quizkonfig < FILE` run in FILE's folder, whatever folder it was started from; no log."""
    utf16 = "\ufeff".encode("utf-16-le") + SESSION_DATA.decode().encode("utf-16-le")
    cut_short = SESSION_DATA[:SESSION_DATA.index(b"Sverige?")]
    for label, data in [("utf-8", SESSION_DATA), ("utf-16", utf16), ("cut short", cut_short)]:
        exp = ref.run(data)
        with Folder() as folder, Folder() as elsewhere:
            folder.write("mine svar.txt", data)
            before = folder.snapshot()
            cmd_result = subprocess.run(command(ctx) + [folder.join("mine svar.txt")],
                                        cwd=elsewhere.path, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=TIMEOUT)
            result = Result(cmd_result.stdout, cmd_result.stderr, cmd_result.returncode)
            expect(compare(result, exp.stdout, exp.status, exp.error, before, exp.files, folder)
                   + compare(Result(b"", b"", 0), folder=elsewhere), label)


# --- The command line -----------------------------------------------------------------------

def project_version():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "CMakeLists.txt")) as f:
        return re.search(r"project\(quizkonfig VERSION (\S+)", f.read()).group(1)


USAGE = "Bruk: quizkonfig [FIL]   (quizkonfig --help forteller mer)\n"

# arguments -> (status, stdout, stderr); a compiled pattern is matched, bytes compared.
ARGUMENTS = {
    "missing-file": (["finnes-ikke.txt"], 1, b"",
                     re.compile(rb"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d open finnes-ikke.txt: \S.*\n")),
    "two-files": (["a.txt", "b.txt"], 2, b"",
                  f"quizkonfig: for mange argumenter\n{USAGE}".encode()),
    "unknown-option": (["-x"], 2, b"", f"quizkonfig: ukjent valg -x\n{USAGE}".encode()),
    "help": (["--help"], 0, re.compile(rb"Bruk: quizkonfig \[FIL\]\n       quizkonfig --svar FIL\n\n(.+\n|\n)+"), b""),
    "h": (["-h"], 0, re.compile(rb"Bruk: quizkonfig \[FIL\]\n       quizkonfig --svar FIL\n\n(.+\n|\n)+"), b""),
    "version": (["--version"], 0, None, b""),
}


def check_arguments(ctx, arguments, status, stdout, stderr):
    if stdout is None:
        stdout = f"quizkonfig {project_version()}\n".encode()
    with Folder() as folder:
        folder.write("a.txt", b"j\n")
        folder.write("b.txt", b"j\n")
        before = folder.snapshot()
        done = subprocess.run(command(ctx) + arguments, cwd=folder.path, input=b"j\nT\n",
                              capture_output=True, timeout=TIMEOUT)
        problems = compare(Result(b"", b"", 0), folder=folder, before=before)
        if done.returncode != status:
            problems.append(f"exit status {done.returncode}, expected {status}")
        for what, want, got in [("stdout", stdout, done.stdout), ("stderr", stderr, done.stderr)]:
            if isinstance(want, bytes) and want != got:
                problems.append(diff(what, want, got))
            if not isinstance(want, bytes) and not want.fullmatch(got):
                problems.append(f"{what} is not as expected:\n{got.decode(errors='replace')}")
        expect(problems, " ".join(arguments))


for _name, (_arguments, _status, _stdout, _stderr) in ARGUMENTS.items():
    case(f"arguments/{_name}")(
        lambda ctx, a=_arguments, s=_status, o=_stdout, e=_stderr: check_arguments(ctx, a, s, o, e))


@case("answer-log/the-consent-and-the-title-alone-are-no-quiz-to-keep", linux_only=True)
def consent_and_title_alone(ctx):
    """The input ends at a terminal (Ctrl+D) after the consent and the title: that is no quiz to
    go on with, and its log is removed without a word about it. One answer more (the first
    question's kind) is the start of one: the log stays and the screen names it."""
    for typed, kept in (([b"j", "Blåbær".encode()], False),
                        ([b"j", "Blåbær".encode(), b"t"], True)):
        with Folder() as folder:
            term = Terminal(ctx, folder.path, lines=True)
            term.type(b"".join(line + b"\n" for line in typed) + b"\x04")
            got = term.end()
            left = log.unfinished_in(folder.path)
            if got.status != 1:
                raise Failure(f"{typed}: exit status {got.status}, expected 1")
            if not kept:
                if left or b"svar-uferdig-" in got.stdout:
                    raise Failure(f"{typed}: the log stays or is named: {left}")
                continue
            if len(left) != 1:
                raise Failure(f"{typed}: one log expected, the folder holds {left}")
            with open(folder.join(left[0]), "rb") as f:
                if f.read() != log.log_of(typed):
                    raise Failure(f"{typed}: the log does not hold the lines typed")
            if log.so_far(left[0]) not in got.stdout:
                raise Failure(f"{typed}: the screen does not name {left[0]}")

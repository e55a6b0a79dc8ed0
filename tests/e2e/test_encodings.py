"""Files at a terminal and the bytes in them: the program's own unfinished log resumed as the
bytes that were typed; any other file (named or offered) with its UTF-8 kept and every other byte
read as Windows-1252, with one line that says so; control characters from a file shown as
blanks while it is replayed; config.js that cannot be read, named as such at the offer and at
lagre. Typed through a pseudo-terminal in raw mode (test_answer_log.Terminal)."""

import os
import subprocess
import time

import console_log as log
import reference as ref
from harness import NOBODY, Failure, Folder, as_user, case, command, compare, expect, run
from test_answer_log import Terminal, cleaned
from test_dialogue import lines, quiz, single, text
from test_editor import MENU, QUESTIONS, RECORDS, SESSION, TITLE, files_of, opened

ANSI_NOTICE = "{} er ikke lagret som UTF-8, og er lest som Windows-1252 («ANSI» i Notisblokk).\n"
MIXED_NOTICE = ("{} er ikke lagret som UTF-8 hele veien: {} tegn er lest som Windows-1252 "
                "(«ANSI» i Notisblokk), resten som UTF-8.\n")


def wait_until(check, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while not check():
        if time.monotonic() > deadline:
            raise Failure(f"waited {timeout:.0f} s for {what}")
        time.sleep(0.02)


def holds(folder, data):
    """Whether the folder's one unfinished log holds exactly `data`."""
    names = log.unfinished_in(folder.path)
    if len(names) != 1:
        return False
    try:
        with open(folder.join(names[0]), "rb") as f:
            return f.read() == data
    except FileNotFoundError:  # renamed or removed since it was listed
        return False


# Typed at a Linux terminal whose encoding is not UTF-8: the title and an alternative hold bytes
# that are Windows-1252, one text a byte that is UTF-8 cut short.
TYPED = quiz(b"\xc6\xd8\xc5 og bl\xe5b\xe6r",
             single("Hvor gror bl\xc3\xa5b\xc3\xa6r?", ["I skogen", b"P\xe5 havet"], ["f", "r"],
                    ["3"], pic=b"b\xe6r.png"),
             text(b"Sn\xc3", ["ja"], "2"),
             single("Siste?", ["A", "B"], ["r", "f"], ["1"]))


def printed_answers(ctx, folder, name):
    """What `quizkonfig --svar NAME` prints in the folder."""
    proc = subprocess.run(command(ctx) + ["--svar", name], cwd=folder.path, capture_output=True,
                          timeout=20)
    return proc.stdout


@case("encoding/a-log-resumed-three-times-is-the-quiz-typed", linux_only=True)
def resumed_three_times(ctx):
    """A log that holds typed bytes that are not UTF-8, resumed three times (named, offered,
    named), gives the same config.js, bildeliste.txt and svar.txt as the quiz typed straight
    through: the program's own log is read as the bytes that were typed."""
    with Folder() as straight:
        term = Terminal(ctx, straight.path)
        term.type(lines(*TYPED))
        expect(compare(term.end(), None, 0), "typed straight through:")
        want = straight.snapshot()
    # The Enter after the farewell is in no log.
    answers = [a.encode() if isinstance(a, str) else a for a in TYPED[:-1]]
    with Folder() as folder:
        term = Terminal(ctx, folder.path)
        done = 0
        for cut, resume in ((4, "named"), (12, "offered"), (19, "named"), (len(TYPED), None)):
            term.type(lines(*TYPED[done:cut]))
            if resume is None:
                expect(compare(term.end(), None, 0), "the last run:")
                break
            wait_until(lambda: holds(folder, log.log_of(answers[:cut])),
                       f"{cut} answers in the log")
            term.kill()
            done = cut
            names = log.unfinished_in(folder.path)
            term = Terminal(ctx, folder.path, names if resume == "named" else [])
            if resume == "offered":
                term.wait_for_text("Fortsette der du slapp? (j/n/slett; n gir en ny quiz): ".encode())
                term.type(b"j\n")
            # Once the run has the log's answers in a new log of its own (and the one resumed is
            # gone), it reads the terminal.
            wait_until(lambda: holds(folder, log.log_of(answers[:done])) and
                       names[0] not in os.listdir(folder.path), f"the log resumed after {done}")
        got = folder.snapshot()
        if got != want:
            raise Failure(f"the resumed quiz differs from the one typed straight through:\n"
                          f"{got}\n{want}")


@case("encoding/a-utf8-file-with-one-stray-byte", linux_only=True)
def stray_byte(ctx):
    """A svar.txt in UTF-8 with one byte that is not: that byte is read as Windows-1252, every
    æ, ø and å stays as it is, and one line says how many were read so. Redirected, and for
    --svar, the bytes stay bytes."""
    data = SESSION.replace("Ærø".encode(), "Ærø ".encode() + b"\xe5")
    assert data.count(b"\xe5") == 1
    title = TITLE.replace("Ærø".encode(), "Ærø å".encode())
    with Folder() as folder:
        folder.write("svar.txt", data)
        term = Terminal(ctx, folder.path, ["svar.txt"])
        term.type(lines("lagre", ""))
        result = term.end()
        notice = MIXED_NOTICE.format("svar.txt", 1).encode()
        if not result.stdout.startswith(notice):
            raise Failure(f"no notice first:\n{result.stdout[:300]!r}")
        if "Quiz: «".encode() + title + "», 3 spørsmål".encode() not in result.stdout:
            raise Failure(f"the title is not shown as read:\n{result.stdout[:600]!r}")
        expect(compare(result, None, 0, None, None, files_of(title, RECORDS), folder))
        if printed_answers(ctx, folder, "svar.txt") != files_of(title, RECORDS)["svar.txt"]:
            raise Failure("--svar of the saved svar.txt is not its answers")
    with Folder() as folder:
        got = run(ctx, folder.path, stdin=data)
        exp = ref.run(data)
        expect(compare(got, exp.stdout, 0, None, None, exp.files, folder), "redirected:")
        folder.write("svar.txt", data)
        if printed_answers(ctx, folder, "svar.txt") != ref.answers_of(
                *ref.Dialogue(data).interview()):
            raise Failure("--svar does not print the bytes as they are")


@case("encoding/a-windows-1252-config-js-offered-then-named", linux_only=True)
def ansi_config(ctx):
    """A config.js saved as ANSI: offered at a plain start, it is read as Windows-1252 with the
    line that says so before the offer, which shows the title as it reads; named on the command
    line it reads the same, and lagre saves it in UTF-8."""
    utf8 = files_of(TITLE, RECORDS)["config.js"]
    ansi = utf8.decode().encode("cp1252")
    assert ansi != utf8
    notice = ANSI_NOTICE.format("config.js").encode()
    with Folder() as folder:
        folder.write("config.js", ansi)
        before = folder.snapshot()
        term = Terminal(ctx, folder.path)
        term.type(b"j\n")
        term.wait_for_text(MENU)
        term.type(lines("avslutt"))
        result = term.end()
        if not result.stdout.startswith(notice + log.config_offered(TITLE, 3)):
            raise Failure(f"no notice before the offer:\n{result.stdout[:400]!r}")
        if "Quiz: «".encode() + TITLE + "», 3 spørsmål".encode() not in result.stdout:
            raise Failure(f"the overview does not show the title:\n{result.stdout[:800]!r}")
        expect(compare(result, None, 0, None, before, None, folder), "offered:")
        term = Terminal(ctx, folder.path, ["config.js"])
        term.type(lines("lagre", ""))
        result = term.end()
        if not result.stdout.startswith(notice):
            raise Failure(f"no notice first:\n{result.stdout[:300]!r}")
        expect(compare(result, None, 0, None, None, files_of(TITLE, RECORDS), folder), "named:")


@case("encoding/a-windows-1252-file-whose-only-such-byte-is-its-last", linux_only=True)
def last_byte(ctx):
    """An answer file in Windows-1252 whose one byte beyond ASCII is its very last (a title
    without its line end): it is read as Windows-1252 as any other, and the console goes on."""
    with Folder() as folder:
        folder.write("svar.txt", b"j\r\nBl\xe5")
        term = Terminal(ctx, folder.path, ["svar.txt"])
        # A kind answer other than s, m or t is asked again at a console: a short text answer.
        quick = ["t", "Q", ".", "1", "", "", ""]
        term.type(lines(*quick, "n", ""))
        result = term.end()
        if not result.stdout.startswith(ANSI_NOTICE.format("svar.txt").encode()):
            raise Failure(f"no notice first:\n{result.stdout[:300]!r}")
        title = "Blå".encode()
        records = ref.Dialogue(lines("j", title, *quick, "n")).interview()[1]
        expect(compare(result, None, 0, None, None, files_of(title, records), folder))


# Escape sequences that would clear the screen, colour it, retitle the window and ring the bell,
# and one that starts with the C1 control CSI.
ESCAPES = b"\x1b[2J\x1b[31m\x1b]0;borte\x07\xc2\x9b1m"


@case("encoding/escape-sequences-in-a-replayed-file-are-shown-as-blanks", linux_only=True)
def escapes(ctx):
    """A file with escape sequences in its texts and answers, replayed at a terminal: every echo
    of its lines, every prompt that shows an alternative and every note shows their control
    characters as blanks; the files keep the texts as they are. Redirected, the bytes go out
    as they are."""
    answers = ["j", "Tittel" + ESCAPES.decode(), "s", "Hvor?" + ESCAPES.decode(),
               ESCAPES.decode() + "Oslo", "Bergen", ".", "ja" + ESCAPES.decode(), "r", "f", "5"]
    typed = ["Bra", "Feil", "", "2", "n", ""]
    data = lines(*answers)
    with Folder() as folder:
        folder.write("svar.txt", data)
        term = Terminal(ctx, folder.path, ["svar.txt"])
        term.wait_for_text("Kommentar ved riktig svar: ".encode())
        term.type(lines(*typed))
        result = term.end()
        shown = cleaned(ESCAPES)
        assert shown == b" [2J [31m ]0;borte  1m"
        for part in [b"Tittel" + shown + b"\n", shown + b"Oslo\n", shown + b"Oslo: r\n",
                     "linje 8: «ja".encode() + shown + "» – her ventet jeg r eller f for «".encode()
                     + shown + b"Oslo"]:
            if part not in result.stdout:
                raise Failure(f"{part!r} is not on the screen:\n{result.stdout!r}")
        if any(c in result.stdout for c in (b"\x1b", b"\x07", b"\xc2\x9b")):
            raise Failure(f"a control character reached the screen:\n{result.stdout!r}")
        title, records = ref.Dialogue(lines(*answers, *typed)).interview()
        expect(compare(result, None, 0, None, None, files_of(title, records), folder))
    with Folder() as folder:
        data = lines(*answers, *typed)
        expect(compare(run(ctx, folder.path, stdin=data), ref.run(data).stdout, 0),
               "redirected:")
    # The line of a config.js that does not read back quotes the escape it did not know.
    with Folder() as folder:
        folder.write("config.js", b'let myTitle = "a\\\x1b[2J";\nlet theQuestions = [];\n')
        term = Terminal(ctx, folder.path)
        term.type(b"n\n")
        result = term.end()
        line = "Quizen i config.js kan ikke åpnes. Det er feil på linje 1:\n«\\ »"
        if not result.stdout.startswith(line.encode()) or b"\x1b" in result.stdout:
            raise Failure(f"the offer's line is not cleaned:\n{result.stdout[:300]!r}")
        # So is the message about it given by name.
        result = Terminal(ctx, folder.path, ["config.js"]).end()
        if not result.stdout.startswith(line.encode()) or b"\x1b" in result.stdout:
            raise Failure(f"the message is not cleaned:\n{result.stdout[:300]!r}")


@case("encoding/config-js-that-cannot-be-read", linux_only=True)
def unreadable_config(ctx):
    """A config.js that the author may not read (permission denied) is named as such, at once,
    with no wait: at a plain start's offer, which then goes on to the banner; and at lagre, which
    cannot tell whether it changed and asks before it replaces it."""
    nobody = as_user(ctx, NOBODY)
    denied = "config.js i denne mappen kan ikke leses (Permission denied), og kan ikke åpnes for " \
             "endring.\n"
    with Folder() as folder:
        os.chmod(folder.path, 0o777)
        opened(folder)
        os.chmod(folder.join("config.js"), 0o000)
        before = folder.snapshot()
        began = time.monotonic()
        term = Terminal(nobody, folder.path)
        term.wait_for_text("Fortsette? (j/n): ".encode())
        waited = time.monotonic() - began
        term.type(b"n\n")
        result = term.end()
        expect(compare(result, denied.encode() + ref.run(b"n\n").stdout, 0, None, before, None,
                       folder), "the offer:")
        if waited > 5:
            raise Failure(f"the offer took {waited:.1f} s: was it waited for?")
    with Folder() as folder:
        os.chmod(folder.path, 0o777)
        files = opened(folder)
        folder.write("svar.txt", files["svar.txt"])
        for name in ("config.js", "bildeliste.txt", "svar.txt"):
            os.chown(folder.join(name), NOBODY, NOBODY)
        term = Terminal(nobody, folder.path, ["svar.txt"])
        term.wait_for_text(MENU)
        os.chmod(folder.join("config.js"), 0o200)  # written, not read: the save goes through
        term.type(lines("lagre", "n"))
        line = ("config.js kan ikke leses (Permission denied), så jeg kan ikke se om den er "
                "endret siden quizen ble åpnet.\nLagre denne quizen i config.js likevel? (j/n): ")
        term.wait_for_text(line.encode())
        wait_until(lambda: [term.read_some(0.05)] and term.seen.count(MENU) == 2,
                   "the menu again after n")
        term.type(lines("lagre", "j", ""))
        result = term.end()
        if result.stdout.count(line.encode()) != 2:
            raise Failure(f"lagre did not ask twice:\n{result.stdout[-1500:]!r}")
        if "Venter til den blir ledig".encode() in result.stdout:
            raise Failure("a permission denied was waited for")
        expect(compare(result, None, 0, None, None, files_of(TITLE, RECORDS), folder))

"""Two runs in one folder at terminals, a save that failed and is tried again, and a svar.txt that
the teacher corrected by hand: nobody's quiz or answers are replaced unseen.

Each run is typed through a pseudo-terminal (test_answer_log.Terminal). A save's turn is the
folder's lock: a case that holds it from here makes a run's save wait and fail as it would
behind another run's long save."""

import fcntl
import os
import time

import console_log as log
from harness import Failure, Folder, Result, case, compare, expect
from test_answer_log import Terminal
from test_editor import MENU, RECORDS, TITLE, files_of, opened

RETRY = "Prøv igjen? (j/n): ".encode()
CHANGED = "config.js er endret siden quizen ble åpnet.\n".encode()
ANYWAY = "Lagre denne quizen i config.js likevel? (j/n): ".encode()
WAITING = "config.js er i bruk av et annet program. Lagringen venter.".encode()
NOTHING_SAVED = "Ingenting er lagret: config.js og bildeliste.txt er som før.".encode()
FAREWELL = "Spørsmålene er lagret. Ha det bra.".encode()


class Turn:
    """The folder's save turn, taken from here as another run takes it."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY)
        fcntl.flock(self.fd, fcntl.LOCK_EX)

    def end(self):
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1


def changed_and_saved(ctx, folder, title):
    """Another run opens config.js, sets the title and saves; returns its files."""
    other = Terminal(ctx, folder.path, ["config.js"])
    other.type(("tittel\n" + title + "\nlagre\n\n").encode())
    expect(compare(other.end(), status=0), f"the other run ({title}):")
    return files_of(title.encode(), RECORDS)


@case("two-windows/a-second-try-after-another-run-saved", linux_only=True)
def second_try_after_another(ctx):
    """A's lagre fails (the turn stays busy) and waits at the second try; B saves a change; A's
    j then names the change and asks: n keeps B's quiz, and A is back at the menu."""
    with Folder() as folder:
        opened(folder)
        first = Terminal(ctx, folder.path, ["config.js"])
        first.wait_for_text(MENU)
        turn = Turn(folder.path)
        try:
            first.type(b"tittel\nA sin\nlagre\n")
            first.wait_for_text(WAITING)
            first.wait_for_text(RETRY)
        finally:
            turn.end()
        theirs = changed_and_saved(ctx, folder, "B sin")
        first.type(b"j\n")
        first.wait_for_text(CHANGED + ANYWAY)
        first.type(b"n\n")
        first.wait_for_text(NOTHING_SAVED)
        first.wait_for_text(MENU)
        first.type(b"avslutt\nj\n")
        result = first.end()
        if b"write config.js: Resource temporarily unavailable" not in result.stderr:
            raise Failure(f"no error line of the busy turn: {result.stderr!r}")
        result.stderr = b""
        if result.stdout.count(CHANGED) != 1:
            raise Failure("A was not asked once:\n" + result.stdout.decode()[-1500:])
        expect(compare(result, None, 0, None, None, theirs, folder))


@case("two-windows/an-offer-answered-after-another-run-saved", linux_only=True)
def offer_after_another(ctx):
    """B is offered the quiz in config.js; while the question waits, A saves a change there.
    B answers j, changes the quiz and saves: the save names A's change and asks first."""
    with Folder() as folder:
        opened(folder)
        offered = Terminal(ctx, folder.path)
        offered.wait_for_text(log.config_offered(TITLE, 3))
        changed_and_saved(ctx, folder, "A sin")
        offered.type(b"j\n")
        offered.wait_for_text(MENU)
        offered.type(b"tittel\nB sin\nlagre\n")
        offered.wait_for_text(CHANGED + ANYWAY)
        offered.type(b"j\n\n")
        expect(compare(offered.end(), None, 0, None, None, files_of(b"B sin", RECORDS),
                       folder))


@case("two-windows/two-lagre-at-the-same-instant", linux_only=True)
def same_instant(ctx):
    """Two runs changed the quiz and type lagre in the same instant: one saves, the other one's
    check, inside the turn, sees the first's save and asks; n leaves the first one's quiz. Tried
    a few times, for the order in which they come is the system's."""
    for attempt in range(3):
        with Folder() as folder:
            opened(folder)
            runs = [Terminal(ctx, folder.path, ["config.js"]) for _ in range(2)]
            for number, term in enumerate(runs):
                term.wait_for_text(MENU)
                term.type(f"tittel\nRun {number}\n".encode())
                while term.seen.count(MENU) < 2:
                    term.wait_for_text(MENU)
                    term.read_some(0.1)
            for term in runs:
                term.type(b"lagre\n")
            asked = []
            deadline = time.monotonic() + 20
            while len(asked) + sum(FAREWELL in t.seen for t in runs) < 2:
                for number, term in enumerate(runs):
                    term.read_some(0.05)
                    if ANYWAY in term.seen and number not in asked:
                        asked.append(number)
                if time.monotonic() > deadline:
                    raise Failure("neither saved nor asked:\n"
                                  + "\n".join(bytes(t.seen[-300:]).decode() for t in runs))
            if len(asked) != 1:
                raise Failure(f"attempt {attempt}: runs {asked} asked, one expected")
            saver = 1 - asked[0]
            runs[asked[0]].type(b"n\n")
            runs[asked[0]].wait_for_text(NOTHING_SAVED)
            runs[asked[0]].type(b"avslutt\nj\n")
            runs[saver].type(b"\n")
            for term in runs:
                expect(compare(term.end(), status=0), f"attempt {attempt}:")
            expect(folder_problems(folder, files_of(f"Run {saver}".encode(), RECORDS)),
                   f"attempt {attempt}:")


def folder_problems(folder, files):
    """The folder holds exactly `files` ({name: bytes})."""
    return compare(Result(b"", b"", 0), after=files, folder=folder)


@case("two-windows/one-folder-by-a-link-shares-the-turn", linux_only=True)
def by_a_link(ctx):
    """A run started in the folder through a symbolic link takes the same turn as a run in the
    folder itself: while that turn is taken, its save waits, and fails as a held file does."""
    with Folder() as folder, Folder() as elsewhere:
        opened(folder)
        link = elsewhere.join("lenke")
        os.symlink(folder.path, link)
        term = Terminal(ctx, link, ["config.js"])
        term.wait_for_text(MENU)
        turn = Turn(folder.path)
        try:
            term.type(b"tittel\nGjennom lenken\nlagre\n")
            term.wait_for_text(WAITING)
            term.wait_for_text(RETRY)
        finally:
            turn.end()
        term.type(b"j\n\n")
        result = term.end()
        result.stderr = b""  # the error line of the failed attempt
        expect(compare(result, None, 0, None, None, files_of(b"Gjennom lenken", RECORDS),
                       folder))


# --- The live log, and the log of a saved quiz --------------------------------------------------

def plain_start_declined(ctx, folder):
    """A second run's plain start in `folder`, which answers n to the offer of config.js and to
    the banner: returns its screen, which names every log that it offers."""
    term = Terminal(ctx, folder.path)
    term.type(b"n\nn\nn\n")
    return term.end().stdout


@case("two-windows/a-failed-save-keeps-its-log-from-a-second-run", linux_only=True)
def failed_save_keeps_log(ctx):
    """A's lagre fails (a folder stands under bildeliste.txt); while A waits at the second try,
    and once A is back at the menu after n, a second run's start offers nothing of A's: its log
    is still A's. Once A leaves, its log of the changes goes with them."""
    with Folder() as folder:
        opened(folder)
        os.remove(folder.join("bildeliste.txt"))
        os.mkdir(folder.join("bildeliste.txt"))
        first = Terminal(ctx, folder.path, ["config.js"])
        first.wait_for_text(MENU)
        first.type(b"tittel\nEndret\nlagre\n")
        first.wait_for_text(RETRY)
        names = log.unfinished_in(folder.path)
        if len(names) != 1:
            raise Failure(f"one log of the change expected: {os.listdir(folder.path)}")
        offer = log.offered(names[0], b"Endret", 3)
        if offer in plain_start_declined(ctx, folder):
            raise Failure("A's log is offered while A waits at the second try")
        first.type(b"n\n")
        first.wait_for_text(MENU)
        if offer in plain_start_declined(ctx, folder):
            raise Failure("A's log is offered while A is back at the menu")
        first.type(b"avslutt\nj\n")
        result = first.end()
        if b"open bildeliste.txt: is a directory" not in result.stderr:
            raise Failure(f"no error line of the failed save: {result.stderr!r}")
        result.stderr = b""
        expect(compare(result, status=0))
        if log.unfinished_in(folder.path):
            raise Failure(f"a log stayed after avslutt: {os.listdir(folder.path)}")


def whole_log(title):
    """An unfinished log that holds a whole quiz, as a run killed after its last "n" leaves it."""
    return files_of(title, RECORDS)["svar.txt"]


SAVED_LOG = "svar-lagret-2026-01-02-0304.txt"


@case("two-windows/a-resumed-log-saved-unchanged-with-svar.txt-a-folder", linux_only=True)
def resumed_unchanged(ctx):
    """A whole unfinished log, taken from the offer and saved without a change while svar.txt is
    a folder: the quiz is saved, the log is renamed svar-lagret-… (no later start calls the
    quiz unfinished), and the screen names it."""
    with Folder() as folder:
        os.mkdir(folder.join("svar.txt"))
        name = "svar-uferdig-2026-01-02-0304.txt"
        folder.write(name, whole_log(TITLE))
        before = folder.snapshot()
        term = Terminal(ctx, folder.path)
        term.wait_for_text(log.offered(name, TITLE, 3))
        term.type(b"j\n")
        term.wait_for_text(MENU)
        term.type(b"lagre\n\n")
        result = term.end()
        line = log.stayed(SAVED_LOG, "is a directory")
        if line not in result.stdout:
            raise Failure(f"the screen does not name {SAVED_LOG}:\n"
                          + result.stdout.decode()[-800:])
        files = files_of(TITLE, RECORDS)
        del before[name]
        expect(compare(result, None, 0, None, before,
                       {"config.js": files["config.js"], "bildeliste.txt": files["bildeliste.txt"],
                        SAVED_LOG: whole_log(TITLE)}, folder))


@case("two-windows/two-saves-in-a-minute-with-svar.txt-a-folder", linux_only=True)
def two_saves_a_minute(ctx):
    """Two logs of one minute, each resumed and saved while svar.txt is a folder: the second
    takes the next free svar-lagret-… name, and the first one's answers stay."""
    with Folder() as folder:
        os.mkdir(folder.join("svar.txt"))
        logs = {"svar-uferdig-2026-01-02-0304.txt": "Første".encode(),
                "svar-uferdig-2026-01-02-0304-2.txt": b"Andre"}
        for name, title in logs.items():
            folder.write(name, whole_log(title))
        for name in logs:
            term = Terminal(ctx, folder.path, [name])
            term.wait_for_text(MENU)
            term.type(b"lagre\n\n")
            expect(compare(term.end(), status=0), name)
        saved = {SAVED_LOG: whole_log("Første".encode()),
                 "svar-lagret-2026-01-02-0304-2.txt": whole_log(b"Andre")}
        files = files_of(b"Andre", RECORDS)
        expect(compare(Result(b"", b"", 0), before={"svar.txt": ("dir",)},
                       after={"config.js": files["config.js"],
                              "bildeliste.txt": files["bildeliste.txt"], **saved},
                       folder=folder))


# --- A svar.txt corrected by hand ---------------------------------------------------------------

CORRECTED = "Geografi (rettet)".encode()
SVAR_OFFER = ("svar.txt i denne mappen holder en annen quiz enn config.js: «Geografi (rettet)» "
              "(3 spørsmål).\nVil du endre quizen i svar.txt i stedet? (j/n; n går videre til "
              "quizen i config.js): ").encode()
SVAR_ASKED = ("svar.txt holder en annen quiz enn config.js: «Geografi (rettet)» (3 spørsmål).\n"
              "Erstatte svar.txt med svarene til quizen du lagrer? (j/n; n beholder svar.txt og "
              "legger svarene i en svar-lagret-fil): ").encode()


def corrected(folder):
    """config.js and its picture list as saved, svar.txt corrected since (a new title)."""
    opened(folder)
    folder.write("svar.txt", files_of(CORRECTED, RECORDS)["svar.txt"])


@case("two-windows/a-hand-corrected-svar.txt-is-offered-first", linux_only=True)
def corrected_offered(ctx):
    """A plain start beside a svar.txt of another quiz names it and offers it first: j opens it,
    and its save is the corrected quiz."""
    with Folder() as folder:
        corrected(folder)
        term = Terminal(ctx, folder.path)
        term.wait_for_text(SVAR_OFFER)
        term.type(b"j\n")
        term.wait_for_text(MENU)
        term.type(b"lagre\n\n")
        result = term.end()
        if not result.stdout.startswith(SVAR_OFFER):
            raise Failure(f"the offer of svar.txt does not come first:\n{result.stdout[:400]!r}")
        if SVAR_ASKED in result.stdout:
            raise Failure("the save of svar.txt's own quiz asks about svar.txt")
        expect(compare(result, None, 0, None, None, files_of(CORRECTED, RECORDS), folder))


@case("two-windows/a-hand-corrected-svar.txt-is-not-replaced-unasked", linux_only=True)
def corrected_asked(ctx):
    """n to the offer of svar.txt, j to config.js's, and lagre: the save names svar.txt's quiz
    and asks. n keeps svar.txt and puts the saved quiz's answers in svar-lagret-…; j replaces
    it."""
    for answer in (b"n", b"j"):
        with Folder() as folder:
            corrected(folder)
            term = Terminal(ctx, folder.path)
            term.wait_for_text(SVAR_OFFER)
            term.type(b"n\n")
            term.wait_for_text(log.config_offered(TITLE, 3))
            term.type(b"j\n")
            term.wait_for_text(MENU)
            term.type(b"lagre\n")
            term.wait_for_text(SVAR_ASKED)
            term.type(answer + b"\n\n")
            result = term.end()
            files = files_of(TITLE, RECORDS)
            if answer == b"j":
                expect(compare(result, None, 0, None, None, files, folder), "j:")
                continue
            kept = [n for n in os.listdir(folder.path) if n.startswith("svar-lagret-")]
            name = kept[0] if len(kept) == 1 else "(one svar-lagret-… expected)"
            line = (f"svar.txt er som før, og svarene til quizen som ble lagret, ligger i "
                    f"{name}.\n").encode()
            if line not in result.stdout:
                raise Failure(f"n: the screen does not say where the answers are:\n"
                              + result.stdout.decode()[-600:])
            expect(compare(result, None, 0, None, None,
                           {**files, "svar.txt": files_of(CORRECTED, RECORDS)["svar.txt"],
                            name: files["svar.txt"]}, folder), "n:")


@case("two-windows/svar.txt-with-a-question-of-an-unknown-kind-is-the-same-quiz",
      linux_only=True)
def unknown_kind_is_same(ctx):
    """svar.txt that holds one more question of an unknown kind than config.js (which leaves
    such questions out) is the same quiz: nothing is offered or asked about it, and the save
    replaces it."""
    with Folder() as folder:
        opened(folder)
        answers = files_of(TITLE, RECORDS)["svar.txt"]
        assert answers.endswith(b"n\r\n")
        folder.write("svar.txt", answers[:-3] + b"j\r\nx\r\nn\r\n")
        term = Terminal(ctx, folder.path)
        term.wait_for_text(log.config_offered(TITLE, 3))
        term.type(b"j\n")
        term.wait_for_text(MENU)
        term.type(b"lagre\n\n")
        result = term.end()
        if not result.stdout.startswith(log.config_offered(TITLE, 3)) or \
                SVAR_ASKED[:20] in result.stdout:
            raise Failure(f"svar.txt was named:\n{result.stdout[:400]!r}")
        expect(compare(result, None, 0, None, None, files_of(TITLE, RECORDS), folder))

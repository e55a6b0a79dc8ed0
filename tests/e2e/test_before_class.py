"""Seeing the quiz before class, at a terminal: what a student would trip on, marked in the
editor's overview, said under `vis N` and listed before a save (typed and `lagre`), which then
saves the quiz's files byte for byte as always; and the quiz's page offered in the browser after a
save, through a stand-in xdg-open on PATH that records how it was run. Scripts see none of it."""

import os
import signal
import stat
import subprocess
import sys
import time

import console_log as log
import reference as ref
from harness import Failure, Folder, Result, case, compare, expect
from test_answer_log import Terminal
from test_dialogue import lines, multiple, quiz, single, text

MENU = "Hva vil du gjøre?: ".encode()
HEADING = "Dette bør rettes før quizen brukes:\n".encode()
LEGEND = "Spørsmål merket med ! har noe elevene vil snuble i: vis N sier hva.\n".encode()
OFFER = "Vil du se quizen i nettleseren nå? (j/n): ".encode()

# A snag of every kind that the dialogue at a console can make (a kind answer other than s, m
# or t is asked again there), each question named in its line.
SNAGGY = [
    single("Hovedstaden i Norge?", ["Bergen", "Oslo"], ["f", "f"], []),
    single("Største by?", ["Oslo", "Bergen"], ["r", "f"], ["0"], pic="kart.png"),
    multiple("Primtall?", ["2", "7", "4"], ["r", "r", "f"], ["2", "2", "-1"], ["2", "6"],
             ["Svakt", "Bra", "Perfekt"]),
    multiple("Partall?", ["2", "4"], ["r", "r"], ["3", "3"], ["4", "2"], ["a", "b", "c"]),
    text("Sverige?", [], "5"),
    text("", ["ja"], "1"),
    single("Hvilken farge?", ["Rød", "Blå", "Rød"], ["r", "f", "f"], ["2"], pic="sol.png"),
]
# What the program must say of them, written out: the reference model's check must agree.
SNAG_LINES = [
    "Spørsmål 1 «Hovedstaden i Norge?»: ingen av alternativene er merket riktig",
    "Spørsmål 2 «Største by?»: det riktige alternativet gir ingen poeng",
    "Spørsmål 3 «Primtall?»: grenseverdien 6 kan ikke nås: den beste poengsummen er 4",
    "Spørsmål 4 «Partall?»: grenseverdiene må stige, men 2 kommer etter 4",
    "Spørsmål 5 «Sverige?»: har ingen svar som godtas som riktige",
    "Spørsmål 6: har ingen spørsmålstekst",
    "Spørsmål 7 «Hvilken farge?»: alternativet «Rød» står flere ganger",
    "Spørsmål 7 «Hvilken farge?»: bildet «sol.png» finnes ikke i mappen",
]
SNAGGY_SESSION = lines(*quiz("Før timen", *SNAGGY))
# Questions of an unknown kind come only from a file: a script's answers, or a file given at a
# console, which the editor opens.
UNKNOWN_SESSION = lines(*quiz("Før timen", *SNAGGY, ["x"], [""]))
UNKNOWN_LINES = [
    "Spørsmål 8: typen «x» er ukjent: quiz-siden viser ikke spørsmålet, men bildeliste.txt har "
    "en linje for det",
    "Spørsmål 9: har ingen type (s, m eller t): quiz-siden viser ikke spørsmålet, men "
    "bildeliste.txt har en linje for det",
]
PICTURES = [b"kart.png"]  # in the folder; sol.png is not


def wait_for_count(term, text: bytes, count: int):
    """Waits until `text` stands `count` times on the screen."""
    while term.seen.count(text) < count:
        if not term.read_some(term.deadline - time.monotonic()):
            raise Failure(f"{text!r} not {count} times on the screen; it ends:\n"
                          + repr(bytes(term.seen[-300:])))


def segment(screen: bytes, start: bytes, nth=0) -> bytes:
    """The `nth` stretch of the screen from `start` to the next overview or menu prompt."""
    at = -1
    for _ in range(nth + 1):
        at = screen.index(start, at + 1)
    ends = [end for mark in (MENU, "\nQuiz: «".encode()) if (end := screen.find(mark, at)) >= 0]
    return screen[at:min(ends)]


def the_list(snag_lines) -> bytes:
    return (b"\n" + HEADING + b"".join(b"  " + line.encode() + b"\n" for line in snag_lines)
            + "Quizen lagres likevel; åpne den igjen i programmet for å rette det.\n\n".encode())


@case("before-class/the-list-before-a-typed-save", linux_only=True)
def typed_save(ctx):
    """A quiz typed at a terminal with a snag of each kind: the list stands between the last
    "n" and the save, whole screen as the model has it, and the files are those of the same
    answers redirected, byte for byte."""
    exp = ref.run(SNAGGY_SESSION, console=True, pictures=PICTURES)
    if ref.snags(ref.Dialogue(UNKNOWN_SESSION).interview()[1], PICTURES) != [
            line.encode() for line in SNAG_LINES + UNKNOWN_LINES]:
        raise Failure("the reference model's check does not give the lines written out here")
    if the_list(SNAG_LINES).rstrip(b"\n") not in exp.stdout:
        raise Failure("the model puts no list before the save")
    with Folder() as folder:
        folder.write("kart.png", b"\x89PNG\r\n")
        before = folder.snapshot()
        term = Terminal(ctx, folder.path)
        term.type(SNAGGY_SESSION)
        answers = SNAGGY_SESSION.split(b"\n")[:-1]
        screen, files = log.at_console(exp, answers, folder.path)
        expect(compare(term.end(), screen, 0, None, before, files, folder))
        if files["config.js"] != ref.run(SNAGGY_SESSION).files["config.js"]:
            raise Failure("config.js differs from the redirected run's")


@case("before-class/unknown-kinds-from-a-file-given-at-a-console", linux_only=True)
def unknown_kinds(ctx):
    """An answer file with questions of an unknown kind, given at a console: the overview marks
    them, and lagre lists them with the rest; the files are those of the same answers
    redirected, byte for byte."""
    with Folder() as folder:
        folder.write("kart.png", b"\x89PNG\r\n")
        folder.write("svar.txt", UNKNOWN_SESSION)
        before = folder.snapshot()
        term = Terminal(ctx, folder.path, ["svar.txt"])
        term.type(lines("lagre", ""))
        result = term.end()
        for shown in ["  8! ukjent", "  9! ukjent"]:
            if shown.encode() not in result.stdout:
                raise Failure(f"{shown!r} is not in the overview:\n{result.stdout.decode()}")
        # The Enter after the quiz's last "n" in the file is a line that the answers saved
        # leave out, and the save says so.
        want = (MENU + b"\n" + the_list(SNAG_LINES + UNKNOWN_LINES) + log.SAVED
                + "1 linje etter quizens siste n i svar.txt er ikke med i svarene som ble "
                  "lagret.\n".encode() + log.before_farewell(folder.path))
        if not result.stdout.endswith(want + ref.FAREWELL):
            raise Failure(f"the screen does not end with the list and the save:\n"
                          f"{result.stdout[-2000:].decode(errors='replace')}")
        exp = ref.run(UNKNOWN_SESSION)
        expect(compare(result, None, 0, None, before, {**exp.files, "svar.txt": exp.answers},
                       folder))


def quiz_in(folder, session):
    """The quiz of `session` as config.js and bildeliste.txt in the folder; its records."""
    title, records = ref.Dialogue(session).interview()
    folder.write("config.js", ref.render_config(title, records))
    folder.write("bildeliste.txt", ref.render_picture_list(records))
    return title, records


@case("before-class/the-list-before-lagre", linux_only=True)
def lagre(ctx):
    """lagre of a quiz opened with snags: the list first, then the save as always; config.js,
    bildeliste.txt and svar.txt are the quiz's own, byte for byte."""
    session = lines(*quiz("Før timen", *SNAGGY[:4]))
    with Folder() as folder:
        title, records = quiz_in(folder, session)
        folder.write("kart.png", b"\x89PNG\r\n")
        before = folder.snapshot()
        term = Terminal(ctx, folder.path, ["config.js"])
        term.type(lines("lagre", ""))
        result = term.end()
        want = (MENU + b"\n" + the_list(SNAG_LINES[:4]) + log.saved(folder.path)
                + ref.FAREWELL)
        if not result.stdout.endswith(want):
            raise Failure(f"the screen does not end with the list and the save:\n"
                          f"{result.stdout[-1500:].decode(errors='replace')}")
        files = {"config.js": before["config.js"][1], "bildeliste.txt": before["bildeliste.txt"][1],
                 "svar.txt": ref.answers_of(title, records)}
        expect(compare(result, None, 0, None, before, files, folder))


@case("before-class/marks-and-reasons-in-the-menu", linux_only=True)
def marks(ctx):
    """The overview marks each question with a snag, and only those, and says what the mark
    means; vis N says its reasons, and nothing for a clean question; a picture put in the folder
    meanwhile is found."""
    questions = [text("Hva heter hovedstaden i Sverige?", ["Stockholm"], "5"), SNAGGY[1],
                 SNAGGY[6]]
    with Folder() as folder:
        quiz_in(folder, lines(*quiz("Meny", *questions)))
        before = folder.snapshot()
        term = Terminal(ctx, folder.path, ["config.js"])
        term.type(lines("vis 1", "vis 3"))
        wait_for_count(term, MENU, 3)
        folder.write("sol.png", b"\x89PNG\r\n")
        term.type(lines("vis 3", "avslutt"))
        screen = term.end().stdout
        overview = screen[:screen.index(MENU)]
        for shown in ["  1  tekstsvar   Hva heter hovedstaden i Sverige?  (1 godtatt svar)\n",
                      "  2! enkeltvalg  Største by?  (2 alternativer, bilde: kart.png)\n",
                      "  3! enkeltvalg  Hvilken farge?  (3 alternativer, bilde: sol.png)\n"]:
            if shown.encode() not in overview:
                raise Failure(f"{shown!r} is not in the overview:\n{overview.decode()}")
        if LEGEND not in overview:
            raise Failure(f"the mark is not explained:\n{overview.decode()}")
        if HEADING in segment(screen, "Spørsmål 1 (tekstsvar)".encode()):
            raise Failure(f"vis 1 lists reasons for a clean question:\n{screen.decode()}")
        twice = "  alternativet «Rød» står flere ganger\n".encode()
        missing = "  bildet «sol.png» finnes ikke i mappen\n".encode()
        first, second = (segment(screen, "Spørsmål 3 (enkeltvalg)".encode(), n) for n in (0, 1))
        if b"\n" + HEADING + twice + missing not in first:
            raise Failure(f"vis 3 does not say its reasons:\n{first.decode()}")
        if b"\n" + HEADING + twice not in second or missing in second:
            raise Failure(f"the picture put in the folder is not found:\n{second.decode()}")
        expect(compare(Result(b"", b"", 0), folder=folder, before=before,
                       after={"sol.png": b"\x89PNG\r\n"}))


# The stand-in for xdg-open: records how it was run (its arguments, where its standard streams
# go, its process and session) in $RECORD, one block per run, and exits with $STATUS after
# sleeping $HOLD seconds.
STAND_IN = """#!%s
import os, sys, time
streams = [os.readlink(f"/proc/self/fd/{fd}") for fd in (0, 1, 2)]
with open(os.environ["RECORD"], "a") as record:
    record.write(f"run\\nargc={len(sys.argv) - 1}\\n")
    record.writelines(f"arg={arg}\\n" for arg in sys.argv[1:])
    record.writelines(f"fd{fd}={to}\\n" for fd, to in enumerate(streams))
    record.write(f"pid={os.getpid()}\\nsid={os.getsid(0)}\\n")
time.sleep(float(os.environ["HOLD"]))
sys.exit(int(os.environ["STATUS"]))
""" % sys.executable

CLEAN = lines(*quiz("Sola", text("Hva heter stjernen vår?", ["Sola", "sola"], "2")))


class Opener:
    """A folder on PATH holding the stand-in (or nothing), and the record of its runs."""

    def __init__(self, folder, present=True, status=0, hold=0):
        self.bin = os.path.join(folder, "bin")
        os.mkdir(self.bin)
        self.record = os.path.join(folder, "record.txt")
        if present:
            path = os.path.join(self.bin, "xdg-open")
            with open(path, "w") as f:
                f.write(STAND_IN)
            os.chmod(path, stat.S_IRWXU)
        # Nothing else on PATH: anything else that the program tried to run would not be found.
        self.env = {"PATH": self.bin, "RECORD": self.record, "STATUS": str(status),
                    "HOLD": str(hold), "HOME": folder, "LANG": "C.UTF-8"}

    def runs(self) -> list:
        if not os.path.exists(self.record):
            return []
        with open(self.record) as f:
            blocks = f.read().split("run\n")[1:]
        return [dict(line.split("=", 1) for line in block.splitlines()) for block in blocks]


def page_offer(ctx, pages, answers, opener_options, expected_tail):
    """Types CLEAN in a folder holding `pages` ({name: text}), waits for the offer and types
    `answers` (one per question asked), then Enter; the screen after the save must be
    `expected_tail(folder path)`. Returns the opener's runs and the quiz folder's path."""
    with Folder() as work, Folder() as folder:
        opener = Opener(work.path, **opener_options)
        for name, data in pages.items():
            folder.write(name, data)
        term = Terminal(ctx, folder.path, env=opener.env)
        term.type(CLEAN)
        exp = ref.run(CLEAN, console=True)
        before_saving = exp.stdout[:-len(ref.FAREWELL)]
        for asked, answer in enumerate(answers, 1):
            wait_for_count(term, OFFER, asked)
            term.type(lines(answer))
        term.wait_for_text(ref.FAREWELL)
        started = time.monotonic()
        term.type(b"\n")
        result = term.end()
        ended = time.monotonic() - started
        runs = opener.runs()
        for one in runs:  # a stand-in that holds on is not left behind
            try:
                os.killpg(int(one["pid"]), signal.SIGKILL)
            except ProcessLookupError:
                pass
        screen = before_saving + expected_tail(os.path.realpath(folder.path))
        expect(compare(result, screen, 0, None, None, None), f"pages {sorted(pages)}:")
        if ended > 5:
            raise Failure(f"the run took {ended:.1f} s to end after the farewell's Enter")
        return runs, os.path.realpath(folder.path)


def offer_lines(page, *answers) -> bytes:
    shown = log.SAVED + f"Quiz-siden i denne mappen er {page}.\n".encode() + OFFER
    for answer in answers[1:]:
        shown += "\nVennligst svar med j eller n\n\n".encode() + OFFER
    return shown


def by_hand(page, path) -> bytes:
    return (f"Åpner {page} i nettleseren …\nNettleseren kunne ikke åpnes herfra. Åpne quizen "
            f"selv: dobbeltklikk {page} i mappen {path}, eller dra fila inn i et "
            "nettleservindu.\n").encode()


LOADS_QUIZ = b'<html><script src="config.js"></script></html>\n'


@case("before-class/the-page-in-the-browser", linux_only=True)
def browser(ctx):
    """After a save: the page that loads config.js is named and, at j, handed to xdg-open as
    its one argument, its absolute path, with no standard stream of the program's and in a
    session of its own, and not waited for; n runs nothing; a missing or failing opener gets
    the line that says how to open the page by hand; no page, the line that says where it
    belongs and no offer."""
    page = "quiz side æ.html"
    pages = {"a-om.html": b"<p>Om quizen</p>\n", page: LOADS_QUIZ, "z.htm": LOADS_QUIZ,
             "bilde.png": b"\x89PNG\r\n"}
    opened = lambda path: f"Åpner {page} i nettleseren …\n".encode() + log.folder_line(path) \
        + ref.FAREWELL
    # j: the page opened, the program goes on at once while the opener still runs.
    started = time.monotonic()
    runs, path = page_offer(ctx, pages, ["j"], {"hold": 30},
                            lambda path: offer_lines(page, "j") + opened(path))
    if time.monotonic() - started > 15:
        raise Failure("the program waited for the opener")
    if len(runs) != 1:
        raise Failure(f"xdg-open ran {len(runs)} times, expected once: {runs}")
    run_ = runs[0]
    want = {"argc": "1", "arg": os.path.join(path, page), "fd0": "/dev/null", "fd1": "/dev/null",
            "fd2": "/dev/null", "sid": run_["pid"]}
    got = {key: run_.get(key) for key in want}
    if got != want:
        raise Failure(f"xdg-open was run as {got}, expected {want}")

    # A reminder for anything but j or n; n runs nothing.
    runs, _ = page_offer(ctx, {"quiz.html": LOADS_QUIZ}, ["ja", "n"], {},
                         lambda path: offer_lines("quiz.html", "ja", "n")
                         + log.folder_line(path) + ref.FAREWELL)
    if runs:
        raise Failure(f"n ran xdg-open: {runs}")

    # The first page by name when none names config.js.
    for options in ({"present": False}, {"status": 3}):
        runs, _ = page_offer(ctx, {"b.html": b"<p>b</p>", "A.HTM": b"<p>a</p>"}, ["j"], options,
                             lambda path: offer_lines("A.HTM", "j") + by_hand("A.HTM", path)
                             + log.folder_line(path) + ref.FAREWELL)
        if len(runs) != (0 if options.get("present") is False else 1):
            raise Failure(f"{options}: xdg-open ran {len(runs)} times")

    # No page: the line, no offer, nothing run.
    runs, _ = page_offer(ctx, {"quiz.html.txt": LOADS_QUIZ}, [], {},
                         lambda path: log.saved(path) + ref.FAREWELL)
    if runs:
        raise Failure(f"xdg-open ran without a page: {runs}")


@case("before-class/scripts-see-none-of-it", linux_only=True)
def scripts(ctx):
    """Redirected, and a file given without a console, in a folder with a page and pictures
    missing: output, files and status are as ever, and nothing is run."""
    with Folder() as work, Folder() as folder:
        opener = Opener(work.path)
        folder.write("quiz.html", LOADS_QUIZ)
        before = folder.snapshot()
        for how in ("redirected", "named"):
            if how == "redirected":
                proc = subprocess.run([ctx.program], cwd=folder.path, input=UNKNOWN_SESSION,
                                      capture_output=True, env=opener.env, timeout=20)
            else:
                folder.write("svar-inn.txt", UNKNOWN_SESSION)
                before = folder.snapshot()
                proc = subprocess.run([ctx.program, "svar-inn.txt"], cwd=folder.path,
                                      stdin=subprocess.DEVNULL, capture_output=True,
                                      env=opener.env, timeout=20)
            exp = ref.run(UNKNOWN_SESSION)
            expect(compare(Result(proc.stdout, proc.stderr, proc.returncode), exp.stdout, 0, None,
                           before, exp.files, folder), how)
        if opener.runs():
            raise Failure(f"a script's run ran xdg-open: {opener.runs()}")

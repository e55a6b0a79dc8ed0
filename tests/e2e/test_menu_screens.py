"""What the editor's menu tells a person at a terminal: the end of the input in the middle of a
question, the answer of a command that stays on the screen of a long quiz, a line too long for
the reader, and the lines after a file's last "n" that a save leaves out."""

import os
import select
import time

import console_log as log
import reference as ref
from harness import Failure, Folder, case, compare, expect
from test_answer_log import Terminal
from test_dialogue import lines, multiple, quiz, single, text
from test_editor import MENU, NEW_TEXT, RECORDS, TITLE, files_of, going_on, opened, records_of

RESUMED = "svar-uferdig-2026-01-02-0304.txt"
# What question 2 of the quiz (multiple choice) answers after its text.
NEW_MULTIPLE_REST = ["2", "4", "7", ".", "r", "f", "r", "2", "-1", "2", "2", "4", ".", "Svakt",
                     "Bra", "Perfekt", "tall.png", "3"]


def ended_mid_question(number):
    return f"Inndata tok slutt før spørsmål {number} var ferdig. Ingenting er lagret."


# The input ends (Ctrl+D) in a question: (name, the file opened, typed, status, the error line,
# the last lines on the screen, what the log holds then (None: no log)). "{log}" stands for the
# name of the unfinished log.
HALF = ["Halvt"]
ENDS = [
    ("ny, nothing changed before", "config.js", ["ny", "t", *HALF], 1, ended_mid_question(4),
     ["Spørsmål 4 er ikke ferdig, men det du skrev av det, er tatt vare på.",
      "Svarene så langt ligger i {log}."],
     going_on(TITLE, RECORDS) + log.log_of([b"t", *[h.encode() for h in HALF]])),
    # A slip asked again at the console is no answer, and not in the log.
    ("ny with a slip", "config.js", ["ny", "t", "Halvt", "ja", ".", "fem", "5"], 1,
     ended_mid_question(4),
     ["Spørsmål 4 er ikke ferdig, men det du skrev av det, er tatt vare på.",
      "Svarene så langt ligger i {log}."],
     going_on(TITLE, RECORDS) + log.log_of([b"t", b"Halvt", b"ja", b".", b"5"])),
    ("ny after a change", "config.js", ["slett 1", "j", "ny", "s", *HALF], 1,
     ended_mid_question(3),
     ["Spørsmål 3 er ikke ferdig, men det du skrev av det, er tatt vare på.",
      "Svarene så langt ligger i {log}."],
     going_on(TITLE, RECORDS[1:]) + log.log_of([b"s", *[h.encode() for h in HALF]])),
    # endre N: its last part, the kind, types the question anew.
    ("endre, nothing changed before", "config.js", ["endre 2", "6", "t", *HALF], 1,
     ended_mid_question(2),
     ["Det du skrev av spørsmål 2, er ikke tatt vare på.", "Quizen er som før i config.js."],
     None),
    ("ny N after a change", "config.js", ["flytt 1 3", "ny 2", "t", *HALF], 1,
     ended_mid_question(2),
     ["Det du skrev av spørsmål 2, er ikke tatt vare på, men endringene før det er det.",
      "Svarene så langt ligger i {log}."],
     ref.answers_of(TITLE, [RECORDS[1], RECORDS[2], RECORDS[0]])),
    ("a part cut off after a part changed", "config.js",
     ["endre 2", "1", "Nytt?", "2", "Ny"], 1, ended_mid_question(2),
     ["Det du skrev av spørsmål 2, er ikke tatt vare på, men endringene før det er det.",
      "Svarene så langt ligger i {log}."],
     ref.answers_of(TITLE, [RECORDS[0], records_of(
         ["m", "Nytt?", *NEW_MULTIPLE_REST])[0], RECORDS[2]])),
    ("endre in a resumed quiz", RESUMED, ["endre 1", "6", "m", *HALF], 1, ended_mid_question(1),
     ["Det du skrev av spørsmål 1, er ikke tatt vare på.", f"Quizen er som før i {RESUMED}."],
     ref.answers_of(TITLE, RECORDS)),
    ("ny in a resumed quiz", RESUMED, ["ny", "t", *HALF], 1, ended_mid_question(4),
     ["Spørsmål 4 er ikke ferdig, men det du skrev av det, er tatt vare på.",
      "Svarene så langt ligger i {log}."],
     going_on(TITLE, RECORDS) + log.log_of([b"t", *[h.encode() for h in HALF]])),
    # Before its kind is given, or a part chosen, nothing of a question is typed: as at the menu.
    ("at the kind", "config.js", ["ny", "x"], 0, None, ["Ingenting er lagret."], None),
    ("at the part", "config.js", ["endre 1"], 0, None, ["Ingenting er lagret."], None),
]


@case("menu/input-ends-in-a-question", linux_only=True)
def ended_in_question(ctx):
    """The input's end in a question says which question was cut off and where what was typed
    is: a question added at the end is in the log, and given back the log goes on in it; a
    question typed elsewhere is lost, and the screen names what holds the quiz. The quiz files
    stay as they were; status 1."""
    for name, file, typed, status, error, screen, logged in ENDS:
        with Folder() as folder:
            opened(folder)
            if file == RESUMED:
                folder.write(RESUMED, ref.answers_of(TITLE, RECORDS))
            quiz_files = {n: folder.snapshot()[n] for n in ("config.js", "bildeliste.txt")}
            term = Terminal(ctx, folder.path, [file], lines=True)
            term.type(lines(*typed) + b"\x04")
            result = term.end()
            expect(compare(result, None, status, error), name)
            logs = log.unfinished_in(folder.path)
            if logged is None:
                if [n for n in logs if n != RESUMED]:
                    raise Failure(f"{name}: a log is left: {logs}")
            else:
                if len(logs) != 1 or open(folder.join(logs[0]), "rb").read() != logged:
                    raise Failure(f"{name}: the folder holds the logs {logs}; expected one with "
                                  f"{logged!r}")
            shown = "\n".join(screen).format(log=logs[0] if logs else "?") + "\n"
            if not result.stdout.endswith(b"\n" + shown.encode()):
                raise Failure(f"{name}: the screen does not end with {shown!r}:\n"
                              + result.stdout.decode(errors="replace")[-600:])
            if any(folder.snapshot()[n] != quiz_files[n] for n in quiz_files):
                raise Failure(f"{name}: the quiz files changed")


def long_quiz():
    """40 questions of every kind, as a config.js that a folder holds."""
    questions = []
    for i in range(1, 41):
        questions.append([
            single(f"Enkelt spørsmål {i}?", ["A", "B", "C"], ["r", "f", "f"], ["2"]),
            multiple(f"Flervalg {i}?", ["A", "B", "C"], ["r", "f", "r"], ["1", "-1", "1"],
                     ["2"], ["Lite", "Alt"], "bilde.png"),
            text(f"Tekstsvar {i}?", ["ja", "Ja"], "3"),
        ][i % 3])
    return ref.Dialogue(lines(*quiz("Lang quiz", *questions))).interview()


# What each command typed at the menu of a 40-question quiz leaves on the screen up to the next
# prompt: (typed, a text that must be there, whether the overview is shown again).
WINDOW_ROWS = 30
SHOWN = [
    (["vis 5"], "1  Spørsmålet: Tekstsvar 5?", False),
    (["hjelp"], "  flytt 5 2      flytter spørsmål 5 til plass 2", False),
    (["hjelpe"], "Det forstod jeg ikke. Skriv en av kommandoene under", False),
    (["slett 3", "ja", "n"], "Vennligst svar med j eller n", False),
    (["vis 41"], "Det finnes ikke noe spørsmål 41; quizen har 40.", False),
    ([""], "Quiz: «Lang quiz», 40 spørsmål", True),
    (["flytt 1 2"], "Quiz: «Lang quiz», 40 spørsmål", True),
    (["flytt 2 2"], "Bare Enter viser oversikten igjen.", False),
]


@case("menu/a-long-quiz-in-a-small-window", linux_only=True)
def small_window(ctx):
    """In a quiz longer than the window, the answer of vis N, a reminder and the help stay on
    the screen: up to the next prompt they fit in a window of 30 rows, and the overview is not
    printed after them; it comes again after a change and on Enter alone."""
    title, records = long_quiz()
    with Folder() as folder:
        folder.write("config.js", ref.render_config(title, records))
        before = folder.snapshot()
        term = Terminal(ctx, folder.path, ["config.js"])
        typed = [line for each, _, _ in SHOWN for line in each]
        term.type(lines(*typed, "avslutt", "j"))
        result = term.end()
        expect(compare(result, None, 0, None, before, None, folder))
        screens = result.stdout.split(MENU)
        # The first screen is the overview; each command's screen runs to the next menu prompt.
        if "Quiz: «Lang quiz», 40 spørsmål".encode() not in screens[0]:
            raise Failure("the menu does not open with the overview")
        for (each, wanted, overview), shown in zip(SHOWN, screens[1:]):
            there = wanted.encode() in shown
            again = "Quiz: «Lang quiz»".encode() in shown
            # The prompt where the command was typed and the one after it are rows too.
            rows = shown.count(b"\n") + 1
            if not there or again != overview or (not overview and rows > WINDOW_ROWS):
                raise Failure(f"{each}: {rows} rows, the overview {'' if again else 'not '}shown "
                              f"again, {wanted!r} {'' if there else 'not '}there:\n"
                              + shown.decode(errors="replace"))


LONG_LINE = "Linjen var for lang til å leses, og er ikke brukt.\n"


def paste(term, data: bytes):
    """Types `data` while reading what the program shows, and gives up at the terminal's
    deadline: a program that stopped reading fails the case rather than hanging it."""
    os.set_blocking(term.master, False)
    try:
        while data:
            wait = term.deadline - time.monotonic()
            if wait <= 0:
                raise Failure(f"the program stopped reading with {len(data)} bytes left to type; "
                              "the screen ends:\n" + repr(bytes(term.seen[-300:])))
            readable, writable, _ = select.select([term.master], [term.master], [], wait)
            if readable and not term.read_some(0):
                raise Failure("the program ended with bytes left to type; the screen ends:\n"
                              + repr(bytes(term.seen[-300:])))
            if writable:
                try:
                    data = data[os.write(term.master, data):]
                except BlockingIOError:
                    pass
    finally:
        os.set_blocking(term.master, True)


@case("menu/a-long-paste", linux_only=True)
def long_paste(ctx):
    """A 70,000-byte paste at the menu and in a question is dropped with one line, and the same
    prompt waits again: the menu goes on, the question too, and neither the log nor the quiz
    holds the line."""
    pasted = "x" * 70000
    question = ["t", pasted, *NEW_TEXT[1:]]
    with Folder() as folder:
        opened(folder)
        term = Terminal(ctx, folder.path, ["config.js"])
        paste(term, lines(pasted, "ny", *question, "lagre", ""))
        result = term.end()
        expect(compare(result, None, 0, None, None,
                       files_of(TITLE, RECORDS + records_of(NEW_TEXT)), folder))
        for prompt in ("Hva vil du gjøre?: ", "Skriv inn spørsmålet: "):
            if (prompt + LONG_LINE + prompt).encode() not in result.stdout:
                raise Failure(f"no line and no prompt again after the paste at {prompt!r}:\n"
                              + result.stdout.decode(errors="replace")[:3000])


OFFERED_LOG = "svar-uferdig-2026-01-02-0304.txt"
OTHER_LOG = "svar-uferdig-2026-01-02-0305.txt"
CONFIG_OFFER = "I denne mappen ligger quizen «Geografi på Ærø» (3 spørsmål). Vil du endre den? "
SLETT_ASKED = f"Slette svarene til «Geografi på Ærø» i {OFFERED_LOG}? (j/n): "
# A paste at each offer before the banner: (name, the files in the folder, what is typed, the
# paste before each of the first ones, the prompts that the paste must leave waiting, the files
# after). An offer taken drops what was typed ahead: what the menu takes is typed once it asks.
LONG_AT_OFFERS = [
    ("config.js offered", "config", ["j"], [CONFIG_OFFER + "(j/n; n gir en ny quiz): "],
     files_of(TITLE, RECORDS)),
    ("one log offered, and its removal asked", "log", ["slett", "j", "n", ""],
     [log.offered(OFFERED_LOG, TITLE, 3).decode(), SLETT_ASKED], {}),
    ("a svar.txt of another quiz offered", "svar", ["n", "n", ""],
     ["Vil du endre quizen i svar.txt i stedet? (j/n; n går videre til quizen i config.js): "],
     {**files_of(TITLE, RECORDS), "svar.txt": ref.answers_of(b"Annen", RECORDS)}),
    ("two logs listed", "two logs", ["n", "n", ""], [log.listed_prompt()], "both logs"),
]


@case("menu/a-long-paste-at-the-offers", linux_only=True)
def long_paste_at_offers(ctx):
    """A 70,000-byte paste at an offer before the banner is dropped with the menu's line and the
    same question waits again, as at the menu: the run neither ends unseen nor takes it as an
    answer."""
    pasted = b"x" * 70000
    answers = ref.answers_of(TITLE, RECORDS)
    for name, holds, typed, prompts, after in LONG_AT_OFFERS:
        with Folder() as folder:
            if holds in ("config", "svar"):
                opened(folder)
                if holds == "svar":
                    folder.write("svar.txt", ref.answers_of(b"Annen", RECORDS))
            else:
                folder.write(OFFERED_LOG, answers)
            if holds == "two logs":
                folder.write(OTHER_LOG, answers[:answers.index(b"r\r\n")])
            term = Terminal(ctx, folder.path)
            data = b"".join(pasted + b"\n" + line.encode() + b"\n" if i < len(prompts)
                            else line.encode() + b"\n" for i, line in enumerate(typed))
            paste(term, data)
            if holds == "config":
                term.wait_for_text(MENU)
                term.type(lines("lagre", ""))
            result = term.end()
            if after == "both logs":
                after = {OFFERED_LOG: answers, OTHER_LOG: answers[:answers.index(b"r\r\n")]}
            expect(compare(result, None, 0, None, None, after, folder), name)
            for prompt in prompts:
                if (prompt + LONG_LINE + prompt).encode() not in result.stdout:
                    raise Failure(f"{name}: no line and no prompt again after the paste at "
                                  f"{prompt!r}:\n" + result.stdout.decode(errors="replace")[:3000])


@case("menu/lines-after-the-last-n-told-at-the-save", linux_only=True)
def lines_after_the_end(ctx):
    """An answer file with lines after its quiz's last n: they are counted when it opens, and
    the save says that the answers saved leave them out."""
    for extra, count in ((b"mer\n", "1 linje"), (b"a\r\n\r\nb", "3 linjer")):
        with Folder() as folder:
            opened(folder)
            folder.write("svar.txt", ref.answers_of(TITLE, RECORDS) + extra)
            term = Terminal(ctx, folder.path, ["svar.txt"])
            term.type(lines("lagre", ""))
            result = term.end()
            expect(compare(result, None, 0, None, None, files_of(TITLE, RECORDS), folder), count)
            for line in (f"{count} etter quizens siste n er ikke brukt.\n".encode(),
                         f"{count} etter quizens siste n i svar.txt er ikke med i svarene som "
                         f"ble lagret.\n".encode() + log.before_farewell(folder.path)):
                if line not in result.stdout:
                    raise Failure(f"{count}: {line!r} is not on the screen:\n"
                                  + result.stdout.decode(errors="replace")[-1500:])
    # A file without such lines says nothing of them.
    with Folder() as folder:
        opened(folder)
        term = Terminal(ctx, folder.path, ["config.js"])
        term.type(lines("lagre", ""))
        if b"etter quizens siste n" in term.end().stdout:
            raise Failure("lines after the last n told of a config.js")

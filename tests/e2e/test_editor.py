"""Changing a quiz by its questions at a terminal (raw mode, as a person types): the menu's
commands, each checked by the files that it saves against the reference model; the offers of a
plain start; a kill during a change; an answer file that opens with notes; a file in ANSI."""

import copy
import os
import stat
import time

import console_log as log
import reference as ref
from harness import Failure, Folder, case, compare, expect, run
from test_answer_log import Terminal
from test_dialogue import lines, multiple, quiz, single, text

QUESTIONS = [
    single("Hovedstaden i Norge?", ["Bergen", "Oslo", "Trondheim"], ["f", "r", "f"], ["5"],
           pic="oslo.png"),
    multiple("Hvilke er primtall?", ["2", "4", "7"], ["r", "f", "r"], ["2", "-1", "2"],
             ["2", "4"], ["Svakt", "Bra", "Perfekt"], "tall.png", "3"),
    text("Hva heter hovedstaden i Sverige?", ["Stockholm", "stockholm"], "5"),
]
SESSION = lines(*quiz("Geografi på Ærø", *QUESTIONS))
TITLE, RECORDS = ref.Dialogue(SESSION).interview()
MENU = "Hva vil du gjøre?: ".encode()


def records_of(answers) -> list:
    """The records that one question's answers (a list of str) make."""
    data = lines("j", "T", *answers, "n")
    return ref.Dialogue(data).interview()[1]


def files_of(title, records) -> dict:
    return {"config.js": ref.render_config(title, records),
            "bildeliste.txt": ref.render_picture_list(records),
            "svar.txt": ref.answers_of(title, records)}


def opened(folder, name="config.js"):
    """A folder holding the quiz as config.js (and its picture list)."""
    files = files_of(TITLE, RECORDS)
    folder.write("config.js", files["config.js"])
    folder.write("bildeliste.txt", files["bildeliste.txt"])
    return files


NEW_TEXT = ["t", "Nytt spørsmål?", "ja", ".", "2", "Bra", "Nei", ""]
NEW_SINGLE = ["s", "Ny enkel?", "A", "B", ".", "r", "f", "3", "", "", "", "2"]

# Each command typed at the menu of the opened quiz, with what it makes of (title, records).
COMMANDS = {
    "slett": (["slett 2", "j"], lambda t, r: (t, [r[0], r[2]])),
    "slett-n-keeps": (["slett 2", "ja", "n", "lagre"], lambda t, r: (t, r)),
    "flytt": (["flytt 3 1"], lambda t, r: (t, [r[2], r[0], r[1]])),
    "flytt-down": (["flytt 1 3"], lambda t, r: (t, [r[1], r[2], r[0]])),
    "ny-at-the-end": (["ny", *NEW_TEXT], lambda t, r: (t, r + records_of(NEW_TEXT))),
    "ny-before-2": (["ny 2", *NEW_SINGLE],
                    lambda t, r: (t, [r[0], *records_of(NEW_SINGLE), r[1], r[2]])),
    # The last of a single-choice question's six parts is its kind, which types the question anew.
    "endre": (["endre 1", "6", "x", *NEW_TEXT, ""],
              lambda t, r: (t, [*records_of(NEW_TEXT), r[1], r[2]])),
    "endre-empty-kind-goes-back": (["endre 1", "6", "", ""], lambda t, r: (t, r)),
    "tittel": (["tittel", "Ny tittel æøå"], lambda t, r: ("Ny tittel æøå".encode(), r)),
    "unknown-and-out-of-range": (["hjelp", "vis 9", "slett 0", "flytt 1", "vis 2"],
                                 lambda t, r: (t, r)),
}


def register_commands():
    for name, (typed, change) in COMMANDS.items():
        def check(ctx, typed=typed, change=change):
            with Folder() as folder:
                opened(folder)
                term = Terminal(ctx, folder.path, ["config.js"])
                term.type(lines(*typed, "lagre", ""))
                result = term.end()
                title, records = change(TITLE, copy.deepcopy(RECORDS))
                expect(compare(result, None, 0, None, None, files_of(title, records), folder))
                if result.stdout.count(MENU) != len([t for t in typed if t in (
                        "slett 2", "flytt 3 1", "flytt 1 3", "ny", "ny 2", "endre 1", "tittel",
                        "hjelp", "vis 9", "slett 0", "flytt 1", "vis 2")]) + 1:
                    raise Failure("the menu is not shown again after each command:\n"
                                  + result.stdout.decode(errors="replace")[-2000:])
                if log.UNFINISHED.pattern and log.unfinished_in(folder.path):
                    raise Failure(f"an unfinished log is left: {os.listdir(folder.path)}")
        from harness import add_case
        add_case(f"editor/{name}", check, linux_only=True)


register_commands()


@case("editor/overview-and-vis", linux_only=True)
def overview(ctx):
    """The overview names each question with its kind, text, count and picture; vis shows one
    whole by its numbered parts, and vis N svar the answer lines that make it."""
    with Folder() as folder:
        opened(folder)
        term = Terminal(ctx, folder.path, ["config.js"])
        term.type(lines("vis 2", "vis 2 svar", "avslutt"))
        screen = term.end().stdout.decode()
        for shown in ["Quiz: «Geografi på Ærø», 3 spørsmål",
                      # Marked: oslo.png is not in the folder (test_before_class.py).
                      "  1! enkeltvalg  Hovedstaden i Norge?  (3 alternativer, bilde: oslo.png)",
                      "  3  tekstsvar   Hva heter hovedstaden i Sverige?  (2 godtatte svar)",
                      "Spørsmål 2 (flervalg):\n  1  Spørsmålet: Hvilke er primtall?\n",
                      "       4  (feil, -1 poeng)",
                      "       2-3 poeng: Bra",
                      "       4 og mer poeng: Perfekt",
                      "(Svarlinjene som lager spørsmålet: vis 2 svar)",
                      "Svarlinjene som lager spørsmål 2:\n  m\n  Hvilke er primtall?\n  2\n"]:
            if shown not in screen:
                raise Failure(f"{shown!r} is not on the screen:\n{screen[-3000:]}")


@case("editor/avslutt", linux_only=True)
def leave(ctx):
    """avslutt without changes ends at once; with changes it asks first, n goes back, j leaves:
    nothing is saved and no log of the changes to config.js stays."""
    for typed, questions in ((["avslutt"], 0), (["slett 1", "j", "avslutt", "n", "avslutt", "j"], 2)):
        with Folder() as folder:
            opened(folder)
            before = folder.snapshot()
            term = Terminal(ctx, folder.path, ["config.js"])
            term.type(lines(*typed))
            result = term.end()
            asked = result.stdout.count(
                "Endringene er ikke lagret. Avslutte likevel? (j/n): ".encode())
            if asked != questions:
                raise Failure(f"{typed}: asked {asked} times, expected {questions}")
            expect(compare(result, None, 0, None, before, None, folder), str(typed))


def going_on(title, records) -> bytes:
    """The answers of a quiz up to the "j" that asks for one more question at its end."""
    answers = ref.answers_of(title, records)
    assert answers.endswith(b"n\r\n")
    return answers[:-3] + b"j\r\n"


@case("editor/kill-during-a-change", linux_only=True)
def killed(ctx):
    """A kill while a question is typed: a question added at the end (ny) is in the log line by
    line, after the quiz as it stood, and given back the log goes on in that question; one typed
    in another place (endre N) is lost, and the log holds the quiz as it stood after the last
    finished change, which it opens again."""
    half = ["t", "Halvt"]
    rest = NEW_TEXT[2:]  # what the question still needs after its text
    for command, logged, typed_after, records in (
            ("ny", going_on(TITLE, RECORDS[1:]) + log.log_of(x.encode() for x in half),
             [*rest, "n", ""], RECORDS[1:] + records_of(half + rest)),
            ("endre 1\n6", ref.answers_of(TITLE, RECORDS[1:]), ["lagre", ""], RECORDS[1:])):
        with Folder() as folder:
            opened(folder)
            term = Terminal(ctx, folder.path, ["config.js"])
            term.type(lines("slett 1", "j", command, *half))
            term.wait_for_text("Skriv inn alle svaralternativene som skal gi rett svar".encode())
            term.kill()
            names = log.unfinished_in(folder.path)
            if len(names) != 1:
                raise Failure(f"{command}: one unfinished log expected: {os.listdir(folder.path)}")
            got = open(folder.join(names[0]), "rb").read()
            if got != logged:
                raise Failure(f"{command}: the log holds {got!r}, expected {logged!r}")
            # Given back, it opens the quiz (ny: goes on in the question), which saves as typed.
            term = Terminal(ctx, folder.path, [names[0]])
            if command == "ny":
                term.wait_for_text("Skriv inn alle svaralternativene som skal gi rett svar".encode())
            term.type(lines(*typed_after))
            expect(compare(term.end(), None, 0, None, None, files_of(TITLE, records), folder),
                   command)
            if log.unfinished_in(folder.path):
                raise Failure(f"{command}: the log stayed after the save: {os.listdir(folder.path)}")


@case("editor/a-shifted-answer-file-opens-with-notes", linux_only=True)
def shifted(ctx):
    """An answer file with one alternative's line deleted: the lines after it land where other
    answers are asked. Those that the dialogue asks again or reads as 0 are noted with their
    line numbers, the lines left over are counted, and nothing is saved until lagre."""
    answers = SESSION.split(b"\n")
    del answers[5]  # "Oslo"
    data = b"\n".join(answers)
    if ref.run(data).files is None:
        raise Failure("the shifted file should still make a whole quiz")
    with Folder() as folder:
        folder.write("svar.txt", data)
        opened(folder)
        before = folder.snapshot()
        term = Terminal(ctx, folder.path, ["svar.txt"])
        term.type(lines("avslutt", "j"))
        result = term.end()
        screen = result.stdout.decode()
        for shown in ["Dette i svar.txt passet ikke der det ble lest:",
                      "linje 10: «f» – her ventet jeg poeng for «Trondheim» (lest som 0)",
                      "linje 14: «oslo.png» – her ventet jeg antall svaralternativer per linje "
                      "(lest som 0)",
                      "linje 15: «3» – her ventet jeg j eller n",
                      "1 linje etter quizens siste n er ikke brukt."]:
            if shown not in screen:
                raise Failure(f"{shown!r} is not on the screen:\n{screen[:3000]}")
        expect(compare(result, None, 0, None, before, None, folder))


@case("editor/plain-start-offers-the-quiz-in-the-folder", linux_only=True)
def offer_config(ctx):
    """A plain start beside a config.js that reads back asks whether to change it: j opens it,
    n goes on to the banner as always."""
    with Folder() as folder:
        opened(folder)
        term = Terminal(ctx, folder.path)
        term.type(lines("ja", "j"))
        # What is typed before the quiz is open answers nothing in it.
        term.wait_for_text(MENU)
        term.type(lines("tittel", "Endret", "lagre", ""))
        result = term.end()
        offer = log.config_offered(TITLE, 3)
        if not result.stdout.startswith(offer + b"\nVennligst svar med j eller n\n\n" + offer):
            raise Failure(f"the offer is not asked again after ja:\n{result.stdout[:500]!r}")
        expect(compare(result, None, 0, None, None, files_of(b"Endret", RECORDS), folder))
    with Folder() as folder:
        opened(folder)
        term = Terminal(ctx, folder.path)
        term.type(b"n\nn\n")
        expect(compare(term.end(), log.config_offered(TITLE, 3) + ref.run(b"n\n").stdout, 0))


@case("editor/a-closed-window-is-offered-and-goes-on", linux_only=True)
def offer_log(ctx):
    """A quiz typed in part, the window gone: the next plain start offers its log by title,
    count and time; j replays it as a dropped file is, and the rest is typed."""
    typed = SESSION.split(b"\n")
    first_part = 20  # the first question and its "j"
    with Folder() as folder:
        term = Terminal(ctx, folder.path)
        term.type(b"\n".join(typed[:first_part]) + b"\n")
        term.wait_for_text("Spørsmål 2:".encode())
        term.kill()
        names = log.unfinished_in(folder.path)
        if len(names) != 1:
            raise Failure(f"one unfinished log expected: {os.listdir(folder.path)}")
        term = Terminal(ctx, folder.path)
        term.type(b"j\n")
        term.wait_for_text("Hvilken type spørsmål er dette?".encode() * 1)
        term.wait_for_text("Spørsmål 2:\n".encode())
        term.type(b"\n".join(typed[first_part:]))
        result = term.end()
        offer = log.offered(names[0], TITLE, 1)
        if not result.stdout.startswith(offer):
            raise Failure(f"no offer:\n{result.stdout[:400]!r}")
        expect(compare(result, None, 0, None, None, files_of(TITLE, RECORDS), folder))


@case("editor/lagre-asks-when-config-js-changed", linux_only=True)
def changed_on_disk(ctx):
    """config.js changed on the disk since the quiz was opened: lagre says so and asks; n goes
    back to the menu and keeps it, j saves."""
    with Folder() as folder:
        opened(folder)
        term = Terminal(ctx, folder.path, ["config.js"])
        term.wait_for_text(MENU)
        folder.write("config.js", b"let myTitle = \"Annen\";\nlet theQuestions = [];\n")
        term.type(lines("lagre", "n"))
        term.wait_for_text("config.js er endret siden quizen ble åpnet.".encode())
        term.wait_for_text(MENU + b"\n" * 0)
        term.type(lines("lagre", "j", ""))
        result = term.end()
        expect(compare(result, None, 0, None, None, files_of(TITLE, RECORDS), folder))


@case("editor/an-ansi-file-is-read-as-windows-1252", linux_only=True)
def ansi(ctx):
    """An answer file saved as ANSI (Windows-1252) from Notepad: at a terminal it is read as
    Windows-1252, one line says so, and the quiz saved is UTF-8. Without a console, and for
    --svar, its bytes stay bytes."""
    utf8 = SESSION
    ansi_bytes = SESSION.decode().encode("cp1252")
    assert ansi_bytes != utf8
    with Folder() as folder:
        folder.write("svar.txt", ansi_bytes)
        term = Terminal(ctx, folder.path, ["svar.txt"])
        term.type(lines("lagre", ""))
        result = term.end()
        notice = "svar.txt er ikke lagret som UTF-8, og er lest som Windows-1252 («ANSI» i " \
                 "Notisblokk).\n"
        if not result.stdout.startswith(notice.encode()):
            raise Failure(f"no notice first:\n{result.stdout[:300]!r}")
        expect(compare(result, None, 0, None, None, files_of(TITLE, RECORDS), folder))
    with Folder() as folder:
        folder.write("svar.txt", ansi_bytes)
        got = run(ctx, folder.path, stdin=ansi_bytes)
        exp = ref.run(ansi_bytes)
        expect(compare(got, exp.stdout, 0, None, None, {**exp.files, "svar.txt": ansi_bytes},
                       folder), "redirected:")


@case("editor/svar-txt-of-another-quiz-says-so", linux_only=True)
def other_quiz(ctx):
    """A svar.txt whose quiz is not the config.js beside it says so when it opens, before
    anything is saved; one that is says nothing."""
    for config_title, said in ((b"Annen quiz", True), (TITLE, False)):
        with Folder() as folder:
            folder.write("svar.txt", files_of(TITLE, RECORDS)["svar.txt"])
            folder.write("config.js", files_of(config_title, RECORDS)["config.js"])
            before = folder.snapshot()
            term = Terminal(ctx, folder.path, ["svar.txt"])
            term.type(lines("avslutt"))
            result = term.end()
            line = "config.js i denne mappen er ikke quizen i svar.txt: lagrer du, blir den " \
                   "erstattet.\n"
            if (line.encode() in result.stdout) != said:
                raise Failure(f"the line is {'missing' if said else 'there'}:\n"
                              f"{result.stdout[:600]!r}")
            expect(compare(result, None, 0, None, before, None, folder))


@case("editor/several-closed-windows-are-listed", linux_only=True)
def offer_logs(ctx):
    """Two quizzes begun and left: the next plain start lists both, newest first, with their
    titles and counts; a number out of the list asks again, and the number of the older one goes
    on with it."""
    begun = []
    with Folder() as folder:
        for title in ("Første", "Andre"):
            term = Terminal(ctx, folder.path)
            # The second start is offered the first one's log: n, and a new quiz.
            term.type(lines(*(["n"] if begun else []), "j", title, *NEW_TEXT, "j"))
            term.wait_for_text("Spørsmål 2:".encode())
            term.kill()
            begun.append([n for n in log.unfinished_in(folder.path) if n not in begun][0])
            time.sleep(0.05)  # the second log is written later than the first
        term = Terminal(ctx, folder.path)
        term.type(b"3\n2\n")
        term.wait_for_text("Spørsmål 2:\n".encode())
        term.type(lines(*NEW_TEXT, "n", ""))
        result = term.end()
        listing = "\n".join([
            "Svarene fra quizer som ikke ble ferdige, ligger i disse filene (den nyeste først):",
            f"  1. «Andre», 1 spørsmål, startet {log.started(begun[1])} ({begun[1]})",
            f"  2. «Første», 1 spørsmål, startet {log.started(begun[0])} ({begun[0]})",
            log.listed_prompt(),
            "Vennligst svar med et nummer fra 1 til 2, slett og et nummer, eller n", ""])
        if not result.stdout.decode().startswith(listing):
            raise Failure(f"the list is not as expected:\n{result.stdout[:800].decode()}")
        # The other quiz's log stays as it was.
        other = log.log_of([b"j", "Andre".encode(), *[a.encode() for a in NEW_TEXT], b"j"])
        title, records = "Første".encode(), records_of(NEW_TEXT) * 2
        expect(compare(result, None, 0, None, None, {**files_of(title, records), begun[1]: other},
                       folder))


@case("editor/notes-where-the-console-takes-over", linux_only=True)
def notes_at_handover(ctx):
    """An answer file that stops before the quiz is done goes on at the console as ever; what in
    it did not fit is noted where the console takes over, and the place is shown again under the
    notes: the question's heading and the prompt that waits for an answer."""
    answers = lines("j", "T", "s", "Q", "A", "B", ".", "ja", "r", "f", "fem")
    with Folder() as folder:
        folder.write("svar.txt", answers)
        term = Terminal(ctx, folder.path, ["svar.txt"])
        prompt = "Kommentar ved riktig svar: "
        notes = ("\nDette i svar.txt passet ikke der det ble lest:\n"
                 "linje 8: «ja» – her ventet jeg r eller f for «A»\n"
                 "linje 11: «fem» – her ventet jeg poeng for «A» (lest som 0)\n\n"
                 "Spørsmål 1:\n------------------------\n" + ref.PROMPT_KIND.decode() + "s\n\n"
                 + prompt)
        term.wait_for_text((prompt + notes).encode())
        term.type(lines("Bra", "Feil", "", "2", "n", ""))
        result = term.end()
        records = records_of(["s", "Q", "A", "B", ".", "r", "f", "0", "Bra", "Feil", "", "2"])
        expect(compare(result, None, 0, None, None, files_of(b"T", records), folder))


@case("editor/input-ends-at-menu", linux_only=True)
def ended_at_menu(ctx):
    """The end of the input at the menu leaves a quiz unchanged in peace (status 0); with changes
    not saved the run fails as a dialogue cut off does: the error line, status 1, and the log of
    the changes left to go on from."""
    for typed, status in (([], 0), (["slett 1", "j"], 1)):
        with Folder() as folder:
            opened(folder)
            before = folder.snapshot()
            term = Terminal(ctx, folder.path, ["config.js"], lines=True)
            term.type(lines(*typed) + b"\x04")
            result = term.end()
            error = ("Inndata tok slutt før endringene var lagret. Ingenting er lagret."
                     if status else None)
            expect(compare(result, None, status, error, before, None,
                           None if status else folder), str(typed))
            now = folder.snapshot()
            if any(now[name] != before[name] for name in before):
                raise Failure(f"{typed}: the quiz files changed")
            left = log.unfinished_in(folder.path)
            if bool(left) != bool(status):
                raise Failure(f"{typed}: unfinished logs left: {left}")
            if status and f"Svarene så langt ligger i {left[0]}.".encode() not in result.stdout:
                raise Failure(f"{typed}: the screen does not name the log:\n"
                              + result.stdout.decode(errors="replace")[-1000:])


def unfinished_log(folder, name, title, when):
    """An unfinished log in the folder, as a run killed after its first question leaves it,
    last written at `when` (seconds since the epoch). Returns its bytes."""
    data = log.log_of([b"j", title.encode(), *[a.encode() for a in NEW_TEXT], b"j"])
    folder.write(name, data)
    os.utime(folder.join(name), (when, when))
    return data


OLDER, NEWER = "svar-uferdig-2026-12-15-1432.txt", "svar-uferdig-2026-12-16-0905.txt"


@case("editor/slett-throws-an-offered-log-away", linux_only=True)
def throw_away_offered(ctx):
    """Of two logs offered, "slett 1" asks first, naming the title: n keeps it and lists both
    again, j removes that file alone and offers the other, which the next start offers again.
    One log offered takes "slett", and n then goes on to the offer of config.js."""
    with Folder() as folder:
        older = unfinished_log(folder, OLDER, "Første", 1_800_000_000)
        unfinished_log(folder, NEWER, "Andre", 1_800_000_100)
        listing = "\n".join([
            "Svarene fra quizer som ikke ble ferdige, ligger i disse filene (den nyeste først):",
            f"  1. «Andre», 1 spørsmål, startet {log.started(NEWER)} ({NEWER})",
            f"  2. «Første», 1 spørsmål, startet {log.started(OLDER)} ({OLDER})",
            log.listed_prompt()]).encode()
        sure = f"Slette svarene til «Andre» i {NEWER}? (j/n): ".encode()
        term = Terminal(ctx, folder.path)
        term.type(lines("slett 3", "slett 1", "n", "slett 1", "j", "n", "n"))
        got = term.end()
        prompt = log.listed_prompt().encode()
        want = (listing + "\nVennligst svar med et nummer fra 1 til 2, slett og et nummer, eller n"
                "\n\n".encode() + prompt + sure + listing + sure
                + f"{NEWER} er slettet.\n\n".encode()
                + log.offered(OLDER, "Første".encode(), 1) + ref.run(b"n\n").stdout)
        expect(compare(got, want, 0, None, None, {OLDER: older}, folder))
        term = Terminal(ctx, folder.path)
        term.type(lines("n", "n"))
        expect(compare(term.end(), log.offered(OLDER, "Første".encode(), 1)
                       + ref.run(b"n\n").stdout, 0), "the next start:")
    with Folder() as folder:
        files = opened(folder)
        unfinished_log(folder, OLDER, "Første", 1_800_000_000)
        term = Terminal(ctx, folder.path)
        term.type(lines("slett", "j", "n", "n"))
        got = term.end()
        want = (log.offered(OLDER, "Første".encode(), 1, log.TO_CONFIG)
                + f"Slette svarene til «Første» i {OLDER}? (j/n): {OLDER} er slettet.\n\n".encode()
                + log.config_offered(TITLE, 3) + ref.run(b"n\n").stdout)
        expect(compare(got, want, 0, None, None,
                       {n: files[n] for n in ("config.js", "bildeliste.txt")}, folder),
               "one log offered:")


@case("editor/avslutt-of-a-resumed-quiz-keeps-or-throws-away", linux_only=True)
def leave_resumed(ctx):
    """A whole quiz resumed from its unfinished log: avslutt asks one question, whether to keep
    the answers for later, changes or not. j keeps them (the changed quiz in a new log), and the
    next start offers them; n throws them away, and the next start offers nothing."""
    name = OLDER
    whole = ref.answers_of(TITLE, RECORDS)
    for typed, keep in ((["avslutt", "j"], True), (["avslutt", "n"], False),
                        (["tittel", "Ny", "avslutt", "j"], True),
                        (["tittel", "Ny", "avslutt", "n"], False)):
        changed = "tittel" in typed
        with Folder() as folder:
            folder.write(name, whole)
            term = Terminal(ctx, folder.path)
            term.type(b"j\n")
            term.wait_for_text(MENU)
            term.type(lines(*typed))
            got = term.end()
            question = (("Endringene er ikke lagret. " if changed else "")
                        + "Ta vare på svarene til senere? (j/n): ").encode()
            left = log.unfinished_in(folder.path)
            title = b"Ny" if changed else TITLE
            if keep:
                if len(left) != 1:
                    raise Failure(f"{typed}: one log expected, the folder holds {left}")
                told = log.so_far(left[0])
                want = {left[0]: ref.answers_of(title, RECORDS)}
            else:
                told = "Svarene er slettet.\n".encode()
                want = {}
            if got.stdout.count(question) != 1 or not got.stdout.endswith(question + told) \
                    or b"Avslutte likevel" in got.stdout:
                raise Failure(f"{typed}: the screen ends:\n"
                              + got.stdout[-400:].decode(errors="replace"))
            expect(compare(got, None, 0, None, None, want, folder), str(typed))
            term = Terminal(ctx, folder.path)
            term.type(lines("n", "n"))
            offer = log.offered(left[0], title, 3) if keep else b""
            expect(compare(term.end(), offer + ref.run(b"n\n").stdout, 0), f"{typed}, next start:")


HELP_LINES = ["Kommandoer (N og M er nummeret på et spørsmål i lista):",
              "  vis 3          viser spørsmål 3 med delene nummerert",
              "  flytt 5 2      flytter spørsmål 5 til plass 2; de mellom får nytt nummer",
              "  hjelp eller ?  viser denne lista"]


@case("editor/the-menu-explains-itself", linux_only=True)
def menu_explains(ctx):
    """hjelp and ? list the commands with examples; a number that names no question says so and
    how many the quiz has; after flytt, slett and ny the overview marks the place of the change
    and says which numbers moved, and the next overview has no mark. The files are those of the
    changes alone."""
    typed = ["hjelp", "?", "vis 9", "flytt 1 4", "flytt 3 1", "slett 2", "j", "ny 2",
             *NEW_SINGLE, "vis 1 svar", "lagre", ""]
    with Folder() as folder:
        opened(folder)
        term = Terminal(ctx, folder.path, ["config.js"])
        term.type(lines(*typed))
        result = term.end()
        # flytt 3 1: Sverige, Norge, primtall; slett 2 (Norge); ny 2: Sverige, new, primtall.
        records = [RECORDS[2], *records_of(NEW_SINGLE), RECORDS[1]]
        expect(compare(result, None, 0, None, None, files_of(TITLE, records), folder))
        screens = result.stdout.decode().split("Hva vil du gjøre?: ")
        # The screen after each command, up to the next prompt of the menu.
        after = dict(zip(["hjelp", "?", "vis 9", "flytt 1 4", "flytt 3 1", "slett 2", "ny 2",
                          "vis 1 svar"], screens[1:]))
        for command in ("hjelp", "?"):
            for shown in HELP_LINES:
                if shown + "\n" not in after[command]:
                    raise Failure(f"{command}: {shown!r} is not on the screen:\n{after[command]}")
        for command, number in (("vis 9", 9), ("flytt 1 4", 4)):
            told = f"Det finnes ikke noe spørsmål {number}; quizen har 3.\n"
            if not after[command].startswith("\n" + told) or "forstod jeg ikke" in after[command]:
                raise Failure(f"{command}: the screen is not as expected:\n{after[command]}")
        # oslo.png and tall.png are not in the folder: those questions bear the check's "!".
        marked = {
            "flytt 3 1": ["> 1  tekstsvar   Hva heter hovedstaden i Sverige?",
                          "  2! enkeltvalg  Hovedstaden i Norge?",
                          "> Spørsmål 1 er flyttet hit fra 3.\n"
                          "  Spørsmålene som var 1-2, er nå 2-3.\n"],
            "slett 2": ["> 2! flervalg    Hvilke er primtall?",
                        "> Spørsmål 2 «Hovedstaden i Norge?» er slettet.\n"
                        "  Spørsmålet som var 3, er nå 2.\n"],
            "ny 2": ["> 2  enkeltvalg  Ny enkel?", "  3! flervalg    Hvilke er primtall?",
                     "> Spørsmål 2 er nytt.\n  Spørsmålet som var 2, er nå 3.\n"],
        }
        for command, shown_all in marked.items():
            for shown in shown_all:
                if shown not in after[command]:
                    raise Failure(f"{command}: {shown!r} is not on the screen:\n{after[command]}")
            if after[command].count("\n>") != 2:
                raise Failure(f"{command}: one question and one line marked expected:\n"
                              + after[command])
        for command in ("hjelp", "?", "vis 9", "flytt 1 4", "vis 1 svar"):
            if "\n>" in after[command]:
                raise Failure(f"{command}: a mark where nothing moved:\n{after[command]}")


@case("editor/a-named-pipe-in-the-folder-holds-up-nothing", linux_only=True)
def named_pipe(ctx):
    """A named pipe under config.js (or svar.txt), which no program writes, is looked at by the
    plain start's offers without waiting for a writer: the banner comes, and the pipes stay."""
    with Folder() as folder:
        for name in ("config.js", "svar.txt"):
            os.mkfifo(folder.join(name))
        term = Terminal(ctx, folder.path)
        term.wait_for_text("Fortsette? (j/n): ".encode())
        term.type(b"n\n")
        got = term.end()
        if got.status != 0:
            raise Failure(f"exit status {got.status} after declining, expected 0")
        for name in ("config.js", "svar.txt"):
            if not stat.S_ISFIFO(os.lstat(folder.join(name)).st_mode):
                raise Failure(f"{name} is no longer the named pipe")


@case("editor/a-quiz-file-of-no-questions", linux_only=True)
def no_questions(ctx):
    """A config.js of no questions opens as its answers make it, by name or at the offer: one
    question of an unknown kind, named in the notes; saved unchanged, the files are as before."""
    header = b'let myTitle = "Tom";\nlet theQuestions = [];\n'
    for args, typed in ((["config.js"], []), ([], ["j"])):
        with Folder() as folder:
            folder.write("config.js", header)
            term = Terminal(ctx, folder.path, args)
            term.type(lines(*typed))
            term.wait_for_text(MENU)
            term.type(lines("lagre", ""))
            result = term.end()
            screen = result.stdout.decode(errors="replace")
            for shown in ["Dette i config.js passet ikke der det ble lest:\n"
                          "linje 3: «» – her ventet jeg s, m eller t (spørsmålet blir tomt)\n",
                          "Quiz: «Tom», 1 spørsmål\n"]:
                if shown not in screen:
                    raise Failure(f"{args}: {shown!r} is not on the screen:\n{screen[-3000:]}")
            expect(compare(result, None, 0), str(args))
            for name, data in (("config.js", header), ("bildeliste.txt", b"\n")):
                with open(os.path.join(folder.path, name), "rb") as saved:
                    if (got := saved.read()) != data:
                        raise Failure(f"{args}: {name} is {got!r}")

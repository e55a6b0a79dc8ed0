"""Changing one part of a question at the editor's menu (endre N), typed at a terminal in raw
mode: each kind's parts one at a time, several in turn, Enter keeping every old answer; the files
checked byte for byte against the quiz that the change should give (made here from the records of
the reference model), svar.txt replaying to them, and a kill in the middle of a part."""

import copy
import os

import console_log as log
import reference as ref
from harness import Failure, Folder, case, compare, expect, run
from test_answer_log import Terminal
from test_dialogue import lines
from test_editor import RECORDS, TITLE, files_of, opened, records_of

PARTS_PROMPT = "Hvilken del vil du endre? (1-6, Enter når du er ferdig): ".encode()


def change(index, **fields):
    """A change of question `index`: the fields that it gets."""
    def changed(records):
        for name, value in fields.items():
            setattr(records[index], name, value)
        return records
    return changed


def b(*texts):
    return [t.encode() for t in texts]


# Typed at the menu of the opened quiz (question 1 single choice, 2 multiple choice, 3 a text
# answer), then "lagre"; with what the change makes of the records.
CHANGES = {
    # A typo in the question text: the command, the part, the new line, Enter.
    "single/text": (["endre 1", "1", "Hovedstaden i Norge, æøå?", ""],
                    change(0, theQ="Hovedstaden i Norge, æøå?".encode())),
    # Bergen kept, Oslo replaced, Trondheim removed, Tromsø added; the kept ones keep their marks
    # unless changed: Oslo by becomes wrong, Tromsø right with 7 points.
    "single/alternatives": (["endre 1", "2", "", "Oslo by", "-", "Tromsø", ".", "", "f", "r",
                             "7", ""],
                            change(0, alts=b("Bergen", "Oslo by", "Tromsø"),
                                   answers=[False, False, True], points=[0, 0, 7])),
    # "-" empties a comment; "\-" is the text "-".
    "single/comments-emptied": (["endre 1", "3", "-", "\\-", ""],
                                change(0, rKomm=b"", fKomm=b"-")),
    "single/picture": (["endre 1", "4", "kart.png", ""], change(0, pic=b"kart.png")),
    "single/picture-emptied": (["endre 1", "4", "-", ""], change(0, pic=b"")),
    # A slip at the number prompt is asked again.
    "single/per-line": (["endre 1", "5", "to", "4", ""], change(0, apl=4)),
    # "." keeps the old alternatives; one new; 4 becomes right and keeps its -1 with Enter.
    "multiple/alternatives": (["endre 2", "2", ".", "11", ".", "", "r", "", "f", "", "", "",
                               "-3", ""],
                              change(1, alts=b("2", "4", "7", "11"),
                                     answers=[True, True, True, False], points=[2, -1, 2, -3])),
    # The threshold 4 becomes 5, 8 is added ("fem" asked again): the levels from 0 and from 2
    # keep their comments as the answers that Enter keeps, the new levels are typed.
    "multiple/levels": (["endre 2", "3", "", "5", "fem", "8", ".", "", "Middels", "Godt", "Topp",
                         ""],
                        change(1, thresh=[0, 2, 5, 8], mKomm=b("Svakt", "Middels", "Godt",
                                                               "Topp"))),
    "multiple/per-line": (["endre 2", "5", "1", ""], change(1, apl=1)),
    "text/answers": (["endre 3", "2", "", "-", "Stokkholm", ".", ""],
                     change(2, alts=b("Stockholm", "Stokkholm"))),
    "text/points": (["endre 3", "3", "7", ""], change(2, points=[7])),
    "text/comments": (["endre 3", "4", "Ja, æøå!", "", ""], change(2, rKomm="Ja, æøå!".encode())),
    # The kind types the whole question anew.
    "text/kind": (["endre 3", "6", "s", "Ny?", "A", "B", ".", "r", "f", "1", "", "", "", "2", ""],
                  lambda r: [r[0], r[1], *records_of(["s", "Ny?", "A", "B", ".", "r", "f", "1",
                                                      "", "", "", "2"])]),
    "several-parts-in-turn": (["endre 1", "1", "Ny tekst", "4", "-", "x", "5", "2", ""],
                              change(0, theQ=b"Ny tekst", pic=b"", apl=2)),
    # Enter at every prompt of every part keeps the question as it was.
    "enter-keeps-everything": ([
        "endre 1", "1", "", "2", "", "", "", ".", "", "", "", "", "3", "", "", "4", "", "5", "",
        "", "endre 2", "1", "", "2", "", "", "", ".", "", "", "", "", "", "", "3", "", "", ".",
        "", "", "", "4", "", "5", "", "", "endre 3", "1", "", "2", "", "", ".", "3", "", "4", "",
        "", "5", "", ""], lambda r: r),
}


def check_change(ctx, typed, changed):
    records = changed(copy.deepcopy(RECORDS))
    want = files_of(TITLE, records)
    with Folder() as folder:
        opened(folder)
        term = Terminal(ctx, folder.path, ["config.js"])
        term.type(lines(*typed, "lagre", ""))
        result = term.end()
        expect(compare(result, None, 0, None, None, want, folder))
        if log.unfinished_in(folder.path):
            raise Failure(f"an unfinished log is left: {os.listdir(folder.path)}")
        # svar.txt replays, redirected, to the same quiz.
        with Folder() as again:
            replayed = run(ctx, again.path, stdin=want["svar.txt"])
            expect(compare(replayed, None, 0, None, {},
                           {"config.js": want["config.js"],
                            "bildeliste.txt": want["bildeliste.txt"]}, again), "replayed:")
        return result


for _name, (_typed, _changed) in CHANGES.items():
    case(f"parts/{_name}", linux_only=True)(
        lambda ctx, t=_typed, c=_changed: check_change(ctx, t, c))


@case("parts/each-prompt-shows-the-old-answer", linux_only=True)
def old_answers_shown(ctx):
    """The parts are shown numbered; each prompt of a part shows the old answer, and the one
    that empties a text says so."""
    result = check_change(ctx, CHANGES["enter-keeps-everything"][0], lambda r: r)
    screen = result.stdout.decode()
    for shown in [
            "Spørsmål 1 (enkeltvalg):\n  1  Spørsmålet: Hovedstaden i Norge?\n"
            "  2  Alternativene, riktig eller feil, og poeng:\n       Bergen  (feil)\n",
            "  6  Typen: tekstsvar (en ny type skriver hele spørsmålet på nytt)\n",
            "Skriv inn spørsmålet (nå: «Hovedstaden i Norge?»; Enter beholder, - tømmer): ",
            "Alternativ 2 (nå: «Oslo»; Enter beholder, - fjerner): ",
            "Oslo (nå: r; Enter beholder): ",
            "Oslo (nå: 5; Enter beholder): ",
            "4 (feil) (nå: -1; Enter beholder): ",
            "Grenseverdi 2 (nå: 4; Enter beholder, - fjerner): ",
            "Poengscore 2-3 (nå: «Bra»; Enter beholder, - tømmer): ",
            "Kommentar ved feil svar (nå: «Nei.»; Enter beholder, - tømmer): ",
            "Hvis du vil ha et bilde på dette spørsmålet, skriv inn filnavnet (nå: tom; Enter "
            "beholder): ",
            "Angi antall svaralternativer per linje (nå: 3; Enter beholder): ",
            "Hvor mange poeng gir rett svar? (nå: 5; Enter beholder): "]:
        if shown not in screen:
            raise Failure(f"{shown!r} is not on the screen:\n{screen[-3000:]}")
    # Five parts of each question, and the Enter that ends.
    if result.stdout.count(PARTS_PROMPT) != 3 * 6:
        raise Failure(f"the parts are asked {result.stdout.count(PARTS_PROMPT)} times, "
                      "expected once per part changed and once more per question")


@case("parts/a-kill-in-the-middle-of-a-part", linux_only=True)
def killed_in_a_part(ctx):
    """After each finished part the log holds the quiz as it then stands: a kill in the middle
    of the next part loses that part only, and the log opens the quiz as it stood."""
    records = change(0, theQ=b"Ny tekst")(copy.deepcopy(RECORDS))
    with Folder() as folder:
        opened(folder)
        term = Terminal(ctx, folder.path, ["config.js"])
        term.type(lines("endre 1", "1", "Ny tekst", "2", "", "Oslo by"))
        term.wait_for_text("Alternativ 3 (nå: «Trondheim»".encode())
        term.kill()
        names = log.unfinished_in(folder.path)
        if len(names) != 1:
            raise Failure(f"one unfinished log expected: {os.listdir(folder.path)}")
        got = open(folder.join(names[0]), "rb").read()
        want = ref.answers_of(TITLE, records)
        if got != want:
            raise Failure(f"the log holds {got!r}, expected {want!r}")
        term = Terminal(ctx, folder.path, [names[0]])
        term.type(lines("lagre", ""))
        expect(compare(term.end(), None, 0, None, None, files_of(TITLE, records), folder))


@case("parts/a-question-of-an-unknown-kind-is-typed-anew", linux_only=True)
def unknown_kind(ctx):
    """A question of an unknown kind has no part but its kind: endre asks the kind at once, and
    an empty answer changes nothing."""
    answers = lines("j", "T", "x", "j", *["t", "Q", "A", ".", "1", "", "", ""], "n")
    new = ["t", "Ny?", "B", ".", "2", "", "", ""]
    for typed, replaced in ((["endre 1", ""], False), (["endre 1", *new, ""], True)):
        with Folder() as folder:
            folder.write("svar.txt", answers)
            term = Terminal(ctx, folder.path, ["svar.txt"])
            term.type(lines(*typed, "lagre", ""))
            result = term.end()
            records = ref.Dialogue(answers).interview()[1]
            if replaced:
                records[0] = records_of(new)[0]
            expect(compare(result, None, 0, None, None, files_of(b"T", records), folder),
                   str(typed))

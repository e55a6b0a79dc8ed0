"""What a person typing at a terminal gets that a script does not: a slip at a number prompt or
at the kind prompt asked again (and kept out of the answer log), and the place in the dialogue
shown again where the terminal takes over from an answer file. Typed through a pseudo-terminal
in raw mode (test_answer_log.Terminal)."""

import os
import time

import console_log as log
import reference as ref
from harness import Failure, Folder, case, compare, expect, run
from test_answer_log import Terminal
from test_dialogue import lines

# Lines that are no number: each is asked again at a terminal, and read as 0 by a script.
SLIPS = ["", "5 poeng", "5,5", "--"]


def slipped(*parts):
    """The session as typed: each part a list of lines, a list inside a tuple ("slip", [...])
    being slips. Returns (typed lines, the lines without the slips)."""
    typed, clean = [], []
    for part in parts:
        if isinstance(part, tuple):
            typed += part[1]
        else:
            typed += part
            clean += part
    return typed, clean


def slips(*lines_):
    return ("slip", list(lines_))


TYPED, CLEAN = slipped(
    ["j", "Slips"], slips("S"), ["s", "Hvor?", "A", "B", ".", "r", "f"], slips(*SLIPS),
    ["5", "", "", ""], slips(*SLIPS), ["2", "j"],
    slips("", "x"), ["m", "Hva?", "A", "B", ".", "r", "f"], slips(*SLIPS), ["3", "-1", "2"],
    slips("5 poeng", ""), ["4"], slips("--"), [".", "Lite", "Noe", "Mye", ""], slips("5,5"),
    ["2", "j", "t", "Sverige?", "Stockholm", "."], slips(*SLIPS), ["5", "", "", "", "n", ""])
CLEAN_RUN = ref.run(lines(*CLEAN))
assert CLEAN_RUN.files is not None


def saved_files(exp):
    return {**exp.files, "svar.txt": exp.answers}


@case("slips/asked-again-at-a-terminal", linux_only=True)
def asked_again(ctx):
    """Every slip gets its line and the prompt again; the files are those of the session
    without the slips, and svar.txt holds that session's answers."""
    exp = ref.run(lines(*TYPED), console=True)
    if exp.files != CLEAN_RUN.files:
        raise Failure("the model does not ask the slips again")
    with Folder() as folder:
        term = Terminal(ctx, folder.path)
        term.type(lines(*TYPED))
        result = term.end()
        screen = log.at_console(exp, [t.encode() for t in TYPED], folder.path)[0]
        expect(compare(result, screen, 0, None, {}, saved_files(CLEAN_RUN), folder))
        told = result.stdout.decode()
        for shown in ["\nVennligst svar med s, m eller t\n\n",
                      "\n«5 poeng» er ikke et tall. Skriv et helt tall med sifre, for eksempel 5.\n",
                      "\nSkriv et helt tall med sifre, for eksempel 2 eller -1.\n\nA (riktig): ",
                      "\n«--» er ikke et tall. Skriv et helt tall med sifre, for eksempel 10, "
                      "eller . når du er ferdig.\n\n"]:
            if shown not in told:
                raise Failure(f"{shown!r} is not on the screen:\n{told[-2500:]}")


@case("slips/redirected-lines-are-read-as-ever")
def redirected(ctx):
    """The same lines redirected are answers: a number that is none is 0, the kind "S" makes an
    empty question, and nothing is asked again."""
    data = lines(*TYPED)
    exp = ref.run(data)
    if exp.files == CLEAN_RUN.files or not exp.files["bildeliste.txt"].startswith(b"\n"):
        raise Failure("the redirected session should make its own quiz, with an empty question")
    with Folder() as folder:
        expect(compare(run(ctx, folder.path, data), exp.stdout, exp.status, exp.error, {},
                       exp.files, folder))


@case("slips/a-log-killed-after-slips-replays-to-the-same-quiz", linux_only=True)
def killed_after_slips(ctx):
    """Killed after the slips of the first question: the log holds the answers without them, and
    replays, redirected or given back at a terminal, to the quiz of the session without them."""
    stop = TYPED.index("j", 2) + 1  # the first question and its "j", slips of the second kind
    typed, rest = TYPED[:stop] + ["", "x"], TYPED[stop + 2:]
    kept = CLEAN[:CLEAN.index("j", 2) + 1]
    with Folder() as folder:
        term = Terminal(ctx, folder.path)
        term.type(lines(*typed))
        asked = b"Vennligst svar med s, m eller t\n\n" + ref.PROMPT_KIND
        while term.seen.count(asked) < 3:
            if not term.read_some(term.deadline - time.monotonic()):
                raise Failure("the kind is not asked again three times; the screen ends:\n"
                              + repr(bytes(term.seen[-300:])))
        term.kill()
        names = log.unfinished_in(folder.path)
        if len(names) != 1:
            raise Failure(f"one unfinished log expected: {os.listdir(folder.path)}")
        got = open(folder.join(names[0]), "rb").read()
        if got != log.log_of([k.encode() for k in kept]):
            raise Failure(f"the log holds {got!r}, expected the lines without slips {kept!r}")

        # Redirected, the log and the rest of the clean session make the clean quiz.
        with Folder() as again:
            data = got + lines(*CLEAN[len(kept):])
            expect(compare(run(ctx, again.path, data), CLEAN_RUN.stdout, 0, None, {},
                           CLEAN_RUN.files, again), "redirected:")

        # Given back at a terminal, the rest typed with its slips: the same quiz.
        term = Terminal(ctx, folder.path, [names[0]])
        term.type(lines(*rest))
        result = term.end()
        expect(compare(result, None, 0, None, {}, saved_files(CLEAN_RUN), folder), "resumed:")


# --- The place shown again where the terminal takes over from a file ------------------------

KIND = ref.PROMPT_KIND.decode()
HEADING_2 = f"Spørsmål 2:\n{'-' * 24}\n{KIND}s\n"
FIRST = ["j", "T", "t", "Sverige?", "Stockholm", ".", "--", "", "", "", "j"]
NOTE = "linje 7: «--» – her ventet jeg poeng for rett svar (lest som 0)"
SECOND = ["s", "Hvor?", "A", "B", "C", ".", "r", "r", "f", "3", "1", "", "", "", "2"]
# Where the file stops in the second question -> the place that the screen ends with.
PLACES = {
    "in-a-list": (4, HEADING_2 + "\nSkriv inn alle svaralternativene til spørsmålet. Ett "
                  "alternativ per linje.\nSkriv ett enkelt punkum på en linje når du er "
                  "ferdig.\nA\nB\n"),
    "at-a-number-prompt": (10, HEADING_2 + "\nAngi hvor mange poeng hvert riktige alternativ "
                           "er:\nA: 3\nB: "),
    "at-lage-mer": (len(SECOND), HEADING_2 + "\n\n\nLage mer spørsmål? (j/n): "),
}


def check_place(ctx, stop, place):
    name = "svar-uferdig-2026-01-02-0304.txt"
    given, rest = FIRST + SECOND[:stop], SECOND[stop:] + ["n", ""]
    notes = f"\nDette i {name} passet ikke der det ble lest:\n{NOTE}\n\n"
    with Folder() as folder:
        folder.write(name, log.log_of([g.encode() for g in given]))
        term = Terminal(ctx, folder.path, [name])
        term.wait_for_text((notes + place).encode())
        while term.read_some(0.3):
            pass
        if not term.seen.endswith((notes + place).encode()):
            raise Failure("the screen does not end with the notes and the place:\n"
                          + term.seen.decode(errors="replace")[-800:])
        term.type(lines(*rest))
        exp = ref.run(lines(*FIRST, *SECOND, "n"))
        expect(compare(term.end(), None, 0, None, {}, saved_files(exp), folder))


for _name, (_stop, _place) in PLACES.items():
    case(f"place/after-a-resume/{_name}", linux_only=True)(
        lambda ctx, s=_stop, p=_place: check_place(ctx, s, p))

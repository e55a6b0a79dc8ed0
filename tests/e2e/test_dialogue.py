"""The dialogue on piped input: scripted and random sessions against the reference model, the
golden transcript, edge cases, bad input and the end of input at every read."""

import os
import random
import threading

import reference as ref
from harness import Failure, Folder, Result, Skip, add_case, case, compare, expect, run, show

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden", "typical")
OLD_FILES = {"config.js": b"let myTitle = \"old\";\n// the previous quiz\n",
             "bildeliste.txt": b"old.png\n"}
INT64_MAX, INT64_MIN = ref.INT64_MAX, ref.INT64_MIN


def lines(*items, end=b"\n") -> bytes:
    """Input bytes: each item (str or bytes) as one line."""
    return b"".join((i.encode() if isinstance(i, str) else i) + end for i in items)


def input_summary(data: bytes) -> str:
    text = repr(data)
    return "input: " + (text if len(text) < 1500 else text[:1500] + f"... ({len(data)} bytes)")


def check_session(ctx, data: bytes, old=True):
    """Runs the program on `data` in a folder holding the old files and compares everything
    with the reference model. Returns (result, expected, folder snapshot after)."""
    exp = ref.run(data)
    with Folder() as folder:
        if old:
            for name, content in OLD_FILES.items():
                folder.write(name, content)
        before = folder.snapshot()
        result = run(ctx, folder.path, data)
        expect(compare(result, exp.stdout, exp.status, exp.error, before, exp.files, folder),
               input_summary(data))
        return result, exp, folder.snapshot()


def need(condition, message):
    if not condition:
        raise Failure(message)


def contains(haystack: bytes, *needles):
    for needle in needles:
        need(needle in haystack, f"expected to find {needle!r} in:\n" + show(haystack))


# --- The golden transcript -------------------------------------------------------------------

EXAMPLE_LINES = [
    b'theQuestions.push(new Question("Hovedstaden i Norge?", ["Bergen", "Oslo", "Trondheim"], '
    b'"single", [false, true, false], [0, 5, 0], "Riktig!", "Feil.", "", 3));\n',
    b'theQuestions.push(new Question("Hvilke er primtall?", ["2", "4", "7"], "multiple", '
    b'[true, false, true], [2, -1, 2], "", "", "tall.png", 3, [0, 2, 4], '
    b'["Svakt", "Bra", "Perfekt"]));\n',
    b'theQuestions.push(new Question("Hva heter hovedstaden i Sverige?", [], "text", '
    b'["Stockholm", "stockholm"], [5], "Ja!", "Nei.", ""));\n',
]
GEOGRAFI_HEADER = b'let myTitle = "Geografi";\nlet theQuestions = [];\n'


def golden(name):
    with open(os.path.join(GOLDEN, name), "rb") as f:
        return f.read()


@case("golden/typical-session")
def golden_typical(ctx):
    data = golden("input.txt")
    files = {"config.js": golden("config.js"), "bildeliste.txt": golden("bildeliste.txt")}
    need(files["config.js"] == GEOGRAFI_HEADER + b"".join(EXAMPLE_LINES),
         "golden config.js is not the header and the three example lines")
    need(files["bildeliste.txt"] == b"\ntall.png\n\n", "golden bildeliste.txt")
    with Folder() as folder:
        result = run(ctx, folder.path, data)
        expect(compare(result, golden("stdout.txt"), 0, None, {}, files, folder))


@case("golden/reference-model-agrees")
def golden_model(ctx):
    exp = ref.run(golden("input.txt"))
    problems = compare(Result(exp.stdout, b"", exp.status), golden("stdout.txt"), 0, None)
    for name in ("config.js", "bildeliste.txt"):
        if exp.files[name] != golden(name):
            problems.append(f"the model's {name} differs from the golden one")
    expect(problems, "the reference model disagrees with the hand-checked transcript")


# --- Scripted sessions against the model -----------------------------------------------------

def single(q, alts, marks, points, right="Riktig!", wrong="Feil.", pic="", apl="3"):
    return ["s", q, *alts, ".", *marks, *points, right, wrong, pic, apl]


def multiple(q, alts, marks, points, thresholds, comments, pic="", apl="2"):
    return ["m", q, *alts, ".", *marks, *points, *thresholds, ".", *comments, pic, apl]


def text(q, accepted, points, right="Ja!", wrong="Nei.", pic=""):
    return ["t", q, *accepted, ".", points, right, wrong, pic]


def quiz(title, *questions, more=()):
    """A whole session: each question followed by "j", the last by "n", then Enter."""
    items = ["j", title]
    for i, q in enumerate(questions):
        items += q + [*more, "j" if i < len(questions) - 1 else "n"]
    return items + [""]


SCRIPTED = {
    "three-kinds": quiz("Geografi",
                        single("Hovedstaden i Norge?", ["Bergen", "Oslo", "Trondheim"],
                               ["f", "r", "f"], ["5"]),
                        multiple("Primtall?", ["2", "4", "7"], ["r", "f", "r"], ["2", "-1", "2"],
                                 ["2", "4"], ["Svakt", "Bra", "Perfekt"], "tall.png", "3"),
                        text("Sverige?", ["Stockholm", "stockholm"], "5")),
    "escapes-in-every-text": quiz(
        'Tittel "med" \\ og \r midt i',
        single('Si "hei"\\', ['"a"', "b\\c", "d\re"], ["r", "r", "f"], ["1", "2"],
               'rett "!"', "feil\\", "C:\\bilder\\x.png", "1"),
        multiple("q\r", ['x"', "\\"], ["f", "r"], ["-1", "1"], ["1"], ['"', "\\\\"], "p\\", "0"),
        text('"', ['\\"', "\r\r"], "3", "\\", '"', "\\\\net\\")),
    "norwegian-and-emoji": quiz(
        "Blåbærsyltetøy 🍓",
        single("Hvem æ ø å Æ Ø Å?", ["Ærlig", "Øl", "Ål 🐟"], ["f", "f", "r"], ["7"],
               "Riktig 👍", "Feil 👎", "bilde-ø.png", "2"),
        text("Hva heter 🇳🇴?", ["Norge", "Noreg", "Norga"], "2")),
    "raw-bytes": quiz(
        b"\x00null\x00",
        single(b"\xff\xfe\xc3(", [b"\x80", b"\xed\xa0\x80", b"\x00"], ["r", "f", "r"],
               [b"\x001", b"2\x00"], b"\xc0\xaf", b"\x1a", b"\x7f", b"\x002"),
        text(b"\x01\x02\x1b[31m", [b"\xf0\x9f\x98"], b"\xff")),
    "unknown-kinds-between": quiz(
        "Blanding", ["S"], single("Q", ["a"], ["r"], ["1"]), ["x"], ["", ], ["ss"], ["s "],
        ["m\r\r"], text("T", ["a"], "1"), ["t\x00"]),
    "odd-yes-no-answers": quiz("T", text("Q", ["a"], "1"), text("Q2", ["b"], "2"),
                               more=["ja", "J", "", " j", "n ", "N", "nei", "jn"]),
    "odd-right-wrong-answers": quiz(
        "T", single("Q", ["A", "B"], ["R", "", "rf", " r", "r", "riktig", "F", "f"], ["4"]),
        multiple("M", ["C"], ["f ", "\x00", "f"], ["-2"], [], ["k"])),
    "list-entries-like-the-end-mark": quiz(
        "T", text("Q", [". ", "..", "", " .", ".\x00", "\r."], "1")),
    "many-questions": quiz("Mange", *[text(f"Q{i}", [str(i)], str(i)) for i in range(1, 31)]),
    "empty-everything": quiz("", single("", [""], ["r"], [""], "", "", "", ""),
                             multiple("", [""], ["f"], [""], [""], ["", ""], "", ""),
                             text("", [""], "", "", "", "")),
}


def register_scripted():
    for name, items in SCRIPTED.items():
        add_case(f"scripted/{name}", lambda ctx, d=lines(*items): check_session(ctx, d))
        add_case(f"scripted/{name}-crlf",
                 lambda ctx, d=lines(*items, end=b"\r\n"): check_session(ctx, d))


register_scripted()


# --- Edge cases of the dialogue, with the bytes that matter spelt out ------------------------

OPENING_AND_PROMPT = ("\nQUIZ Konfigurator\n\n"
                      "Advarsel! Denne konfiguratoren vil slette config-fila som evnt ligger\n"
                      "i denne mappen, og dermed alle tidligere lagde spørsmål\n\n"
                      "Fortsette? (j/n): ").encode()

DECLINES = {"J": b"J\n", "ja": b"ja\n", "empty": b"\n", "n": b"n\n", "j-blank": b"j \n",
            "blank-j": b" j\n", "eof": b"", "J-then-j": b"J\nj\n",
            "nul": b"\x00\n"}


def register_declines():
    for name, data in DECLINES.items():
        def check(ctx, data=data):
            result, exp, after = check_session(ctx, data)
            expect(compare(result, OPENING_AND_PROMPT, 0, None))
            need(after["config.js"] == ("file", OLD_FILES["config.js"]), "config.js touched")
        add_case(f"edge/declined-at-first-prompt/{name}", check)


register_declines()


def config_lines(config: bytes):
    return config.split(b"\n")[2:-1]


# name -> (session items, stdout pieces that must appear, the question lines of config.js:
# whole, or "... " and the end of the line; None: not checked). Files spelt out whole are in
# EDGE_FILES.
EDGES = {
    "headings-count-unknown-kinds": (
        quiz("T", ["x"], ["S"], [""], text("Q", ["a"], "1")),
        [b"\nSp\xc3\xb8rsm\xc3\xa5l 1:\n------------------------\n",
         "Spørsmål 2:\n".encode(), "Spørsmål 3:\n".encode(), "Spørsmål 4:\n".encode()],
        [b'theQuestions.push(new Question("Q", [], "text", ["a"], [1], "Ja!", "Nei.", ""));']),
    "ja-at-more-prompt": (
        quiz("T", ["x"], more=["ja"]),
        ["Lage mer spørsmål? (j/n): \nVennligst svar med j eller n\n\n"
         "Lage mer spørsmål? (j/n): Spørsmålene er lagret. Ha det bra.\n".encode()],
        []),
    "empty-title": (quiz("", ["x"]), [], []),
    "thresholds-10-20": (
        quiz("T", multiple("M", ["a"], ["r"], ["1"], ["10", "20"], ["x", "y", "z"])),
        [b"Poengscore 0-9: Poengscore 10-19: Poengscore 20: \n"],
        [b'theQuestions.push(new Question("M", ["a"], "multiple", [true], [1], "", "", "", 2, '
         b'[0, 10, 20], ["x", "y", "z"]));']),
    "thresholds-none": (
        quiz("T", multiple("M", ["a"], ["f"], ["-1"], [], ["x"])),
        ["Angi kommentarer for hvert poengnivå:\nPoengscore 0: \n".encode()],
        [b'theQuestions.push(new Question("M", ["a"], "multiple", [false], [-1], "", "", "", 2, '
         b'[0], ["x"]));']),
    "threshold-0": (
        quiz("T", multiple("M", ["a"], ["r"], ["1"], ["0"], ["x", "y"])),
        [b"Poengscore 0--1: Poengscore 0: \n"], [b'... [0, 0], ["x", "y"]));']),
    "thresholds-falling": (
        quiz("T", multiple("M", ["a"], ["r"], ["1"], ["10", "5"], ["x", "y", "z"])),
        [b"Poengscore 0-9: Poengscore 10-4: Poengscore 5: \n"], [b'... [0, 10, 5], ["x", "y", "z"]));']),
    "threshold-min-int64-wraps": (
        quiz("T", multiple("M", ["a"], ["r"], ["1"], ["-9223372036854775808", "-99999999999999999999"],
                           ["x", "y", "z"])),
        [b"Poengscore 0-9223372036854775807: Poengscore -9223372036854775808-9223372036854775807: "
         b"Poengscore -9223372036854775808: \n"],
        [b'... [0, -9223372036854775808, -9223372036854775808], ["x", "y", "z"]));']),
    "threshold-garbage-is-0": (
        quiz("T", multiple("M", ["a"], ["r"], ["1"], ["fem", "7 "], ["x", "y", "z"])),
        [b"Poengscore 0--1: Poengscore 0--1: Poengscore 0: \n"], [b'... [0, 0, 0], ["x", "y", "z"]));']),
    "all-alternatives-wrong": (
        quiz("T", single("Q", ["A", "B"], ["f", "f"], [])),
        ["Skriv r for riktig og f for feil:\nA: B: \n"
         "Angi hvor mange poeng hvert riktige alternativ er:\n\nKommentar ved riktig svar: ".encode()],
        [b'theQuestions.push(new Question("Q", ["A", "B"], "single", [false, false], [0, 0], '
         b'"Riktig!", "Feil.", "", 3));']),
    "single-only-right-asked": (
        quiz("T", single("Q", ["A", "B", "C"], ["f", "r", "f"], ["9"])),
        ["er:\nB: \nKommentar".encode()], [b'... [false, true, false], [0, 9, 0], "Riktig!", "Feil.", "", 3));']),
    "multiple-right-and-wrong-words": (
        quiz("T", multiple("M", ["A", "B"], ["r", "f"], ["3", "-3"], [], ["k"])),
        ["feil svar.\nA (riktig): B (feil): \n".encode()], [b"... [true, false], [3, -3], \"\", \"\", \"\", 2, [0], [\"k\"]));"]),
    "wrong-mark-asked-again": (
        quiz("T", single("Q", ["A"], ["x", "r"], ["1"])),
        [b"A: \nVennligst svar med r eller f\n\nA: \n"], [b'... [true], [1], "Riktig!", "Feil.", "", 3));']),
    "list-ended-at-once-single": (
        quiz("T", single("Q", [], [], [])),
        ["Skriv ett enkelt punkum på en linje når du er ferdig.\n\n"
         "Velg hvilke alternativer som er riktige og hvilke som er feil.\n"
         "Skriv r for riktig og f for feil:\n\n"
         "Angi hvor mange poeng hvert riktige alternativ er:\n\nKommentar ved riktig svar: ".encode()],
        [b'theQuestions.push(new Question("Q", [], "single", [], [], "Riktig!", "Feil.", "", 3));']),
    "list-ended-at-once-multiple": (
        quiz("T", multiple("Q", [], [], [], ["5"], ["a", "b"], "p.png", "4")),
        ["Skriv r for riktig og f for feil:\n\nAngi hvor mange poeng hvert alternativ gir.\n"
         "Svaralternativer som er feil bør ha negative poeng, slik at det straffer seg å velge "
         "feil svar.\n\nAngi grenseverdier.".encode(), b"Poengscore 0-4: Poengscore 5: \n"],
        [b'theQuestions.push(new Question("Q", [], "multiple", [], [], "", "", "p.png", 4, [0, 5], '
         b'["a", "b"]));']),
    "list-ended-at-once-text": (
        quiz("T", text("Q", [], "7", "a", "b")),
        ["ferdig.\n\nHvor mange poeng gir rett svar?: ".encode()],
        [b'theQuestions.push(new Question("Q", [], "text", [], [7], "a", "b", ""));']),
    "picture-list-one-line-per-question": (
        quiz("T", ["x"], text("Q", ["a"], "1", pic="bilde2.png"), single("S", ["a"], ["r"], ["1"])),
        [], None),
    "only-unknown-kinds": (quiz("T", ["x"], ["S"], [""]), [], []),
}
EDGE_FILES = {
    "empty-title": {"config.js": b'let myTitle = "";\nlet theQuestions = [];\n'},
    "picture-list-one-line-per-question": {"bildeliste.txt": b"\nbilde2.png\n\n"},
    "only-unknown-kinds": {"config.js": b'let myTitle = "T";\nlet theQuestions = [];\n',
                           "bildeliste.txt": b"\n\n\n"},
}


def register_edges():
    for name, (items, pieces, question_lines) in EDGES.items():
        def check(ctx, items=items, pieces=pieces, question_lines=question_lines, name=name):
            result, exp, after = check_session(ctx, lines(*items))
            contains(result.stdout, *pieces)
            config = after["config.js"][1]
            for file, content in EDGE_FILES.get(name, {}).items():
                need(after[file][1] == content, f"{file}: {after[file][1]!r}")
            if question_lines is not None:
                got = config_lines(config)
                need(len(got) == len(question_lines), f"question lines: {got!r}")
                for want, line in zip(question_lines, got):
                    ok = line.endswith(want[4:]) if want.startswith(b"... ") else line == want
                    need(ok, f"config.js line\n  {line!r}\ndoes not match\n  {want!r}")
        add_case(f"edge/{name}", check)


register_edges()


# readNumber: one multiple-choice question whose points are the lines below.
NUMBERS = [
    ("12", 12), ("-3", -3), ("+7", 7), ("007", 7), ("", 0), (" 5", 0), ("5 ", 0), ("5.0", 0),
    ("1_000", 0), ("-", 0), ("+", 0), ("fem", 0), ("9" * 20, INT64_MAX), ("-" + "9" * 20, INT64_MIN),
    ("9223372036854775807", INT64_MAX), ("9223372036854775808", INT64_MAX),
    ("-9223372036854775808", INT64_MIN), ("-9223372036854775809", INT64_MIN),
    ("18446744073709551615", INT64_MAX), ("18446744073709551616x", INT64_MAX),
    ("-18446744073709551616 abc", INT64_MIN), ("1844674407370955161x", 0), ("+-5", 0),
    ("0x10", 0), ("1e3", 0), ("١٢", 0), ("１", 0), ("5\x00", 0), ("-0", 0), ("+0000000000000000000000001", 1),
    ("99999999999999999999999999999999999999999", INT64_MAX), ("5\r\r", 0),
]


@case("edge/number-reading")
def number_reading(ctx):
    alts = [f"a{i}" for i in range(len(NUMBERS))]
    items = quiz("T", multiple("M", alts, ["f"] * len(alts), [n for n, _ in NUMBERS], [], ["k"]))
    result, exp, after = check_session(ctx, lines(*items))
    want = b"[" + b", ".join(str(v).encode() for _, v in NUMBERS) + b"]"
    contains(config_lines(after["config.js"][1])[0], b", " + want + b', "", "", ')


# --- Bad input -------------------------------------------------------------------------------

LIMIT = ref.LINE_LIMIT


def long_line(n, fill=b"x"):
    return (fill * n)[:n]


BAD_INPUT = {
    "binary-garbage": random.Random(7).randbytes(5000),
    "garbage-after-yes": b"j\n" + random.Random(8).randbytes(20000),
    "nul-bytes": b"j\n\x00\ns\x00\nt\n\x00\n\x00.\n.\n\x00\n\x00\n\x00\n\x00\nn\x00\nn\n",
    "invalid-utf8": lines("j", b"\xc3\x28", "t", b"\xa0\xa1", b"\xf0\x28\x8c\xbc", ".", b"\xfe",
                          b"\xff", b"\xc3", b"\xe2\x82", "n", b"\x80"),
    "lone-cr-only": b"\r",
    "cr-separated-lines": b"j\rT\rt\rQ\r.\r1\r\r\r\rn\r",
    "cr-lf-everywhere": lines("j", "T", "t", "Q", "a", ".", "1", "r", "f", "p", "n", "", end=b"\r\n"),
    "double-cr-keeps-one": lines("j\r", "T\r", "t", "Q\r\r", "a\r\r", ".", "1", "r", "f", "p\r", "n", ""),
    "last-line-without-line-feed": b"j\nT\nx\nn",
    "last-line-cr-without-line-feed": b"j\nT\nx\nn\r",
    "ctrl-z-is-a-plain-byte": lines("j", "T", "x\x1a", "n", "\x1a"),
    "title-65535-bytes-accepted": lines("j", long_line(LIMIT - 1), "x", "n", ""),
    "title-65536-bytes-too-long": lines("j", long_line(LIMIT), "x", "n", ""),
    "title-65534-bytes-and-cr-accepted": lines("j", long_line(LIMIT - 2) + b"\r", "x", "n", ""),
    "title-65535-bytes-and-cr-too-long": lines("j", long_line(LIMIT - 1) + b"\r", "x", "n", ""),
    "last-line-65535-bytes-no-line-feed": b"j\n" + long_line(LIMIT - 1),
    "last-line-65536-bytes-no-line-feed": b"j\n" + long_line(LIMIT),
    "too-long-at-first-prompt": long_line(LIMIT) + b"\nj\nT\nx\nn\n",
    "65535-at-first-prompt": long_line(LIMIT - 1) + b"\nj\nT\nx\nn\n",
    "too-long-at-enter": lines("j", "T", "x", "n") + long_line(3 * LIMIT),
    "too-long-in-a-list": lines("j", "T", "t", "Q", "a", long_line(LIMIT + 5), ".", "1", "", "", "", "n", ""),
    "long-lines-in-every-text": lines("j", long_line(LIMIT - 1, b'"\\'), "s", long_line(LIMIT - 1, b"\r\n"),
                                      long_line(LIMIT - 1, "ø".encode()), ".", "r", "1",
                                      long_line(LIMIT - 1, b"\\"), "", long_line(LIMIT - 1, b'"'), "1",
                                      "n", ""),
    "endless-ja-at-more-prompt": lines("j", "T", "x") + b"ja\n" * 100000,
}


def register_bad_input():
    for name, data in BAD_INPUT.items():
        add_case(f"bad-input/{name}", lambda ctx, d=data: check_session(ctx, d))


register_bad_input()


@case("bad-input/too-long-line-literal")
def too_long_literal(ctx):
    data = lines("j", long_line(LIMIT), "x", "n", "")
    result, exp, after = check_session(ctx, data)
    expect(compare(result, OPENING_AND_PROMPT + "\nHva skal quizen hete?: \n".encode(), 1,
                   "En linje i inndata er for lang. Ingenting er lagret."))


@case("bad-input/dev-null-stdin")
def dev_null(ctx):
    with Folder() as folder, open(os.devnull, "rb") as null:
        before = folder.snapshot()
        result = run(ctx, folder.path, null)
        expect(compare(result, OPENING_AND_PROMPT, 0, None, before, None, folder))


@case("bad-input/endless-line-on-a-pipe")
def endless_line(ctx):
    """10 MB without a line feed, written as fast as the program takes it: it must stop at the
    limit and say so, not wait for the rest or keep it."""
    with Folder() as folder:
        result, _ = run_streaming(ctx, folder.path, b"j\n", b"y" * 65536, 160)
        expect(compare(result, OPENING_AND_PROMPT + "\nHva skal quizen hete?: \n".encode(), 1,
                       "En linje i inndata er for lang. Ingenting er lagret.", {}, None, folder))


def run_streaming(ctx, cwd, head, chunk, count, timeout=20, prefix=()):
    """Runs the program with `head` and then `chunk` `count` times on a pipe, written by a
    thread that stops when the program closes its end. Returns (result, bytes that the pipe
    took).
    """
    import subprocess
    import tempfile
    from harness import Result, command
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.Popen(list(prefix) + command(ctx), cwd=cwd, stdin=subprocess.PIPE,
                                stdout=out, stderr=err, bufsize=0)
        taken = 0

        def feed():
            nonlocal taken
            try:
                for piece in [head] + [chunk] * count:
                    while piece:
                        done = os.write(proc.stdin.fileno(), piece)
                        taken += done
                        piece = piece[done:]
            except OSError:
                pass
            finally:
                proc.stdin.close()
        writer = threading.Thread(target=feed, daemon=True)
        writer.start()
        killer = threading.Timer(timeout, proc.kill)
        killer.start()
        _, status, _ = os.wait4(proc.pid, 0)
        killer.cancel()
        timed_out = not killer.is_alive() and status != 0 and os.WIFSIGNALED(status) \
            and os.WTERMSIG(status) == 9
        proc.returncode = os.waitstatus_to_exitcode(status)
        writer.join(5)
        if timed_out:
            raise Failure(f"the program did not end within {timeout} s")
        out.seek(0)
        err.seek(0)
        return Result(out.read(), err.read(), proc.returncode), taken


@case("bad-input/endless-line-is-never-read-whole")
def endless_line_not_held(ctx):
    """The reader gives up at the limit instead of keeping a line that may never end: of 10 MB
    without a line feed, the program takes no more than the limit, and the pipe no more than the
    limit and what a pipe holds."""
    with Folder() as folder:
        result, taken = run_streaming(ctx, folder.path, b"j\n", b"y" * 65536, 160)
        need(result.status == 1, f"status {result.status}")
        # A pipe holds 64 KiB here, 1 MiB at most where it has been made larger.
        need(taken < 64 * 1024 + (1 << 20), f"the pipe took {taken} bytes of the endless line")


# --- Answer files with a byte-order mark ------------------------------------------------------

# How Windows editors and shells save an answer file: Notepad's "UTF-8" and "UTF-8 med BOM",
# PowerShell 5's `>` (UTF-16 LE with its mark), and big-endian UTF-16 with its mark.
ENCODINGS = {
    "utf-8": lambda text: text.encode(),
    "utf-8-bom": lambda text: b"\xef\xbb\xbf" + text.encode(),
    "utf-16-le": lambda text: b"\xff\xfe" + text.encode("utf-16-le"),
    "utf-16-be": lambda text: b"\xfe\xff" + text.encode("utf-16-be"),
}

# Sessions whose answers are text, with CR LF line ends as Notepad writes them.
ANSWER_FILES = {
    "norwegian-and-emoji": lines(*SCRIPTED["norwegian-and-emoji"], end=b"\r\n"),
    "three-kinds": lines(*SCRIPTED["three-kinds"], end=b"\r\n"),
    "ends-early": lines("j", "Blåbær 🍓", "t", "Hva?", end=b"\r\n"),
    "declined": lines("n", end=b"\r\n"),
}


def register_answer_files():
    for session, plain in ANSWER_FILES.items():
        for encoding, encode in ENCODINGS.items():
            def check(ctx, plain=plain, encode=encode):
                data = encode(plain.decode())
                exp = ref.run(plain)
                # The model reads the marked file as the plain one: what the program must do.
                need(ref.run(data) == exp, "the model reads this file otherwise than the plain one")
                with Folder() as folder:
                    for name, content in OLD_FILES.items():
                        folder.write(name, content)
                    before = folder.snapshot()
                    result = run(ctx, folder.path, data)
                    expect(compare(result, exp.stdout, exp.status, exp.error, before, exp.files,
                                   folder), input_summary(data))
            add_case(f"answer-file/{session}/{encoding}", check)


register_answer_files()

# Marked input that does not decode cleanly, or only looks marked, against the model.
# The limit counts the converted bytes: 32,767 times ø and an x are 65,535 bytes of UTF-8.
UTF16_TITLE = lines("j", "T", "x", "n", "").decode().replace("T", "{}", 1)
MARKED_INPUT = {
    "utf-16-lone-surrogates": b"\xff\xfe" + "j\r\n".encode("utf-16-le") + b"\x3d\xd8A\x00\x00\xdeB\x00"
                              + "\r\nx\r\nn\r\n\r\n".encode("utf-16-le"),
    "utf-16-odd-last-byte": b"\xfe\xff" + "j\nT\nx\nn\n".encode("utf-16-be") + b"\x00",
    "utf-16-ctrl-z-is-a-character": b"\xff\xfe" + lines("j", "T", "x\x1a", "\x1a", "n", "",
                                                         end=b"\r\n").decode().encode("utf-16-le"),
    "utf-16-lf-only": b"\xfe\xff" + lines("j", "Ærlig", "x", "n", "").decode().encode("utf-16-be"),
    "utf-16-title-65535-bytes-accepted":
        b"\xff\xfe" + UTF16_TITLE.format("ø" * 32767 + "x").encode("utf-16-le"),
    "utf-16-title-65536-bytes-too-long":
        b"\xff\xfe" + UTF16_TITLE.format("ø" * 32768).encode("utf-16-le"),
    "utf-16-mark-only": b"\xff\xfe",
    "utf-16-mark-twice": b"\xff\xfe\xff\xfe" + "j\r\nT\r\nx\r\nn\r\n".encode("utf-16-le"),
    "utf-8-mark-only": b"\xef\xbb\xbf",
    "utf-8-mark-then-j-without-line-end": b"\xef\xbb\xbfj",
    "ef-bb-without-bf-stays": b"\xef\xbbj\r\nT\r\nx\r\nn\r\n",
    "fe-alone-stays": b"\xfe\nj\n",
    "ff-then-j-stays": b"\xffj\nT\nx\nn\n",
}


def register_marked_input():
    for name, data in MARKED_INPUT.items():
        add_case(f"answer-file/odd/{name}", lambda ctx, d=data: check_session(ctx, d))


register_marked_input()


# --- The end of input at every read ----------------------------------------------------------

CUT_SESSION = lines(*quiz("Geografi",
                          single("Hovedstaden i Norge?", ["Bergen", "Oslo"], ["x", "f", "r"], ["5"],
                                 pic="oslo.png"),
                          ["?"],
                          multiple("Primtall?", ["2", "4"], ["r", "f"], ["2", "-1"], ["2"],
                                   ["Svakt", "Bra"], "tall.png", "3"),
                          text("Sverige?", ["Stockholm"], "5"),
                          more=["ja"]))


def cut_points():
    """(name, length): after each line, and after each byte of a few chosen lines."""
    points, start = [("nothing", 0)], 0
    chosen = {b"Geografi", b"Hovedstaden i Norge?", b"-1", b"Stockholm", b"ja"}
    for number, line in enumerate(CUT_SESSION.split(b"\n")[:-1], 1):
        if line in chosen:
            chosen.discard(line)  # the first time only
            for k in range(1, len(line) + 1):
                points.append((f"line-{number}-byte-{k}", start + k))
        start += len(line) + 1
        points.append((f"after-line-{number}", start))
    return points


def register_cuts():
    finished = ref.run(CUT_SESSION)
    assert finished.status == 0 and finished.files, "the cut session must finish"
    for name, length in cut_points():
        def check(ctx, data=CUT_SESSION[:length]):
            result, exp, after = check_session(ctx, data)
            # Whatever the model says, a cut ends in one of three ways only.
            if result.status == 1:
                expect(compare(result, None, 1, ref.ENDED_EARLY))
                need(result.stdout.endswith(b"\n"), "the abandoned dialogue ends without a line feed")
                need(after == {n: ("file", c) for n, c in OLD_FILES.items()}, "old files touched")
            elif result.stdout == OPENING_AND_PROMPT:
                need(data == b"", "declined although the answer was j")
            else:
                need(result.stdout.endswith("Trykk ENTER for å avslutte\n".encode()), "finished?")
        add_case(f"cut/{name}", check)


register_cuts()


# --- Random sessions -------------------------------------------------------------------------

POOL = [b"", b"Oslo", "Blåbær og ørret".encode(), "Æ Ø Å".encode(), "😀 quiz 🎉".encode(),
        b'si "hei"', b"C:\\bilder\\a.png", b"a\rb", b"\x00nul\x00", b"\xff\xfe\xc3(", b"\xed\xa0\x80",
        b". ", b"..", b"\\", b'"', b"\\n", b"\r", b"x\r\r", b"</script>", b"${x}", b"`tick`"]
YES_NO_ODD = [b"J", b"ja", b"", b" j", b"N", b"nei", b"j ", b"n\r\r", b"\x00"]
MARK_ODD = [b"R", b"F", b"", b"rf", b" r", b"riktig", b"f\x00"]
KIND_ODD = [b"S", b"x", b"", b"ss", b"t ", b"M", b"\xc3\xb8"]
NUMBER_POOL = [b"0", b"12", b"-3", b"+7", b"007", b"", b"5.0", b"fem", b"-", b"9" * 20, b"-" + b"9" * 20,
               b"9223372036854775807", b"-9223372036854775808", b"18446744073709551616x", b" 1"]


class Script:
    def __init__(self, rng):
        self.rng = rng
        self.items = []

    def text(self, in_list=False):
        rng = self.rng
        if rng.random() < 0.7:
            t = rng.choice(POOL)
        else:
            t = bytes(b for b in rng.randbytes(rng.randint(0, 24)) if b != 0x0A)
        if in_list and t.rstrip(b"\r") == b".":
            t = b"_" + t
        return t

    def number(self):
        rng = self.rng
        if rng.random() < 0.5:
            return rng.choice(NUMBER_POOL)
        return str(rng.randint(-2**70, 2**70) if rng.random() < 0.2 else rng.randint(-100, 100)).encode()

    def odd(self, pool, p):
        while self.rng.random() < p:
            self.items.append(self.rng.choice(pool))

    def choice_question(self, kind):
        rng = self.rng
        self.items += [kind, self.text()]
        alts = [self.text(True) for _ in range(rng.choice([0, 1, 2, 3, 5]))]
        self.items += alts + [b"."]
        marks = []
        for _ in alts:
            self.odd(MARK_ODD, 0.2)
            marks.append(rng.random() < 0.5)
            self.items.append(b"r" if marks[-1] else b"f")
        if kind == b"s":
            self.items += [self.number() for m in marks if m]
            self.items += [self.text(), self.text()]
        else:
            self.items += [self.number() for _ in marks]
            thresholds = [self.number() for _ in range(rng.choice([0, 1, 2, 4]))]
            self.items += thresholds + [b"."] + [self.text() for _ in range(len(thresholds) + 1)]
        self.items += [self.text(), self.number()]

    def text_question(self):
        rng = self.rng
        self.items += [b"t", self.text()]
        self.items += [self.text(True) for _ in range(rng.choice([0, 1, 2, 4]))] + [b"."]
        self.items += [self.number(), self.text(), self.text(), self.text()]

    def session(self) -> bytes:
        rng = self.rng
        self.items = [b"j" if rng.random() < 0.95 else rng.choice(YES_NO_ODD), self.text()]
        for n in range(rng.randint(1, 5), 0, -1):
            r = rng.random()
            if r < 0.35:
                self.choice_question(b"s")
            elif r < 0.7:
                self.choice_question(b"m")
            elif r < 0.9:
                self.text_question()
            else:
                self.items.append(rng.choice(KIND_ODD))
            self.odd(YES_NO_ODD, 0.2)
            self.items.append(b"j" if n > 1 else b"n")
        self.items.append(self.text())
        data = lines(*self.items, end=b"\r\n" if rng.random() < 0.2 else b"\n")
        r = rng.random()
        if r < 0.15:
            data = data[:rng.randint(0, len(data))]  # the input ends somewhere
        elif r < 0.25:
            data = data.rstrip(b"\n")  # no line feed after the last line
        return data


def random_session(seed) -> bytes:
    return Script(random.Random(seed)).session()


def register_random_sessions(seeds=range(300)):
    for seed in seeds:
        def check(ctx, seed=seed):
            try:
                check_session(ctx, random_session(seed), old=seed % 2 == 0)
            except Failure as failure:
                raise Failure(f"seed {seed} (rerun: --seed {seed} --only random/)\n{failure}")
        add_case(f"random/seed-{seed}", check)

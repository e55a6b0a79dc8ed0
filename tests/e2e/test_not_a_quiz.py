"""What a file given to the program says when it cannot be used: a config.js that does not read
back gets, at a terminal, a message in plain words that names the file, the line, what is wrong
there and what to do, and without one its error line as ever; a picture or a file with NUL bytes
gets one line at a terminal, and without one is read as answers as ever."""

import os

import reference as ref
from harness import Failure, Folder, Result, case, compare, expect
from test_answer_log import Terminal
from test_quiz_files import run_args

HEADER = b'let myTitle = "Q";\nlet theQuestions = [];\n'
SINGLE = (b'theQuestions.push(new Question("Q", ["A", "B"], "single", [true, false], [5, 0], '
          b'"r", "f", "p", 2));')


def q(arguments: str) -> bytes:
    """A quiz whose third line is a Question call with `arguments`."""
    return HEADER + b"theQuestions.push(new Question(" + arguments.encode() + b"));\n"


QUOTE = 'Et anførselstegn (") inne i en tekst avslutter teksten. Skriv «» eller \\" i stedet.'
NO_END = "Linjen mangler slutten sin, «));»."
NO_FEED = ("Den siste linjen mangler linjeskift: sett markøren på slutten av den, trykk Enter og "
           "lagre.")
DOT = "Et alternativ er bare «.», som programmet tar som slutten på lista. Skriv noe mer i det."
SHORT = "Fila slutter for tidlig: linje 2 skal være «let theQuestions = [];»."

# A config.js for each fault that the reader names: (file, line, error line's words, plain words).
FAULTS = [
    (b"let myTitle = \"Q\";\n", 2, "fila slutter før «let theQuestions = [];»", SHORT),
    (b"let myTitle = \"Q\"\n", 1, "mangler «;» etter tittelen",
     "Tittelen mangler «;» på slutten av linjen."),
    (b'let myTitle = "Geografi "2026"";\nlet theQuestions = [];\n', 1,
     "mangler «;» etter tittelen", QUOTE),
    (b"let myTitle = \"Q\";;\nlet theQuestions = [];\n", 1, "mangler «;» etter tittelen",
     "Det står noe etter «;» på slutten av tittelen."),
    (b"let myTitle = Q;\n", 1, "ventet en tekst i anførselstegn, men fant «Q»",
     'Her skal det stå en tekst i anførselstegn ("…"), men her står «Q».'),
    (b"let myTitle = \"Q\";\n// the previous quiz\n", 2, "ventet «let theQuestions = [];»",
     "Linje 2 skal være nøyaktig «let theQuestions = [];»."),
    (b"let myTitle = \"Q\";\nlet theQuestions = [];", 2, "linjen slutter uten linjeskift",
     NO_FEED),
    (HEADER + b"let theQuestions = [];\n", 3, "ukjent linje",
     "Linjen er ikke et spørsmål: hver linje etter de to første begynner med "
     "«theQuestions.push(new Question(»."),
    (HEADER + SINGLE + b"\n\n", 4, "ukjent linje",
     "Linjen er tom. Slett den: hver linje etter de to første er ett spørsmål."),
    (HEADER + SINGLE, 3, "linjen slutter uten linjeskift", NO_FEED),
    (HEADER + SINGLE[:40] + b"\n", 3, "linjen slutter for tidlig",
     "Linjen slutter midt i spørsmålet: resten av den mangler, med «));» på slutten."),
    (HEADER + SINGLE[:-3] + b"\n", 3, "mangler «));» på slutten", NO_END),
    (HEADER + SINGLE[:-1] + b"\n", 3, "mangler «));» på slutten", NO_END),
    (q('"a\\q", [], "text", [], [1], "", "", ""'), 3, "ukjent escape «\\q»",
     "«\\q» i en tekst: en omvendt skråstrek (\\) skrives \\\\ i en tekst."),
    (q('"Han sa "hei"", [], "text", [], [1], "", "", ""'), 3, "ventet «, », men fant «h»",
     QUOTE),
    (q('"Q", ["A"B", "C"], "single", [true, false], [5, 0], "", "", "", 2'), 3,
     "ventet «, » eller «]», men fant «B»", QUOTE),
    (q('"Q", ["A", "B"], "single", [true, false], [5; 0], "", "", "", 2'), 3,
     "ventet «, » eller «]», men fant «;»",
     "I en liste står «, » mellom verdiene og «]» på slutten, men her står «;»."),
    (q('"a", [], "text", [][1], "", "", ""'), 3, "ventet «, », men fant «[»",
     "Mellom verdiene står komma og mellomrom («, »), men her står «[»."),
    (q('"a", [], "text", [], [ø], "", "", ""'), 3, "ventet et tall, men fant «\xc3»",
     "Her skal det stå et tall, men her står «ø»."),
    (q('"a", [], "text", [], [1], "", "", "'), 3, "linjen slutter inne i en tekst",
     'En tekst mangler anførselstegnet (") på slutten.'),
    (q('"a", [], "tekst", [], [1], "", "", ""'), 3, "ukjent spørsmålstype «tekst»",
     'Spørsmålstypen «tekst» finnes ikke: den skal være "single", "multiple" eller "text".'),
    (q('"a", []'), 3, "mangler spørsmålstypen («single», «multiple» eller «text»)",
     'Spørsmålstypen mangler: den tredje verdien skal være "single", "multiple" eller "text".'),
    (q('"a", [], "text", [], [1], "", ""'), 3, "feil antall argumenter (7, ventet 8)",
     "Spørsmålet har 7 verdier mellom parentesene, men skal ha 8: noe mangler."),
    (q('"a", [], "text", [], [1], "", "", "", 2'), 3, "feil antall argumenter (9, ventet 8)",
     "Spørsmålet har 9 verdier mellom parentesene, men skal ha 8: noe er for mye."),
    (q('"a", [], "text", [], [9223372036854775808], "", "", ""'), 3,
     "et tall er større enn 64 bit",
     "Et tall er for stort: det største programmet tar, er 9223372036854775807."),
    (q('"a", [], "text", [], [007], "", "", ""'), 3,
     "tallet 007 er ikke skrevet slik programmet skriver tall", "Tallet 007 skrives uten 0 foran."),
    (q('"a", [], "text", [], [-0], "", "", ""'), 3,
     "tallet -0 er ikke skrevet slik programmet skriver tall", "Tallet -0 skrives 0."),
    (q('5, [], "text", [], [1], "", "", ""'), 3, "ventet en tekst",
     'Der det skal stå en tekst i anførselstegn ("…"), står noe annet.'),
    (q('"a", [], "text", [], 1, "", "", ""'), 3, "ventet en liste med tall",
     "Der det skal stå en liste med tall, som [5, 0], står noe annet."),
    (q('"Q", ["A"], "single", [1], [5], "", "", "", 2'), 3, "ventet en liste med true og false",
     "Der det skal stå en liste med true og false, som [true, false], står noe annet."),
    (q('"a", [], "text", "A", [1], "", "", ""'), 3, "ventet en liste med tekster",
     'Der det skal stå en liste med tekster, som ["A", "B"], står noe annet.'),
    (q('"Q", ["A", "B"], "single", [true, false], [5, 1], "", "", "", 2'), 3,
     "poeng på et feil alternativ",
     "Et feil alternativ (false) har poeng. I et enkeltvalg gir bare riktige alternativer "
     "poeng: sett det til 0."),
    (q('"Q\\nR", [], "text", [], [1], "", "", ""'), 3, "en tekst har et linjeskift",
     "En tekst har et linjeskift (\\n): hver tekst i quizen er én linje."),
    (b'let myTitle = "' + b"x" * 65536 + b'";\nlet theQuestions = [];\n', 1,
     "en tekst er lengre enn en svarlinje kan være",
     "En tekst er lengre enn programmet tar inn på én linje."),
    (q('"Q", ["."], "single", [true], [1], "", "", "", 2'), 3,
     "et alternativ kan ikke være bare «.»", DOT),
    (q('"Q", [], "text", ["."], [1], "", "", ""'), 3, "et alternativ kan ikke være bare «.»", DOT),
    (q('"Q", ["A"], "multiple", [true], [1], "", "", "", 1, [1], ["x"]'), 3,
     "grenseverdiene begynner ikke med 0",
     "Den første grenseverdien for poengnivåene skal være 0."),
    (q('"Q", ["A"], "multiple", [true], [1], "", "", "", 1, [0, 5], ["x"]'), 3,
     "antall poengnivå-kommentarer passer ikke med grenseverdiene",
     "Det skal være like mange kommentarer til poengnivåene som grenseverdier."),
    (q('"Q", ["A", "B"], "single", [true], [1, 0], "", "", "", 2'), 3,
     "antall riktig/feil passer ikke med antall alternativer",
     "Det skal stå én true eller false for hvert alternativ."),
    (q('"Q", ["A", "B"], "multiple", [true, false], [1], "", "", "", 1, [0], ["x"]'), 3,
     "antall poeng passer ikke med antall alternativer",
     "Det skal stå ett poengtall for hvert alternativ."),
    (q('"Q", ["A"], "multiple", [true], [1], "r", "", "", 1, [0], ["x"]'), 3,
     "et flervalgsspørsmål har ingen kommentarer for riktig og feil svar",
     'Et flervalg ("multiple") har "", "" etter poengene: kommentarene står ved poengnivåene.'),
    (q('"a", ["A"], "text", [], [1], "", "", ""'), 3,
     "et tekstsvar-spørsmål har [] der alternativene står",
     'Et tekstsvar ("text") har [] der andre spørsmål har alternativene.'),
    (q('"Q", [], "text", [], [1, 2], "", "", ""'), 3,
     "et tekstsvar-spørsmål har nøyaktig ett poengtall",
     'Et tekstsvar ("text") har nøyaktig ett poengtall, som [5].'),
    (q('"Q\r", [], "text", [], [1], "", "", ""'), 3, "en tekst har et vognretur-tegn uten \\r",
     "En tekst har et usynlig vognretur-tegn. Slett det, eller skriv \\r der."),
    (HEADER + SINGLE + b"\n" + SINGLE + b" \n", 4, "noe står etter «));»",
     "Det står noe etter «));» på slutten av linjen: ett spørsmål står på én linje, og ingenting "
     "etter det."),
]


def message(shown_name, line, plain, base="config.js") -> bytes:
    """The message at a terminal about a config.js that does not read back."""
    return (f"Quizen i {shown_name} kan ikke åpnes. Det er feil på linje {line}:\n{plain}\n"
            f"Slik retter du det: åpne {base} i et tekstprogram og gå til linje {line}. Eller "
            "start quizkonfig med quizens svar.txt: quizkonfig svar.txt\n").encode()


@case("not-a-quiz/each-fault-of-config-js-in-plain-words", linux_only=True)
def plain_words(ctx):
    """Each fault that the reader names: at a terminal the message (file, line, plain words,
    what to do) and no error line; without a console the error line as ever. Status 1 and
    nothing written either way."""
    for data, line, error, plain in FAULTS:
        with Folder() as folder:
            folder.write("config.js", data)
            before = folder.snapshot()
            term = Terminal(ctx, folder.path, ["config.js"])
            got = term.end()
            expect(compare(got, message("config.js", line, plain), 1, None, before, {}, folder),
                   f"at a terminal: {data[-120:]!r}")
            got = run_args(ctx, folder.path, ["config.js"])
            # The error line shows one byte of what it found: "\xc3" in the table stands for
            # that lone byte, the first half of "ø".
            want = b"config.js linje %d: " % line + error.encode().replace("\xc3".encode(), b"\xc3")
            if got.stderr[20:] != want + b"\n" or got.stdout or got.status != 1:
                raise Failure(f"without a console: {data[-120:]!r}\nstatus {got.status}, "
                              f"stdout {got.stdout[:200]!r}\nstderr {got.stderr!r}\nwant {want!r}")
            expect(compare(Result(b"", b"", 0), folder=folder, before=before), "folder")


@case("not-a-quiz/config-js-from-another-folder", linux_only=True)
def from_elsewhere(ctx):
    """A config.js given by its path (as a dropped file is): the message names it by that path,
    and its name alone where it is to be opened; the plain start's offer there shows the same
    message before the banner. --svar at a terminal keeps its error line."""
    data, line, error, plain = FAULTS[14]
    with Folder() as folder, Folder() as elsewhere:
        os.mkdir(folder.join("quiz"))
        path = folder.join("quiz/config.js")
        with open(path, "wb") as f:
            f.write(data)
        term = Terminal(ctx, elsewhere.path, [path])
        expect(compare(term.end(), message(path, line, plain), 1, None, {}, {}, elsewhere))
        term = Terminal(ctx, folder.join("quiz"))
        term.type(b"n\n")
        got = term.end()
        want = message("config.js", line, plain) + ref.run(b"n\n").stdout
        expect(compare(got, want, 0, None), "the plain start's offer:")
        term = Terminal(ctx, folder.join("quiz"), ["--svar", "config.js"])
        expect(compare(term.end(), b"", 1, f"config.js linje {line}: {error}"), "--svar:")


PNG = b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00"
WITH_NUL = b"j\x00\r\nTittel\r\n"


@case("not-a-quiz/a-picture-or-nul-bytes-dropped", linux_only=True)
def no_text(ctx):
    """A PNG picture and a file with a NUL byte in its first line, given at a terminal: one line
    that says so and which files the program takes, nothing written, status 1. Without a
    console both are read as answers, as ever."""
    for name, data, kind in (("oslo.png", PNG, "et PNG-bilde"),
                             ("data.bin", WITH_NUL, "en fil som ikke er tekst")):
        with Folder() as folder:
            folder.write(name, data)
            before = folder.snapshot()
            term = Terminal(ctx, folder.path, [name])
            line = (f"{name} er ikke en quiz eller en svarfil, men {kind}. Quizkonfig åpner "
                    "quizens config.js og svarfilene svar.txt og svar-uferdig-….txt.\n")
            expect(compare(term.end(), line.encode(), 1, None, before, {}, folder), name)
            got = run_args(ctx, folder.path, [name])
            exp = ref.run(data)
            expect(compare(got, exp.stdout, 0, None, before, exp.files or {}, folder),
                   f"{name} without a console:")

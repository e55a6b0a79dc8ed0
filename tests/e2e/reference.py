"""A reference model of quizkonfig, written apart from the C++ code.

Given the bytes on standard input, `run` returns what the program should print on standard
output, its exit status, the text of its error line (without the time stamp) and the contents
of both files, or None for the files when the run must leave them untouched.
"""

import re
from dataclasses import dataclass, field

LINE_LIMIT = 64 * 1024  # the longest line, counted with its line feed
INT64_MAX = 2**63 - 1
INT64_MIN = -(2**63)
UINT64_MAX = 2**64 - 1

ENDED_EARLY = "Inndata tok slutt før quizen var ferdig. Ingenting er lagret."
LINE_TOO_LONG = "En linje i inndata er for lang. Ingenting er lagret."

PROMPT_CONTINUE = "Fortsette? (j/n): ".encode()
PROMPT_TITLE = "Hva skal quizen hete?: ".encode()
PROMPT_KIND = ("Hvilken type spørsmål er dette? (s: single choice / m: multiple choice "
               "/ t: text): ").encode()
PROMPT_MORE = "Lage mer spørsmål? (j/n): ".encode()
PROMPT_QUESTION = "Skriv inn spørsmålet: ".encode()
PROMPT_RIGHT_COMMENT = "Kommentar ved riktig svar: ".encode()
PROMPT_WRONG_COMMENT = "Kommentar ved feil svar: ".encode()
PROMPT_PICTURE = "Hvis du vil ha et bilde på dette spørsmålet, skriv inn filnavnet: ".encode()
PROMPT_PER_LINE = "Angi antall svaralternativer per linje: ".encode()
PROMPT_TEXT_POINTS = "Hvor mange poeng gir rett svar?: ".encode()
FAREWELL = "Spørsmålene er lagret. Ha det bra.\nTrykk ENTER for å avslutte\n".encode()

OPENING = ("\nQUIZ Konfigurator\n\n"
           "Advarsel! Denne konfiguratoren vil slette config-fila som evnt ligger\n"
           "i denne mappen, og dermed alle tidligere lagde spørsmål\n\n").encode()


class Stop(Exception):
    """The input stopped before the dialogue was finished."""


REPLACEMENT = "\ufffd".encode()


def utf16_to_utf8(data: bytes, byteorder: str) -> bytes:
    """UTF-16 bytes after their byte-order mark, as UTF-8: a surrogate without its partner and an
    odd last byte each become U+FFFD."""
    units = [int.from_bytes(data[i:i + 2], byteorder) for i in range(0, len(data) - 1, 2)]
    out = bytearray()
    i = 0
    while i < len(units):
        unit = units[i]
        if 0xD800 <= unit <= 0xDBFF and i + 1 < len(units) and 0xDC00 <= units[i + 1] <= 0xDFFF:
            code = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00)
            out += chr(code).encode()
            i += 2
            continue
        out += REPLACEMENT if 0xD800 <= unit <= 0xDFFF else chr(unit).encode()
        i += 1
    if len(data) % 2:
        out += REPLACEMENT
    return bytes(out)


def answers(data: bytes) -> bytes:
    """The bytes that the dialogue reads from standard input `data`: a UTF-8 byte-order mark is
    dropped, UTF-16 with its mark is read as UTF-8, anything else is taken as it is."""
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:]
    if data.startswith(b"\xff\xfe"):
        return utf16_to_utf8(data[2:], "little")
    if data.startswith(b"\xfe\xff"):
        return utf16_to_utf8(data[2:], "big")
    return data


class LineSource:
    """Cuts lines out of the input bytes as the program's line reader must."""

    def __init__(self, data: bytes):
        self.data = answers(data)
        self.pos = 0
        self.stopped = None  # None, "ended" or "too long"

    def read(self):
        """The next line, or None once the input has ended or a line is too long."""
        if self.stopped:
            return None
        rest = self.data[self.pos:]
        feed = rest.find(b"\n")
        if feed != -1 and feed + 1 <= LINE_LIMIT:
            line = rest[:feed]
            self.pos += feed + 1
        elif len(rest) >= LINE_LIMIT:
            self.stopped = "too long"
            return None
        elif not rest:
            self.stopped = "ended"
            return None
        else:
            line = rest
            self.pos = len(self.data)
        if line.endswith(b"\r"):
            line = line[:-1]
        return line


def parse_number(line: bytes) -> int:
    body = line[1:] if line[:1] in (b"+", b"-") else line
    negative = line[:1] == b"-"
    digits = b""
    for byte in body:
        if not 0x30 <= byte <= 0x39:
            break
        digits += bytes([byte])
    if digits and int(digits) > UINT64_MAX:
        return INT64_MIN if negative else INT64_MAX  # out of range, whatever follows
    if not digits or len(digits) != len(body):
        return 0
    value = -int(digits) if negative else int(digits)
    return max(INT64_MIN, min(INT64_MAX, value))


def wrap64(value: int) -> int:
    return (value + 2**63) % 2**64 - 2**63


@dataclass
class Record:
    qType: bytes
    theQ: bytes = b""
    alts: list = field(default_factory=list)
    answers: list = field(default_factory=list)
    points: list = field(default_factory=list)
    rKomm: bytes = b""
    fKomm: bytes = b""
    pic: bytes = b""
    apl: int = 0
    thresh: list = field(default_factory=list)
    mKomm: list = field(default_factory=list)


NUMBER = re.compile(rb"[+-]?[0-9]+")


class Dialogue:
    def __init__(self, data: bytes, console=False, pictures=(), from_file=0):
        self.src = LineSource(data)
        self.out = bytearray()
        self.waits = []  # how much output stands before each read
        # A person types at a console: an answer read otherwise than it may have been meant is
        # told at once. `pictures`: the files in the folder that a picture's name may name.
        # The first `from_file` reads come from an answer file, which is not told of.
        self.console = console
        self.pictures = set(pictures)
        self.from_file = from_file
        # The reads whose line a person's slip made, asked again and not logged.
        self.unlogged = []

    def typed(self) -> bool:
        """Whether the last line read was typed by a person at a console."""
        return self.console and len(self.waits) > self.from_file

    def slip(self):
        """The last line read is a slip typed at a console: asked again, and not logged."""
        self.unlogged.append(len(self.waits) - 1)

    def no_number(self, line: bytes, example: str):
        """What a person is told who types `line`, no number, at a number prompt."""
        self.slip()
        told = "«".encode() + line + "» er ikke et tall. ".encode() if line else b""
        self.put(b"\n" + told + f"Skriv et helt tall med sifre, for eksempel {example}.\n\n"
                 .encode())

    # Output forms
    def put(self, text: bytes):
        self.out += text

    def say(self, text: bytes):
        self.out += text + b"\n"

    def blank(self):
        self.out += b"\n"

    # Reading forms
    def read(self):
        self.waits.append(len(self.out))
        return self.src.read()

    def line(self) -> bytes:
        line = self.read()
        if line is None:
            raise Stop()
        return line

    def number(self, prompt: bytes, example: str) -> int:
        while True:
            self.put(prompt)
            line = self.line()
            if not (self.typed() and not NUMBER.fullmatch(line)):
                return parse_number(line)
            self.no_number(line, example)

    def dot_list(self) -> list:
        items = []
        while (line := self.line()) != b".":
            items.append(line)
        return items

    # Question entry
    def question_and_list(self, rec: Record, intro: str):
        self.blank()
        self.put(PROMPT_QUESTION)
        rec.theQ = self.line()
        self.blank()
        self.say(intro.encode())
        self.say("Skriv ett enkelt punkum på en linje når du er ferdig.".encode())
        rec.alts = self.dot_list()

    def mark(self, rec: Record):
        self.blank()
        self.say("Velg hvilke alternativer som er riktige og hvilke som er feil.".encode())
        self.say(b"Skriv r for riktig og f for feil:")
        for alt in rec.alts:
            while True:
                self.put(alt + b": ")
                answer = self.line()
                if answer in (b"r", b"f"):
                    rec.answers.append(answer == b"r")
                    break
                self.blank()
                self.say(b"Vennligst svar med r eller f")
                self.blank()

    def comments(self, rec: Record):
        self.blank()
        self.put(PROMPT_RIGHT_COMMENT)
        rec.rKomm = self.line()
        self.blank()
        self.put(PROMPT_WRONG_COMMENT)
        rec.fKomm = self.line()

    def picture(self, rec: Record):
        self.blank()
        self.put(PROMPT_PICTURE)
        rec.pic = self.line()
        if self.typed() and rec.pic and rec.pic not in self.pictures:
            self.put("Det finnes ingen fil som heter «".encode() + rec.pic
                     + "» i denne mappen ennå.\n".encode())

    def per_line(self, rec: Record):
        self.blank()
        rec.apl = self.number(PROMPT_PER_LINE, "2")

    def single(self, rec: Record):
        self.question_and_list(rec, "Skriv inn alle svaralternativene til spørsmålet. "
                                    "Ett alternativ per linje.")
        self.mark(rec)
        self.blank()
        self.say("Angi hvor mange poeng hvert riktige alternativ er:".encode())
        for alt, right in zip(rec.alts, rec.answers):
            if right:
                rec.points.append(self.number(alt + b": ", "5"))
            else:
                rec.points.append(0)
        self.comments(rec)
        self.picture(rec)
        self.per_line(rec)

    def multiple(self, rec: Record):
        self.question_and_list(rec, "Skriv inn alle svaralternativene til spørsmålet. "
                                    "Ett alternativ per linje.")
        self.mark(rec)
        self.blank()
        self.say("Angi hvor mange poeng hvert alternativ gir.".encode())
        self.say("Svaralternativer som er feil bør ha negative poeng, slik at det straffer "
                 "seg å velge feil svar.".encode())
        for alt, right in zip(rec.alts, rec.answers):
            rec.points.append(self.number(alt + (b" (riktig): " if right else b" (feil): "),
                                          "2 eller -1"))
        self.blank()
        self.say("Angi grenseverdier. En verdi per linje. Avslutt med .".encode())
        self.say("Ikke ta med 0, den er med uansett.".encode())
        rec.thresh = [0]
        while (line := self.line()) != b".":
            if self.typed() and not NUMBER.fullmatch(line):
                self.no_number(line, "10, eller . når du er ferdig")
                continue
            rec.thresh.append(parse_number(line))
        self.blank()
        self.say("Angi kommentarer for hvert poengnivå:".encode())
        from_point = 0
        for value in rec.thresh[1:]:
            self.put(b"Poengscore %d-%d: " % (from_point, wrap64(value - 1)))
            rec.mKomm.append(self.line())
            from_point = value
        self.put(b"Poengscore %d: " % from_point)
        rec.mKomm.append(self.line())
        self.picture(rec)
        self.per_line(rec)

    def text(self, rec: Record):
        self.question_and_list(rec, "Skriv inn alle svaralternativene som skal gi rett svar. "
                                    "Ett alternativ per linje.")
        self.blank()
        rec.points.append(self.number(PROMPT_TEXT_POINTS, "5"))
        self.comments(rec)
        self.picture(rec)

    # The interview
    def interview(self):
        """Returns (title, records), or None when the author declines."""
        self.put(OPENING)
        self.put(PROMPT_CONTINUE)
        if self.read() != b"j":
            return None
        self.blank()
        self.put(PROMPT_TITLE)
        title = self.line()
        records = []
        counter = 1
        while True:
            self.blank()
            self.say("Spørsmål %d:".encode() % counter)
            self.say(b"-" * 24)
            while True:
                self.put(PROMPT_KIND)
                rec = Record(self.line())
                if rec.qType in (b"s", b"m", b"t") or not self.typed():
                    break
                self.slip()
                self.put("\nVennligst svar med s, m eller t\n\n".encode())
            {b"s": self.single, b"m": self.multiple, b"t": self.text}.get(
                rec.qType, lambda _: None)(rec)
            records.append(rec)
            self.put(b"\n\n\n")
            while True:
                self.put(PROMPT_MORE)
                answer = self.line()
                if answer in (b"j", b"n"):
                    break
                self.put("\nVennligst svar med j eller n\n\n".encode())
            if answer == b"n":
                return title, records
            counter += 1


def js_text(text: bytes) -> bytes:
    escapes = {0x5C: b"\\\\", 0x22: b'\\"', 0x0A: b"\\n", 0x0D: b"\\r"}
    return b'"' + b"".join(escapes.get(b, bytes([b])) for b in text) + b'"'


def js_list(items, render) -> bytes:
    return b"[" + b", ".join(render(item) for item in items) + b"]"


def js_texts(items) -> bytes:
    return js_list(items, js_text)


def js_ints(items) -> bytes:
    return js_list(items, lambda n: str(n).encode())


def js_flags(items) -> bytes:
    return js_list(items, lambda f: b"true" if f else b"false")


def render_question(rec: Record):
    start = b"theQuestions.push(new Question(" + js_text(rec.theQ) + b", "
    if rec.qType == b"s":
        return (start + js_texts(rec.alts) + b', "single", ' + js_flags(rec.answers) + b", "
                + js_ints(rec.points) + b", " + js_text(rec.rKomm) + b", " + js_text(rec.fKomm)
                + b", " + js_text(rec.pic) + b", " + str(rec.apl).encode() + b"));")
    if rec.qType == b"m":
        return (start + js_texts(rec.alts) + b', "multiple", ' + js_flags(rec.answers) + b", "
                + js_ints(rec.points) + b', "", "", ' + js_text(rec.pic) + b", "
                + str(rec.apl).encode() + b", " + js_ints(rec.thresh) + b", "
                + js_texts(rec.mKomm) + b"));")
    if rec.qType == b"t":
        return (start + b'[], "text", ' + js_texts(rec.alts) + b", " + js_ints(rec.points[:1])
                + b", " + js_text(rec.rKomm) + b", " + js_text(rec.fKomm) + b", "
                + js_text(rec.pic) + b"));")
    return None


def render_config(title: bytes, records) -> bytes:
    lines = [b"let myTitle = " + js_text(title) + b";", b"let theQuestions = [];"]
    lines += [line for rec in records if (line := render_question(rec)) is not None]
    return b"".join(line + b"\n" for line in lines)


def render_picture_list(records) -> bytes:
    return b"".join(rec.pic + b"\n" for rec in records)


def shortened(text: bytes, columns: int) -> bytes:
    """`text` in at most `columns` characters (a byte that continues a UTF-8 sequence counts for
    none), "…" last when it was cut; control characters shown as blanks."""
    starts = [i for i, b in enumerate(text) if b & 0xC0 != 0x80]
    if len(starts) > columns:
        text = text[:starts[columns - 1]] + "…".encode()
    return bytes(0x20 if b < 0x20 or b == 0x7F else b for b in text)


def snags(records, pictures=()) -> list:
    """What a student would trip on in the quiz, one line per thing, in the quiz's order;
    `pictures` are the names of the files in its folder."""
    found = []
    quoted = lambda text, columns: "«".encode() + shortened(text, columns) + "»".encode()
    for number, rec in enumerate(records, 1):
        name = "Spørsmål %d".encode() % number
        if rec.theQ.strip(b" \t"):
            name += b" " + quoted(rec.theQ, 30)
        said = lambda *parts: found.append(
            name + b": " + b"".join(p.encode() if isinstance(p, str) else p for p in parts))
        if rec.qType not in (b"s", b"m", b"t"):
            said(*(("typen ", quoted(rec.qType, 20), " er ukjent") if rec.qType
                   else ("har ingen type (s, m eller t)",)),
                 ": quiz-siden viser ikke spørsmålet, men bildeliste.txt har en linje for det")
            continue
        if not rec.theQ.strip(b" \t"):
            said("har ingen spørsmålstekst")
        if rec.qType == b"t":
            if not rec.alts:
                said("har ingen svar som godtas som riktige")
        elif not rec.alts:
            said("har ingen svaralternativer")
        else:
            right = [p for p, r in zip(rec.points, rec.answers) if r]
            if rec.qType == b"s" and not right:
                said("ingen av alternativene er merket riktig")
            elif rec.qType == b"s" and max(right) <= 0:
                said("det riktige alternativet gir ingen poeng" if len(right) == 1
                     else "de riktige alternativene gir ingen poeng")
            seen, twice = set(), []
            for alt in rec.alts:
                if alt in seen and alt not in twice:
                    twice.append(alt)
                seen.add(alt)
            for alt in twice:
                said("alternativet ", quoted(alt, 40), " står flere ganger")
        if rec.qType == b"m":
            for i, (before, after) in enumerate(zip(rec.thresh, rec.thresh[1:])):
                if after <= before:
                    said("grenseverdiene må være større enn 0 (0 er med uansett), men den første "
                         f"er {after}" if i == 0 else
                         f"grenseverdiene må stige, men {after} kommer etter {before}")
                    break
            best = min(sum(p for p in rec.points if p > 0), INT64_MAX)
            beyond = [t for t in rec.thresh if t > best]
            if beyond:
                said(f"grenseverdien {beyond[0]} kan ikke nås: den beste poengsummen er {best}")
        if rec.pic and rec.pic not in pictures:
            said("bildet ", quoted(rec.pic, 40), " finnes ikke i mappen")
    return found


def snags_before_save(records, pictures=()) -> bytes:
    """What a person at a console is shown just before the save: the quiz's snags, if any."""
    lines = snags(records, pictures)
    if not lines:
        return b""
    return ("\nDette bør rettes før quizen brukes:\n".encode()
            + b"".join(b"  " + line + b"\n" for line in lines)
            + "Quizen lagres likevel; åpne den igjen i programmet for å rette det.\n\n".encode())


def answer_line(line: bytes) -> bytes:
    """One line of an answer file: CR LF, but LF alone where CR LF would not fit the reader's
    line limit (a line of 65,535 bytes)."""
    return line + (b"\r\n" if len(line) + 2 <= 65536 else b"\n")


def answers_of(title: bytes, records) -> bytes:
    """The answer lines that make exactly this quiz: what svar.txt holds once it is saved."""
    lines = [b"j", title]
    for i, rec in enumerate(records or [Record(b"")]):
        if i:
            lines.append(b"j")
        lines.append(rec.qType)
        if rec.qType in (b"s", b"m", b"t"):
            lines += [rec.theQ, *rec.alts, b"."]
        if rec.qType == b"s":
            lines += [b"r" if right else b"f" for right in rec.answers]
            lines += [str(p).encode() for p, right in zip(rec.points, rec.answers) if right]
            lines += [rec.rKomm, rec.fKomm, rec.pic, str(rec.apl).encode()]
        elif rec.qType == b"m":
            lines += [b"r" if right else b"f" for right in rec.answers]
            lines += [str(p).encode() for p in rec.points]
            lines += [str(t).encode() for t in rec.thresh[1:]] + [b"."]
            lines += [*rec.mKomm, rec.pic, str(rec.apl).encode()]
        elif rec.qType == b"t":
            lines += [str(rec.points[0]).encode(), rec.rKomm, rec.fKomm, rec.pic]
    lines.append(b"n")
    return b"".join(answer_line(line) for line in lines)


@dataclass
class Expected:
    stdout: bytes
    status: int
    error: str = None       # the error line without its time stamp and line feed
    files: dict = None      # {"config.js": bytes, "bildeliste.txt": bytes}, None: untouched
    waits: list = None      # the length of the output that stands before each read
    answers: bytes = None   # a finished quiz's own answers (answers_of)
    unlogged: list = field(default_factory=list)  # the reads of slips asked again


def run(data: bytes, console=False, pictures=(), from_file=0) -> Expected:
    """`console`: typed by a person at a console (see Dialogue), whose log and its lines
    console_log adds."""
    dialogue = Dialogue(data, console, pictures, from_file)
    try:
        finished = dialogue.interview()
    except Stop:
        dialogue.blank()
        reason = LINE_TOO_LONG if dialogue.src.stopped == "too long" else ENDED_EARLY
        return Expected(bytes(dialogue.out), 1, reason, None, dialogue.waits,
                        unlogged=dialogue.unlogged)
    if finished is None:
        return Expected(bytes(dialogue.out), 0, None, None, dialogue.waits)
    title, records = finished
    if console:
        dialogue.put(snags_before_save(records, dialogue.pictures))
    dialogue.put(FAREWELL)
    dialogue.read()  # Enter, or whatever comes
    files = {"config.js": render_config(title, records),
             "bildeliste.txt": render_picture_list(records)}
    return Expected(bytes(dialogue.out), 0, None, files, dialogue.waits,
                    answers_of(title, records), dialogue.unlogged)

"""What a run at a console adds to the redirected one: the answer log, and the lines that name it.

A person at a console has every line that the dialogue reads, from the "j" that begins the quiz
to its last "n" (but the slips that only a console asks again for), kept in svar-uferdig-YYYY-MM-DD-HHMM.txt, each line ended by CR LF; once the quiz
is saved, svar.txt holds the answers that make the saved quiz, and the log is gone."""

import os
import re

import reference as ref

UNFINISHED = re.compile(r"svar-uferdig-\d{4}-\d\d-\d\d-\d{4}(-\d+)?\.txt")
SAVED = "Svarene er lagret i svar.txt.\n".encode()


def so_far(name) -> bytes:
    """The line after a run that ended unsaved."""
    return f"Svarene så langt ligger i {name}.\n".encode()


def stayed(name, reason) -> bytes:
    """The line after a saved quiz whose answers could not be written to svar.txt."""
    return f"Svarene ligger i {name}: svar.txt kunne ikke skrives ({reason}).\n".encode()


def not_kept(reason) -> bytes:
    """The line after the first "j" when no log can be kept."""
    return f"Svarene blir ikke tatt vare på i en fil underveis ({reason}).\n".encode()


def started(name) -> str:
    """When the run that wrote an unfinished log began, as the offer says it."""
    stamp = name[len("svar-uferdig-"):][:15]  # YYYY-MM-DD-HHMM
    return f"{stamp[8:10]}.{stamp[5:7]}.{stamp[0:4]} kl. {stamp[11:13]}.{stamp[13:15]}"


NEW_QUIZ = "n gir en ny quiz"
TO_CONFIG = "n går videre til quizen i config.js"


def offered(name, title: bytes, questions: int, after_no=NEW_QUIZ) -> bytes:
    """The question before the banner that offers the one unfinished log to go on with;
    `after_no` says what n leads to (the offer of config.js when it reads back)."""
    when = started(name)
    return ("Svarene fra en quiz som ikke ble ferdig («".encode() + title
            + f"», {questions} spørsmål, startet {when}) ligger i {name}. "
              f"Fortsette der du slapp? (j/n/slett; {after_no}): ".encode())


def listed_prompt(after_no=NEW_QUIZ) -> str:
    """The question under the list of several unfinished logs."""
    return ("Skriv nummeret på den du vil fortsette med, eller slett og nummeret for å slette "
            f"den ({after_no}): ")


def folder_line(path) -> bytes:
    """The line before the farewell at a console that says where the files went."""
    return f"Filene er lagret i mappen {os.path.realpath(path)}.\n".encode()


# A save at a console in a folder without the quiz's page (a .html or .htm file) says where it
# belongs, and offers no browser.
NO_PAGE = ("Det ligger ingen quiz-side (.html) i denne mappen: quiz-siden hører hjemme her, "
           "sammen med config.js.\n").encode()


def page_line(path) -> bytes:
    """What a save at a console says of the quiz's page, in a folder that has none. (A folder with
    a page gets the offer to see it in the browser, which a case must answer itself.)"""
    if any(name.lower().endswith((".html", ".htm")) for name in os.listdir(path)):
        raise AssertionError(f"a page in {path}: the case answers the browser's offer itself")
    return NO_PAGE


def before_farewell(path) -> bytes:
    """What a save at a console says after the save and before the farewell: of the quiz's page,
    and where the files went."""
    return page_line(path) + folder_line(path)


def saved(path) -> bytes:
    """What a saved run at a console says before the farewell."""
    return SAVED + before_farewell(path)


# The config.js that the tests leave as the previous quiz: not one that the program made.
OLD_CONFIG = b"let myTitle = \"old\";\n// the previous quiz\n"
OLD_CONFIG_LINE = ("Quizen i config.js kan ikke åpnes. Det er feil på linje 2:\n"
                   "Linje 2 skal være nøyaktig «let theQuestions = [];».\n"
                   "Slik retter du det: åpne config.js i et tekstprogram og gå til linje 2. "
                   "Eller start quizkonfig med quizens svar.txt: quizkonfig svar.txt\n").encode()


def before_banner(path) -> bytes:
    """What a plain start at a console shows before the banner in the folder, as it stands:
    the line that a config.js which does not read back gets. (A folder with an unfinished log or
    a config.js that reads back gets an offer, which a case must answer itself.)"""
    config = os.path.join(path, "config.js")
    if not os.path.isfile(config):
        return b""
    with open(config, "rb") as f:
        data = f.read()
    if data == OLD_CONFIG:
        return OLD_CONFIG_LINE
    raise AssertionError(f"no expected screen for this config.js: {data[:80]!r}")


def config_offered(title: bytes, questions: int) -> bytes:
    """The question before the banner that offers the config.js in the folder for changing."""
    return ("I denne mappen ligger quizen «".encode() + title
            + f"» ({questions} spørsmål). Vil du endre den? (j/n; n gir en ny quiz): ".encode())


def log_of(lines) -> bytes:
    return b"".join(line + b"\r\n" for line in lines)


def unfinished_in(path):
    """The unfinished logs in the folder."""
    return sorted(name for name in os.listdir(path) if UNFINISHED.fullmatch(name))


def at_console(exp: ref.Expected, answers, path):
    """The screen and the files of a run typed at a console, where `exp` is the redirected run
    and `answers` the lines typed, one per read (the last one is that of the last read, which got
    the end of the input or the Enter after the farewell). Returns (stdout, files written)."""
    if not answers or answers[0] != b"j":
        return exp.stdout, exp.files
    logged = log_of([a for i, a in enumerate(answers[:len(exp.waits) - 1])
                     if i not in exp.unlogged])
    if exp.files is not None:
        assert exp.stdout.endswith(ref.FAREWELL)
        return (exp.stdout[:-len(ref.FAREWELL)] + saved(path) + ref.FAREWELL,
                {**exp.files, "svar.txt": exp.answers})
    names = unfinished_in(path)
    name = names[0] if len(names) == 1 else "svar-uferdig-(one file expected).txt"
    return exp.stdout + so_far(name), {name: logged}

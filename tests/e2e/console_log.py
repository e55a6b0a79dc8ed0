"""What a run at a console adds to the redirected one: the answer log, and the lines that name it.

A person at a console has every line that the dialogue reads, from the "j" that begins the quiz
to its last "n", kept in svar-uferdig-YYYY-MM-DD-HHMM.txt, each line ended by CR LF; once the quiz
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


def announced(name) -> bytes:
    """The lines before the banner that name the newest unfinished log."""
    return (f"Svarene fra en quiz som ikke ble ferdig, ligger i {name}.\n"
            f"Fortsett der du slapp med: quizkonfig {name}\n").encode()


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
    logged = log_of(answers[:len(exp.waits) - 1])
    if exp.files is not None:
        assert exp.stdout.endswith(ref.FAREWELL)
        return (exp.stdout[:-len(ref.FAREWELL)] + SAVED + ref.FAREWELL,
                {**exp.files, "svar.txt": exp.answers})
    names = unfinished_in(path)
    name = names[0] if len(names) == 1 else "svar-uferdig-(one file expected).txt"
    return exp.stdout + so_far(name), {name: logged}

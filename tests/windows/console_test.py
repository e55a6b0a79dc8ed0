#!/usr/bin/env python3
"""Console tests of quizkonfig.exe under Wine, typed by hand into a real terminal (tmux).

Usage: console_test.py --program quizkonfig.exe --runner /usr/lib/wine/wine64

Each session starts the program in a fresh folder inside a tmux window, waits for every prompt
to appear on the screen before it types the answer, and then looks at the screen, the exit
status and the files. Run with WINEPREFIX set to a prepared Wine prefix.

Started by Wine straight in the tmux window, the program has the console to itself, as after a
double-click on Windows (the window is its own); started through `cmd /c`, it shares the console
with cmd, as in a command prompt.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True

# The first start of Wine in a prefix can be slow; every later step is quick.
FIRST_SCREEN_TIMEOUT = 60.0
STEP_TIMEOUT = 15.0

# How long a program that waits must be seen waiting before it counts as waiting.
STILL_WAITING = 1.0

SOCKET = f"quizkonfig-console-test-{os.getpid()}"

WAIT_PROMPT = "Trykk ENTER for å avslutte"
KIND_PROMPT = ("Hvilken type spørsmål er dette? (s: single choice / m: multiple choice / "
               "t: text):")
ABANDONED = " Inndata tok slutt før quizen var ferdig. Ingenting er lagret."

# The previous quiz: not one that the program made, so that a plain start offers nothing before
# the banner but one line that says why.
OLD_CONFIG = b"let myTitle = \"gammel\";\n// forrige quiz\n"
OLD_PICTURES = b"gammel.png\n"

# The answer log of a run typed at the console: svar.txt once the quiz is saved, otherwise the
# unfinished log, whose name holds the time of the start and is shown as UNFINISHED in a folder.
UNFINISHED = "svar-uferdig-*.txt"
UNFINISHED_NAME = re.compile(r"svar-uferdig-\d{4}-\d\d-\d\d-\d{4}(-\d+)?\.txt")
# The log of a saved quiz whose svar.txt could not be written.
SAVED_LOG = "svar-lagret-*.txt"
SAVED_LOG_NAME = re.compile(r"svar-lagret-\d{4}-\d\d-\d\d-\d{4}(-\d+)?\.txt")
SAVED_ANSWERS = "Svarene er lagret i svar.txt."
# The line before the farewell that names the folder of the files, whose path is left out of
# the comparison.
FOLDER_LINE = "Filene er lagret i mappen …"
# The line after a save at the console in a folder without the quiz's page (a .html file).
NO_PAGE = ("Det ligger ingen quiz-side (.html) i denne mappen: quiz-siden hører hjemme her, "
           "sammen med config.js.")


# The shortest whole question typed at the console (where a kind answer other than s, m or t is
# asked again): a text answer that accepts no answer.
QUICK = [(KIND_PROMPT, "t"), ("Skriv inn spørsmålet:", "?"),
         ("Skriv ett enkelt punkum på en linje når du er ferdig.", "."),
         ("Hvor mange poeng gir rett svar?:", "1"), ("Kommentar ved riktig svar:", ""),
         ("Kommentar ved feil svar:", ""),
         ("Hvis du vil ha et bilde på dette spørsmålet, skriv inn filnavnet:", "")]
QUICK_ANSWERS = [answer for _, answer in QUICK]


def quick_quiz(title):
    """config.js of a quiz that holds the QUICK question."""
    return (f"let myTitle = \"{title}\";\nlet theQuestions = [];\n"
            "theQuestions.push(new Question(\"?\", [], \"text\", [], [1], \"\", \"\", \"\"));\n"
            ).encode("utf-8")


def log_of(*lines):
    """The bytes of an answer log that holds `lines`: UTF-8, each ended by CR LF."""
    return b"".join(line.encode("utf-8") + b"\r\n" for line in lines)


class Failure(Exception):
    pass


def tmux(*args, check=True):
    result = subprocess.run(["tmux", "-u", "-L", SOCKET, *args], capture_output=True,
                            timeout=30)
    if check and result.returncode != 0:
        raise Failure(f"tmux {' '.join(args)}: {result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8", errors="replace")


def screen(window):
    return tmux("capture-pane", "-p", "-t", window)


def last_line(text):
    lines = [line.rstrip() for line in text.splitlines() if line.strip()]
    return lines[-1] if lines else ""


def wait_for(window, wanted, timeout):
    """Waits until the last line on the screen is `wanted` (trailing blanks aside)."""
    deadline = time.monotonic() + timeout
    while True:
        shown = screen(window)
        if last_line(shown) == wanted.rstrip():
            return shown
        if time.monotonic() > deadline:
            raise Failure(f"waited {timeout:.0f} s for {wanted!r}; the screen shows:\n{shown}")
        time.sleep(0.1)


def wait_for_file(path, ending, timeout):
    """Waits until the file at `path` ends with the bytes `ending`."""
    deadline = time.monotonic() + timeout
    while True:
        content = open(path, "rb").read() if os.path.exists(path) else b""
        if content.endswith(ending):
            return content
        if time.monotonic() > deadline:
            raise Failure(f"waited {timeout:.0f} s for {path} to end with {ending!r}; it holds "
                          f"{content[-300:]!r}")
        time.sleep(0.1)


def start(program, runner, folder, name, launch=None):
    # The terminal must not take Ctrl+Z for itself, and Wine draws the console in the locale's
    # encoding, so it gets UTF-8. Ctrl+C reaches Wine as SIGINT, which the shell around it must
    # outlive. The window stays open after the program ends, so that the last screen and the
    # exit status can be read.
    command = (f"trap : INT; stty susp undef; "
               f"LC_ALL=C.UTF-8 WINEDEBUG=-all {(launch or directly)(shlex.quote(runner), program)}; "
               f"echo \"[exit $?]\"; exec sleep 3600")
    tmux("new-session", "-d", "-s", name, "-x", "200", "-y", "64", "-c", folder,
         "sh", "-c", command)
    wait_for_console(name)
    return name


def wait_for_console(window):
    """Waits until Wine has taken the terminal for the program's console (raw input, no echo).

    Wine does that while the program is already running, and a prompt written to a file can be
    there first: keys typed before are cooked by the terminal (Enter arrives as a line feed,
    which is no Enter to the console) and the program would wait for a line forever."""
    tty = tmux("display-message", "-p", "-t", window, "#{pane_tty}").strip()
    deadline = time.monotonic() + FIRST_SCREEN_TIMEOUT
    while True:
        modes = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True,
                               text=True).stdout.split()
        if "-icanon" in modes:
            return
        if time.monotonic() > deadline:
            raise Failure(f"Wine did not take the terminal {tty}: {' '.join(modes)}")
        time.sleep(0.05)


def type_line(window, text):
    if text:
        tmux("send-keys", "-t", window, "-l", text)
    tmux("send-keys", "-t", window, "Enter")


def ctrl_z(window):
    tmux("send-keys", "-t", window, "C-z")


def ctrl_c(window):
    tmux("send-keys", "-t", window, "C-c")


def title(window):
    return tmux("display-message", "-p", "-t", window, "#{pane_title}").strip()


def answer_all(window, steps, first_timeout=FIRST_SCREEN_TIMEOUT):
    """Types each answer once its prompt is the last line on the screen."""
    for i, (prompt, answer) in enumerate(steps):
        wait_for(window, prompt, first_timeout if i == 0 else STEP_TIMEOUT)
        type_line(window, answer)


def waits_for_enter(window, timeout=STEP_TIMEOUT):
    """Checks that the program shows its own prompt after the message and is still waiting for
    Enter a while later; returns the screen."""
    shown = wait_for(window, WAIT_PROMPT, timeout)
    time.sleep(STILL_WAITING)
    shown = screen(window)
    if last_line(shown) != WAIT_PROMPT or "[exit " in shown:
        raise Failure(f"the program did not wait for Enter:\n{shown}")
    return shown


def check_message(shown, ending):
    lines = shown.splitlines()
    if len([line for line in lines if line.endswith(ending)]) != 1:
        raise Failure(f"the screen lacks one line ending {ending!r}:\n{shown}")


# Ways to end the wait; each ends the program with the status of the run, 1.
def press_enter(window):
    type_line(window, "")


def press_ctrl_c(window):
    ctrl_c(window)


def files_in(folder):
    """name -> bytes, or "folder"; an unfinished log's name is given as UNFINISHED."""
    found = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        shown = (UNFINISHED if UNFINISHED_NAME.fullmatch(name) else
                 SAVED_LOG if SAVED_LOG_NAME.fullmatch(name) else name)
        found[shown] = "folder" if os.path.isdir(path) else open(path, "rb").read()
    return found


# An author writes a quiz with Norwegian letters in every text that she types.
def session_norwegian_letters(window, folder):
    wait_for(window, "Fortsette? (j/n):", FIRST_SCREEN_TIMEOUT)
    steps = [
        ("Fortsette? (j/n):", "j"),
        ("Hva skal quizen hete?:", "Blåbær på Ærø"),
        ("Hvilken type spørsmål er dette? (s: single choice / m: multiple choice / t: text):",
         "s"),
        ("Skriv inn spørsmålet:", "Hvor gror blåbær?"),
        ("Skriv ett enkelt punkum på en linje når du er ferdig.", "I skogen"),
        ("I skogen", "På havet"),
        ("På havet", "."),
        ("I skogen:", "r"),
        ("På havet:", "f"),
        ("I skogen:", "5"),
        ("Kommentar ved riktig svar:", "Så flott!"),
        ("Kommentar ved feil svar:", "Nei, i skogen å"),
        ("Hvis du vil ha et bilde på dette spørsmålet, skriv inn filnavnet:", "bær.png"),
        ("Angi antall svaralternativer per linje:", "2"),
        ("Lage mer spørsmål? (j/n):", "n"),
        ("Trykk ENTER for å avslutte", ""),
    ]
    for prompt, answer in steps:
        wait_for(window, prompt, STEP_TIMEOUT)
        type_line(window, answer)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)

    # What was typed is echoed, and what the program prints back (the alternatives in the
    # marking prompts) comes out as the same letters.
    for line in ["i denne mappen, og dermed alle tidligere lagde spørsmål",
                 "Hva skal quizen hete?: Blåbær på Ærø",
                 "Spørsmål 1:",
                 "Skriv inn spørsmålet: Hvor gror blåbær?",
                 "På havet: f",
                 "Kommentar ved feil svar: Nei, i skogen å",
                 "Hvis du vil ha et bilde på dette spørsmålet, skriv inn filnavnet: bær.png",
                 SAVED_ANSWERS,
                 "Spørsmålene er lagret. Ha det bra.",
                 "Trykk ENTER for å avslutte"]:
        if line not in shown.splitlines():
            raise Failure(f"the screen lacks the line {line!r}:\n{shown}")
    if title(window) != "QUIZ Konfigurator":
        raise Failure(f"the window's title is {title(window)!r}")
    expected = {
        "config.js": (
            "let myTitle = \"Blåbær på Ærø\";\n"
            "let theQuestions = [];\n"
            "theQuestions.push(new Question(\"Hvor gror blåbær?\", [\"I skogen\", \"På havet\"], "
            "\"single\", [true, false], [5, 0], \"Så flott!\", \"Nei, i skogen å\", "
            "\"bær.png\", 2));\n").encode("utf-8"),
        "bildeliste.txt": "bær.png\n".encode("utf-8"),
        "svar.txt": log_of(*[answer for _, answer in steps[:-1]]),
    }
    return shown, expected


# A slip at a points prompt is asked again, with an example, and is not kept in svar.txt.
def session_slip_asked_again(window, folder):
    steps = [("Fortsette? (j/n):", "j"), ("Hva skal quizen hete?:", "Skrivefeil"),
             (KIND_PROMPT, "t"), ("Skriv inn spørsmålet:", "Hovedstaden i Sverige?"),
             ("Skriv ett enkelt punkum på en linje når du er ferdig.", "Stockholm"),
             ("Stockholm", "."), ("Hvor mange poeng gir rett svar?:", "5 poeng")]
    answer_all(window, steps)
    told = "«5 poeng» er ikke et tall. Skriv et helt tall med sifre, for eksempel 5."
    deadline = time.monotonic() + STEP_TIMEOUT
    while True:
        shown = screen(window)
        if told in shown.splitlines() and last_line(shown) == steps[-1][0]:
            break
        if time.monotonic() > deadline:
            raise Failure(f"the slip is not told and asked again:\n{shown}")
        time.sleep(0.1)
    rest = [("Hvor mange poeng gir rett svar?:", "5"), ("Kommentar ved riktig svar:", "Ja"),
            ("Kommentar ved feil svar:", "Nei"),
            ("Hvis du vil ha et bilde på dette spørsmålet, skriv inn filnavnet:", ""),
            ("Lage mer spørsmål? (j/n):", "n")]
    answer_all(window, rest, STEP_TIMEOUT)
    shown = waits_for_enter(window)
    press_enter(window)
    wait_for(window, "[exit 0]", STEP_TIMEOUT)
    return shown, {
        "config.js": ("let myTitle = \"Skrivefeil\";\nlet theQuestions = [];\n"
                      "theQuestions.push(new Question(\"Hovedstaden i Sverige?\", [], \"text\", "
                      "[\"Stockholm\"], [5], \"Ja\", \"Nei\", \"\"));\n").encode("utf-8"),
        "bildeliste.txt": b"\n",
        "svar.txt": log_of(*[answer for _, answer in steps[:-1] + rest]),
    }


# An author gives up in the middle with Ctrl+Z: what stood before it on the line is taken, the
# rest of the dialogue is not, and the old quiz stays.
def session_ctrl_z(window, folder):
    wait_for(window, "Fortsette? (j/n):", FIRST_SCREEN_TIMEOUT)
    for prompt, answer in [("Fortsette? (j/n):", "j"), ("Hva skal quizen hete?:", "Ærlig talt"),
                           ("Hvilken type spørsmål er dette? (s: single choice / m: multiple "
                            "choice / t: text):", "t"),
                           ("Skriv inn spørsmålet:", "Hvem går der?"),
                           ("Skriv ett enkelt punkum på en linje når du er ferdig.", "Ørjan")]:
        wait_for(window, prompt, STEP_TIMEOUT)
        type_line(window, answer)
    wait_for(window, "Ørjan", STEP_TIMEOUT)
    tmux("send-keys", "-t", window, "-l", "Åse")
    ctrl_z(window)
    tmux("send-keys", "-t", window, "Enter")
    # The window is the program's own: the message stays until Enter is pressed.
    waits_for_enter(window)
    press_enter(window)
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    lines = shown.splitlines()
    if "Åse^Z" not in lines:
        raise Failure(f"the screen lacks the typed line with Ctrl+Z:\n{shown}")
    check_message(shown, ABANDONED)
    # Nothing after the end of the input is asked: the list ended there.
    if any(line.startswith("Hvor mange poeng gir rett svar?") for line in lines):
        raise Failure(f"the dialogue went on after Ctrl+Z:\n{shown}")
    check_message(shown, f"Svarene så langt ligger i {unfinished(folder)}.")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES,
                   UNFINISHED: log_of("j", "Ærlig talt", "t", "Hvem går der?", "Ørjan", "Åse")}


def unfinished(folder):
    names = [name for name in os.listdir(folder) if UNFINISHED_NAME.fullmatch(name)]
    if len(names) != 1:
        raise Failure(f"one unfinished log expected; the folder holds {os.listdir(folder)}")
    return names[0]


# Ctrl+Z or Ctrl+C at the first question declines, as any answer but "j" does: no message, no
# wait (the author chose to leave), status 0.
def declined(window, key, echo):
    wait_for(window, "Fortsette? (j/n):", FIRST_SCREEN_TIMEOUT)
    key(window)
    if key == ctrl_z:
        tmux("send-keys", "-t", window, "Enter")
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    lines = [line.rstrip() for line in shown.splitlines() if line.strip()]
    if lines[-2:] != [f"Fortsette? (j/n):{echo}", "[exit 0]"]:
        raise Failure(f"something was printed after the first prompt:\n{shown}")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES}


def session_ctrl_z_at_start(window, folder):
    return declined(window, ctrl_z, " ^Z")


def session_ctrl_c_at_start(window, folder):
    return declined(window, ctrl_c, "")


# A quiz that cannot be saved, config.js being read-only (Wine takes a file without write bits
# as read-only): the window shows why and asks whether to try again.
READ_ONLY = " open config.js: Access denied."
TRY_AGAIN = "Prøv igjen? (j/n):"
FAREWELL = "Spørsmålene er lagret. Ha det bra."


def fail_to_save(window, folder, names):
    for name in names:
        os.chmod(os.path.join(folder, name), 0o444)
    answer_all(window, [("Fortsette? (j/n):", "j"), ("Hva skal quizen hete?:", "Prøve"),
                        *QUICK, ("Lage mer spørsmål? (j/n):", "n")])
    return wait_for_failures(window, 1)


def wait_for_failures(window, count):
    """Waits until the screen shows `count` error lines and asks whether to try again."""
    deadline = time.monotonic() + STEP_TIMEOUT
    while True:
        shown = screen(window)
        errors = [line for line in shown.splitlines() if line.endswith(READ_ONLY)]
        if len(errors) == count and last_line(shown) == TRY_AGAIN:
            return shown
        if len(errors) > count or time.monotonic() > deadline:
            raise Failure(f"waited for error line {count} and {TRY_AGAIN!r}; the screen shows:\n"
                          f"{shown}")
        time.sleep(0.1)


NOTHING_SAVED = "Ingenting er lagret: config.js og bildeliste.txt er som før."


# Declined, by "n" or by the end of the input: the window says that nothing was saved and stays
# until Enter, and both old files stay as they were.
def declined_retry(window, folder, decline):
    fail_to_save(window, folder, ["config.js", "bildeliste.txt"])
    decline(window)
    shown = waits_for_enter(window)
    if FAREWELL in shown.splitlines():
        raise Failure(f"the farewell was shown after a failed save:\n{shown}")
    check_message(shown, NOTHING_SAVED)
    press_enter(window)
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    check_message(shown, READ_ONLY)
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES,
                   UNFINISHED: log_of("j", "Prøve", *QUICK_ANSWERS, "n")}


def session_failed_save_waits(window, folder):
    return declined_retry(window, folder, lambda window: type_line(window, "n"))


def session_failed_save_ctrl_z(window, folder):
    def end_input(window):
        ctrl_z(window)
        tmux("send-keys", "-t", window, "Enter")
    return declined_retry(window, folder, end_input)


# The author tries again at once, which fails the same way, then makes config.js writable and
# tries once more: the quiz in memory is saved whole, and the run ends as any saved one does.
def session_failed_save_tried_again(window, folder):
    fail_to_save(window, folder, ["config.js"])
    type_line(window, "j")
    wait_for_failures(window, 2)
    os.chmod(os.path.join(folder, "config.js"), 0o644)
    type_line(window, "j")
    wait_for(window, WAIT_PROMPT, STEP_TIMEOUT)
    press_enter(window)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    # The error lines start with the time, which is left out of the comparison.
    ending = error_lines(shown)[-10:]
    if ending != [READ_ONLY, TRY_AGAIN + " j", READ_ONLY, TRY_AGAIN + " j", SAVED_ANSWERS,
                  NO_PAGE, FOLDER_LINE, FAREWELL, WAIT_PROMPT, "[exit 0]"]:
        raise Failure(f"the screen does not end in two failures, two tries and the farewell:\n"
                      f"{shown}")
    return shown, {
        "config.js": quick_quiz("Prøve"),
        "bildeliste.txt": b"\n",
        "svar.txt": log_of("j", "Prøve", *QUICK_ANSWERS, "n"),
    }


# --- Another program holds config.js while the save waits -------------------------------------

HOLDER = None  # hold_file.exe, when given
RUNNER = None
WAITING = "config.js er i bruk av et annet program. Lagringen venter."
HELD = " open config.js: Sharing violation."
STOPPED = " Lagringen ble avbrutt. Ingenting er lagret: config.js og bildeliste.txt er som før."
ASK_AGAIN = "Vennligst svar med j eller n"


def holder(folder, *args):
    """hold_file.exe under Wine in `folder`; its first line is read."""
    process = subprocess.Popen([RUNNER, HOLDER, *args], cwd=folder, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, env=dict(os.environ, WINEDEBUG="-all"))
    process.first = process.stdout.readline().decode().strip()
    return process


# What the answer log holds after held_save: every answer up to the quiz's last "n".
HELD_SAVE_LOG = log_of("j", "Venter", *QUICK_ANSWERS, "n")


def held_save(window, folder, name="config.js"):
    """`name` held (no sharing) by another program for as long as the returned process keeps
    its input open; the dialogue is answered up to the save, which is waiting once the line
    that says so is shown (for bildeliste.txt, with the temporary config.js written)."""
    hold = holder(folder, "hold", name, "none", "stdin")
    if hold.first != "held":
        raise Failure(f"hold_file.exe printed {hold.first!r}")
    answer_all(window, [("Fortsette? (j/n):", "j"), ("Hva skal quizen hete?:", "Venter"),
                        *QUICK, ("Lage mer spørsmål? (j/n):", "n")])
    wait_for(window, WAITING.replace("config.js", name), STEP_TIMEOUT)
    return hold


def send_event(folder, event):
    sent = holder(folder, "event", "quizkonfig.exe", event)
    sent.wait(timeout=STEP_TIMEOUT)
    if sent.first != "sent 1":
        raise Failure(f"hold_file.exe printed {sent.first!r}")


def let_go(hold):
    hold.stdin.close()
    hold.wait(timeout=STEP_TIMEOUT)


def error_lines(shown):
    """The lines of the screen, with the time at the start of the error lines left out."""
    return [FOLDER_LINE if line.startswith(FOLDER_LINE[:-1]) else
            re.sub(r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d(?= )", "", line.rstrip())
            for line in shown.splitlines() if line.strip()]


# The program seems stuck while it waits, and the author presses Enter: that answers nothing.
# The save fails, the question comes; the other program lets go, and "j" saves.
def session_enter_while_waiting(window, folder):
    hold = held_save(window, folder)
    try:
        type_line(window, "")
        shown = wait_for(window, TRY_AGAIN, STEP_TIMEOUT)
        time.sleep(STILL_WAITING)  # the Enter must not have answered it
        if last_line(screen(window)) != TRY_AGAIN:
            raise Failure(f"the question did not wait for an answer:\n{screen(window)}")
    finally:
        let_go(hold)
    type_line(window, "j")
    wait_for(window, WAIT_PROMPT, STEP_TIMEOUT)
    press_enter(window)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    if error_lines(shown)[-9:] != [WAITING, HELD, TRY_AGAIN + " j", SAVED_ANSWERS, NO_PAGE,
                                   FOLDER_LINE, FAREWELL, WAIT_PROMPT, "[exit 0]"]:
        raise Failure(f"the screen does not end in the wait, the failure, j and the farewell:\n"
                      f"{shown}")
    return shown, {"config.js": quick_quiz("Venter"),
                   "bildeliste.txt": b"\n", "svar.txt": HELD_SAVE_LOG}


# J (Caps Lock), ja and an empty answer ask again; n ends with the line that nothing was saved.
def session_only_j_or_n_answers(window, folder):
    hold = held_save(window, folder)
    try:
        wait_for(window, TRY_AGAIN, STEP_TIMEOUT)
        for answer in ("J", "ja", ""):
            type_line(window, answer)
            wait_for(window, TRY_AGAIN, STEP_TIMEOUT)
        type_line(window, "n")
        shown = waits_for_enter(window)
    finally:
        let_go(hold)
    press_enter(window)
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    lines = error_lines(shown)
    want = [TRY_AGAIN + " J", ASK_AGAIN, TRY_AGAIN + " ja", ASK_AGAIN, TRY_AGAIN, ASK_AGAIN,
            TRY_AGAIN + " n", NOTHING_SAVED, f"Svarene så langt ligger i {unfinished(folder)}.",
            WAIT_PROMPT, "[exit 1]"]
    if lines[-len(want):] != want or lines.count(HELD) != 1:
        raise Failure(f"the screen does not show one failure and the question asked four "
                      f"times:\n{shown}")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES,
                   UNFINISHED: HELD_SAVE_LOG}


# Ctrl+C while the save waits abandons it: nothing saved, no file left behind, and the run ends
# as Ctrl+C ends it anywhere in the dialogue, with the message and the wait for Enter. The
# event is sent as the console sends it, on a thread of its own.
def ctrl_c_while_waiting(window, folder, name):
    hold = held_save(window, folder, name)
    try:
        send_event(folder, "c")
        shown = waits_for_enter(window)
    finally:
        let_go(hold)
    check_message(shown, STOPPED)
    check_message(shown, f"Svarene så langt ligger i {unfinished(folder)}.")
    if TRY_AGAIN in shown:
        raise Failure(f"a save broken off by Ctrl+C asked to try again:\n{shown}")
    press_enter(window)
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES,
                   UNFINISHED: HELD_SAVE_LOG}


def session_ctrl_c_while_waiting(window, folder):
    return ctrl_c_while_waiting(window, folder, "config.js")


# The same with the temporary config.js written: it is removed.
def session_ctrl_c_while_waiting_for_the_list(window, folder):
    return ctrl_c_while_waiting(window, folder, "bildeliste.txt")


# Closing the window while the save waits: the program ends at once, as a closed window ends it
# (there is nobody left to read a message), without its temporary file.
def session_window_closed_while_waiting(window, folder):
    hold = held_save(window, folder, "bildeliste.txt")
    try:
        send_event(folder, "close")
        shown = wait_for(window, "[exit 58]", STEP_TIMEOUT)  # 0xC000013A, as Wine gives it
    finally:
        let_go(hold)
    if WAIT_PROMPT in shown or TRY_AGAIN in shown:
        raise Failure(f"a closed window went on with the run:\n{shown}")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES,
                   UNFINISHED: HELD_SAVE_LOG}


# Ctrl+C in the middle of the dialogue ends it as Ctrl+Z does: the message, the wait, status 1,
# nothing saved. An "n" typed at the last question before Ctrl+C does not count as an answer.
def ctrl_c_midway(window, end_wait):
    answer_all(window, [("Fortsette? (j/n):", "j"), ("Hva skal quizen hete?:", "Avbrutt"),
                        *QUICK])
    wait_for(window, "Lage mer spørsmål? (j/n):", STEP_TIMEOUT)
    tmux("send-keys", "-t", window, "-l", "n")
    wait_for(window, "Lage mer spørsmål? (j/n): n", STEP_TIMEOUT)
    ctrl_c(window)
    shown = waits_for_enter(window)
    check_message(shown, ABANDONED)
    end_wait(window)
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES,
                   UNFINISHED: log_of("j", "Avbrutt", *QUICK_ANSWERS)}


def session_ctrl_c_then_enter(window, folder):
    return ctrl_c_midway(window, press_enter)


def session_ctrl_c_at_the_wait_too(window, folder):
    return ctrl_c_midway(window, press_ctrl_c)


# A line too long for the program, pasted at the title: the rest of it, still in the console
# when the run stops, does not count as the Enter that the program waits for.
def session_too_long_line_waits(window, folder):
    answer_all(window, [("Fortsette? (j/n):", "j")])
    wait_for(window, "Hva skal quizen hete?:", STEP_TIMEOUT)
    with tempfile.NamedTemporaryFile() as line:
        line.write(b"a" * 70000)
        line.flush()
        tmux("load-buffer", "-b", "long-line", line.name)
    tmux("paste-buffer", "-d", "-b", "long-line", "-t", window)
    tmux("send-keys", "-t", window, "Enter")
    shown = waits_for_enter(window)
    check_message(shown, " En linje i inndata er for lang. Ingenting er lagret.")
    press_enter(window)
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    # The consent alone is no quiz to go on with: its log goes.
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES}


# In a console shared with cmd, the program does not wait: cmd's window stays anyway. Nor does
# it name the window.
def session_shared_console(window, folder):
    answer_all(window, [("Fortsette? (j/n):", "j"), ("Hva skal quizen hete?:", "Delt")])
    wait_for(window, KIND_PROMPT, STEP_TIMEOUT)
    ctrl_z(window)
    tmux("send-keys", "-t", window, "Enter")
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    check_message(shown, ABANDONED)
    if WAIT_PROMPT in shown or title(window) == "QUIZ Konfigurator":
        raise Failure(f"the program took a shared console for its own:\n{shown}")
    # The consent and the title alone are no quiz to go on with: their log goes.
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES}


# With its output going to a file, nobody would see the prompt: the program does not wait.
def session_output_to_file_no_wait(window, folder):
    out = os.path.join(folder, "out.txt")
    wait_for_file(out, "Fortsette? (j/n): ".encode("utf-8"), FIRST_SCREEN_TIMEOUT)
    type_line(window, "j")
    wait_for_file(out, "Hva skal quizen hete?: ".encode("utf-8"), STEP_TIMEOUT)
    ctrl_z(window)
    tmux("send-keys", "-t", window, "Enter")
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    check_message(shown, ABANDONED)  # standard error is still the console
    stdout = open(out, "rb").read()
    # The answers are typed at the console, so they would be kept; but the consent alone is no
    # quiz to go on with, and its log goes without a word.
    ending = "Hva skal quizen hete?: \n"
    if not stdout.endswith(ending.encode("utf-8")):
        raise Failure(f"the output file ends {stdout[-200:]!r}, not after the title prompt")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES, "out.txt": stdout}


# Typed on the console, written to a file: the answers arrive as UTF-8 (a character outside the
# 16-bit range, which the console hands over as a surrogate pair, included), and the dialogue
# goes to the file as the same bytes as from redirected input, with single line feeds.
def session_output_to_file(window, folder):
    out = os.path.join(folder, "out.txt")
    typed = []
    steps = [("Fortsette? (j/n): ", "j"),
             ("Hva skal quizen hete?: ", "Fest 🎉 på Ærø"),
             ("Hvilken type spørsmål er dette? (s: single choice / m: multiple choice / t: text): ",
              "x"),
             ("Lage mer spørsmål? (j/n): ", "n"),
             ("Trykk ENTER for å avslutte\n", "")]
    for prompt, answer in steps:
        timeout = STEP_TIMEOUT if typed else FIRST_SCREEN_TIMEOUT
        wait_for_file(out, prompt.encode("utf-8"), timeout)
        type_line(window, answer)
        typed.append(answer)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    stdout = ("\nQUIZ Konfigurator\n\n"
              "Advarsel! Denne konfiguratoren vil slette config-fila som evnt ligger\n"
              "i denne mappen, og dermed alle tidligere lagde spørsmål\n\n"
              "Fortsette? (j/n): \n"
              "Hva skal quizen hete?: \n"
              "Spørsmål 1:\n------------------------\n"
              "Hvilken type spørsmål er dette? (s: single choice / m: multiple choice / t: "
              "text): \n\n\n"
              "Lage mer spørsmål? (j/n): "
              "Svarene er lagret i svar.txt.\n"
              "Spørsmålene er lagret. Ha det bra.\nTrykk ENTER for å avslutte\n")
    return shown, {
        "config.js": "let myTitle = \"Fest 🎉 på Ærø\";\nlet theQuestions = [];\n".encode("utf-8"),
        "bildeliste.txt": b"\n",
        "out.txt": stdout.encode("utf-8"),
        "svar.txt": log_of(*typed[:-1]),
    }


# --- Answers kept, and answers from a file named on the command line ----------------------------

def windows_path(path):
    # Wine's drive Z: is the root of the file system.
    return "Z:" + path.replace("/", "\\")


DROPPED = "mappe med æøå"
DROPPED_ANSWERS = ["j", "Sluppet på Ærø", "t", "Hvem?", "Åse", ".", "5", "Ja", "Nei", "å.png", "n"]


def setup_dropped(folder):
    os.mkdir(os.path.join(folder, DROPPED))
    os.mkdir(os.path.join(folder, "andre"))
    with open(os.path.join(folder, DROPPED, "svar.txt"), "wb") as f:
        f.write("".join(line + "\n" for line in DROPPED_ANSWERS).encode("utf-8"))


def dropped_launch(runner, program):
    # As Explorer starts a program that a file is dropped on: the file's whole name as the one
    # argument, from some other folder.
    return (f"cd andre && {directly(runner, program)} "
            f"\"$(cd .. && pwd | sed 's|^|Z:|; s|/|\\\\|g')\\\\{DROPPED}\\\\svar.txt\"")


# A whole quiz's answer file dropped on quizkonfig.exe opens in the menu, with æøå in the
# overview and in a new title; lagre puts the files beside the answer file, svar.txt replaced by
# the answers of the saved quiz, and the window waits.
def session_dropped_file(window, folder):
    wait_for(window, "Hva vil du gjøre?:", FIRST_SCREEN_TIMEOUT)
    answer_all(window, [("Hva vil du gjøre?:", "tittel"),
                        ("Hva skal quizen hete?:", "Sluppet på Ærø"),
                        ("Hva vil du gjøre?:", "lagre")])
    shown = waits_for_enter(window)
    for line in ["Quiz: «Sluppet på Ærø», 1 spørsmål",
                 # Marked: å.png is not in the folder.
                 "  1! tekstsvar   Hvem?  (1 godtatt svar, bilde: å.png)",
                 "Hva vil du gjøre?: lagre", SAVED_ANSWERS, NO_PAGE, FOLDER_LINE, FAREWELL]:
        if line not in error_lines(shown) and line.strip() not in error_lines(shown):
            raise Failure(f"the screen lacks the line {line!r}:\n{shown}")
    press_enter(window)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    quiz = files_in(os.path.join(folder, DROPPED))
    expected_quiz = {
        "config.js": ("let myTitle = \"Sluppet på Ærø\";\nlet theQuestions = [];\n"
                      "theQuestions.push(new Question(\"Hvem?\", [], \"text\", [\"Åse\"], [5], "
                      "\"Ja\", \"Nei\", \"å.png\"));\n").encode("utf-8"),
        "bildeliste.txt": "å.png\n".encode("utf-8"),
        "svar.txt": log_of(*DROPPED_ANSWERS),
    }
    if quiz != expected_quiz:
        raise Failure(f"the answer file's folder holds {quiz!r}, expected {expected_quiz!r}")
    if os.listdir(os.path.join(folder, "andre")):
        raise Failure(f"the starting folder holds {os.listdir(os.path.join(folder, 'andre'))}")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES, DROPPED: "folder",
                   "andre": "folder"}


# --- Before class: the quiz checked before lagre, and its page opened by the shell --------------

OPENER = None  # record_open.exe, when given: the stand-in for the browser
CLASS = "klasse"
PAGE = "quiz side æ.html"
CLASS_CONFIG = (
    "let myTitle = \"Før timen\";\nlet theQuestions = [];\n"
    "theQuestions.push(new Question(\"Hovedstaden i Norge?\", [\"Bergen\", \"Oslo\"], \"single\", "
    "[false, false], [0, 0], \"Riktig!\", \"Feil.\", \"kart.png\", 2));\n"
    "theQuestions.push(new Question(\"Hvem?\", [], \"text\", [\"Åse\"], [5], \"Ja\", \"Nei\", "
    "\"\"));\n").encode("utf-8")
CLASS_FILES = {"config.js": CLASS_CONFIG, "bildeliste.txt": b"kart.png\n\n",
               PAGE: b'<script src="config.js"></script>\n', "a-om.html": b"<p>Om</p>\n"}


def setup_class(folder):
    os.mkdir(os.path.join(folder, CLASS))
    for name, data in CLASS_FILES.items():
        with open(os.path.join(folder, CLASS, name), "wb") as f:
            f.write(data)
    os.mkdir(os.path.join(folder, "nettleser"))
    shutil.copy(OPENER, os.path.join(folder, "nettleser", "record_open.exe"))


def class_launch(runner, program):
    return f"cd {CLASS} && {directly(runner, program)} config.js"


def reg(*args, check=True):
    result = subprocess.run([RUNNER, "reg", *args], capture_output=True, timeout=60,
                            env=dict(os.environ, WINEDEBUG="-all"))
    if check and result.returncode != 0:
        raise Failure(f"reg {' '.join(args)}: {result.stdout!r} {result.stderr!r}")
    return result.returncode == 0


# The stand-in becomes the program that the shell opens .html and .htm files with, in place of
# whatever the prefix had (Wine 8 reads the classes of the machine only); what was there is
# exported first and put back after the session.
CLASSES = r"HKLM\Software\Classes"
HANDLER = "quizkonfig.testside"
CLASS_KEYS = [CLASSES + "\\" + name for name in (".html", ".htm", HANDLER)]


def register_opener(folder, program):
    saved = []
    for i, key in enumerate(CLASS_KEYS):
        kept = os.path.join(folder, f"klasser-{i}.reg")
        if reg("export", key, windows_path(kept), "/y", check=False):
            saved.append(kept)
    command = f'"{program}" "%1"'
    reg("add", CLASS_KEYS[2] + r"\shell\open\command", "/ve", "/d", command, "/f")
    for key in CLASS_KEYS[:2]:
        reg("add", key, "/ve", "/d", HANDLER, "/f")
    return saved


def unregister_opener(saved):
    for key in CLASS_KEYS:
        reg("delete", key, "/f", check=False)
    for kept in saved:
        reg("import", windows_path(kept))
        os.remove(kept)


# A colleague's quiz dropped on the program, with a question that no answer gets right and a
# picture that is not there: the overview marks it, lagre lists both before the save, which saves
# the quiz as it is; the page that loads config.js is offered, and j has the shell open it: the
# stand-in gets the page's whole path as its one argument, and none of the program's handles.
def session_before_class(window, folder):
    saved = register_opener(folder, windows_path(os.path.join(folder, "nettleser",
                                                              "record_open.exe")))
    try:
        answer_all(window, [("Hva vil du gjøre?:", "lagre"),
                            ("Vil du se quizen i nettleseren nå? (j/n):", "j")])
        record = wait_for_file(os.path.join(folder, "nettleser", "opened.txt"), b"\n",
                               STEP_TIMEOUT)
        shown = waits_for_enter(window)
    finally:
        unregister_opener(saved)
    press_enter(window)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    lines = error_lines(shown)
    for line in ["  1! enkeltvalg  Hovedstaden i Norge?  (2 alternativer, bilde: kart.png)",
                 "  2  tekstsvar   Hvem?  (1 godtatt svar)"]:
        if line.rstrip() not in lines:
            raise Failure(f"the overview lacks the line {line!r}:\n{shown}")
    after_lagre = lines[lines.index("Hva vil du gjøre?: lagre") + 1:]
    want = ["Dette bør rettes før quizen brukes:",
            "  Spørsmål 1 «Hovedstaden i Norge?»: ingen av alternativene er merket riktig",
            "  Spørsmål 1 «Hovedstaden i Norge?»: bildet «kart.png» finnes ikke i mappen",
            "Quizen lagres likevel; åpne den igjen i programmet for å rette det.",
            SAVED_ANSWERS, f"Quiz-siden i denne mappen er {PAGE}.",
            "Vil du se quizen i nettleseren nå? (j/n): j", f"Åpner {PAGE} i nettleseren …",
            FOLDER_LINE, FAREWELL, WAIT_PROMPT, "[exit 0]"]
    if after_lagre != want:
        raise Failure(f"after lagre the screen shows {after_lagre!r}, expected {want!r}")
    page = windows_path(os.path.join(folder, CLASS, PAGE))
    want_record = f"run\nargc=1\narg={page}\n" + "handle=none\n" * 3 + "console=no\n"
    if record.decode("utf-8") != want_record:
        raise Failure(f"the stand-in was started as {record.decode('utf-8')!r}, expected "
                      f"{want_record!r}")
    saved = files_in(os.path.join(folder, CLASS))
    expected = {**CLASS_FILES, "svar.txt": log_of(
        "j", "Før timen", "s", "Hovedstaden i Norge?", "Bergen", "Oslo", ".", "f", "f", "Riktig!",
        "Feil.", "kart.png", "2", "j", "t", "Hvem?", "Åse", ".", "5", "Ja", "Nei", "", "n")}
    if saved != expected:
        raise Failure(f"the quiz's folder holds {saved!r}, expected {expected!r}")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES, CLASS: "folder",
                   "nettleser": "folder"}


# The shell cannot open the page (its program is gone): j gets the line that says how to open
# it by hand, and the farewell as always.
def session_before_class_opener_fails(window, folder):
    saved = register_opener(folder, windows_path(os.path.join(folder, "nettleser", "borte.exe")))
    try:
        answer_all(window, [("Hva vil du gjøre?:", "lagre"),
                            ("Vil du se quizen i nettleseren nå? (j/n):", "j")])
        shown = waits_for_enter(window)
    finally:
        unregister_opener(saved)
    press_enter(window)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    lines = error_lines(shown)
    page_folder = windows_path(os.path.join(folder, CLASS))
    want = ["Vil du se quizen i nettleseren nå? (j/n): j", f"Åpner {PAGE} i nettleseren …",
            f"Nettleseren kunne ikke åpnes herfra. Åpne quizen selv: dobbeltklikk {PAGE} i "
            f"mappen {page_folder}, eller dra fila inn i et nettleservindu.",
            FOLDER_LINE, FAREWELL, WAIT_PROMPT, "[exit 0]"]
    if lines[-len(want):] != want:
        raise Failure(f"the screen ends {lines[-len(want):]!r}, expected {want!r}")
    if os.listdir(os.path.join(folder, "nettleser")) != ["record_open.exe"]:
        raise Failure(f"something ran: {os.listdir(os.path.join(folder, 'nettleser'))}")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES, CLASS: "folder",
                   "nettleser": "folder"}


# A typo in a question's text costs one part: endre 1, the part's number, the new text with æøå
# and Enter; lagre saves the quiz with only that changed.
CHANGED_QUIZ = ("let myTitle = \"Endres på Ærø\";\nlet theQuestions = [];\n"
                "theQuestions.push(new Question(\"{}\", [], \"text\", [\"Åse\"], [5], \"Ja\", "
                "\"Nei\", \"å.png\"));\n")


def setup_changed(folder):
    with open(os.path.join(folder, "config.js"), "wb") as f:
        f.write(CHANGED_QUIZ.format("Hvem bor pa Aero?").encode("utf-8"))
    with open(os.path.join(folder, "bildeliste.txt"), "wb") as f:
        f.write("å.png\n".encode("utf-8"))


def changed_launch(runner, program):
    return f"{directly(runner, program)} config.js"


def session_one_part_changed(window, folder):
    answer_all(window, [
        ("Hva vil du gjøre?:", "endre 1"),
        ("Hvilken del vil du endre? (1-6, Enter når du er ferdig):", "1"),
        ("Skriv inn spørsmålet (nå: «Hvem bor pa Aero?»; Enter beholder, - tømmer):",
         "Hvem bor på Ærø?"),
        ("Hvilken del vil du endre? (1-6, Enter når du er ferdig):", ""),
        ("Hva vil du gjøre?:", "lagre")])
    shown = waits_for_enter(window)
    for line in ["  1  Spørsmålet: Hvem bor på Ærø?", SAVED_ANSWERS, FAREWELL]:
        if line not in error_lines(shown):
            raise Failure(f"the screen lacks the line {line!r}:\n{shown}")
    press_enter(window)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    return shown, {
        "config.js": CHANGED_QUIZ.format("Hvem bor på Ærø?").encode("utf-8"),
        "bildeliste.txt": "å.png\n".encode("utf-8"),
        "svar.txt": log_of("j", "Endres på Ærø", "t", "Hvem bor på Ærø?", "Åse", ".", "5", "Ja",
                           "Nei", "å.png", "n"),
    }


# The start of a quiz in UTF-16, as Notepad's "Unicode" saves it, under the name of an unfinished
# log: named on the command line it is read to its end, the rest is typed, and once the quiz is
# saved the unfinished log is gone, its answers in svar.txt.
RESUMED = "svar-uferdig-2026-01-02-0304.txt"
RESUMED_ANSWERS = ["j", "Fortsatt på Ærø", "s", "Hva er blått?", "Himmel", "Gress", "."]
TYPED_AFTER = [("Himmel:", "r"), ("Gress:", "f"), ("Himmel:", "2"),
               ("Kommentar ved riktig svar:", "Ja"), ("Kommentar ved feil svar:", "Nei"),
               ("Hvis du vil ha et bilde på dette spørsmålet, skriv inn filnavnet:", ""),
               ("Angi antall svaralternativer per linje:", "2"),
               ("Lage mer spørsmål? (j/n):", "n")]


def setup_resumed(folder):
    with open(os.path.join(folder, RESUMED), "wb") as f:
        f.write("\ufeff".encode("utf-16-le")
                + "".join(line + "\r\n" for line in RESUMED_ANSWERS).encode("utf-16-le"))


def resumed_launch(runner, program):
    return f"{directly(runner, program)} {RESUMED}"


def session_utf16_log_resumed(window, folder):
    answer_all(window, TYPED_AFTER)
    shown = waits_for_enter(window)
    for line in ["Hva skal quizen hete?: Fortsatt på Ærø", "Skriv inn spørsmålet: Hva er blått?",
                 "Himmel", "Gress", "Himmel: r", SAVED_ANSWERS]:
        if line not in [shown_line.rstrip() for shown_line in shown.splitlines()]:
            raise Failure(f"the screen lacks the line {line!r}:\n{shown}")
    press_enter(window)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    return shown, {
        "config.js": ("let myTitle = \"Fortsatt på Ærø\";\nlet theQuestions = [];\n"
                      "theQuestions.push(new Question(\"Hva er blått?\", [\"Himmel\", \"Gress\"], "
                      "\"single\", [true, false], [2, 0], \"Ja\", \"Nei\", \"\", 2));\n"
                      ).encode("utf-8"),
        "bildeliste.txt": b"\n",
        "svar.txt": log_of(*RESUMED_ANSWERS, *[answer for _, answer in TYPED_AFTER]),
    }


# The window is closed in the middle of a question: every answer typed is in the unfinished log.
# The next start names it; dropped on the program it goes on where it stopped.
def session_closed_then_resumed(window, folder):
    typed = [("Fortsette? (j/n):", "j"), ("Hva skal quizen hete?:", "Lukket"),
             (KIND_PROMPT, "s"), ("Skriv inn spørsmålet:", "Hva?"),
             ("Skriv ett enkelt punkum på en linje når du er ferdig.", "A"), ("A", "B"),
             ("B", ".")]
    answer_all(window, typed)
    wait_for(window, "A:", STEP_TIMEOUT)
    tmux("kill-session", "-t", window)  # the window closed, and Wine with it
    name = unfinished(folder)
    kept = log_of(*[answer for _, answer in typed])
    if open(os.path.join(folder, name), "rb").read() != kept:
        raise Failure(f"{name} holds {open(os.path.join(folder, name), 'rb').read()!r}, "
                      f"expected {kept!r}")

    # The next start in the folder offers to go on, and j goes on where the window closed.
    stamp = name[len("svar-uferdig-"):][:15]
    offer = (f"Svarene fra en quiz som ikke ble ferdig («Lukket», 0 spørsmål, startet "
             f"{stamp[8:10]}.{stamp[5:7]}.{stamp[0:4]} kl. {stamp[11:13]}.{stamp[13:15]}) "
             f"ligger i {name}. Fortsette der du slapp? (j/n/slett; n gir en ny quiz):")
    resumed = start_again(window, folder, "", offer)
    type_line(resumed, "j")
    rest = [("A:", "r"), ("B:", "f"), ("A:", "1"), ("Kommentar ved riktig svar:", ""),
            ("Kommentar ved feil svar:", ""),
            ("Hvis du vil ha et bilde på dette spørsmålet, skriv inn filnavnet:", ""),
            ("Angi antall svaralternativer per linje:", "1"), ("Lage mer spørsmål? (j/n):", "n")]
    answer_all(resumed, rest)
    waits_for_enter(resumed)
    press_enter(resumed)
    shown = wait_for(resumed, "[exit 0]", STEP_TIMEOUT)
    tmux("kill-session", "-t", resumed)
    return shown, {
        "config.js": ("let myTitle = \"Lukket\";\nlet theQuestions = [];\n"
                      "theQuestions.push(new Question(\"Hva?\", [\"A\", \"B\"], \"single\", "
                      "[true, false], [1, 0], \"\", \"\", \"\", 1));\n").encode("utf-8"),
        "bildeliste.txt": b"\n",
        "svar.txt": kept + log_of(*[answer for _, answer in rest]),
    }


def start_again(window, folder, arguments, first_prompt):
    """Starts the program once more in the folder, in a window of its own."""
    name = window + "-again"
    tmux("kill-session", "-t", name, check=False)
    start(PROGRAM[0], PROGRAM[1], folder, name,
          lambda runner, program: directly(runner, program) + arguments)
    wait_for(name, first_prompt, FIRST_SCREEN_TIMEOUT)
    return name


# A read-only svar.txt cannot be replaced: the quiz is saved all the same (status 0), and the
# window says where the answers stayed.
def setup_read_only_answers(folder):
    path = os.path.join(folder, "svar.txt")
    with open(path, "wb") as f:
        f.write(b"j\r\ngammel\r\n")
    os.chmod(path, 0o444)


def session_read_only_answers(window, folder):
    answer_all(window, [("Fortsette? (j/n):", "j"), ("Hva skal quizen hete?:", "Låst"),
                        *QUICK, ("Lage mer spørsmål? (j/n):", "n")])
    shown = waits_for_enter(window)
    saved_log = [n for n in os.listdir(folder) if SAVED_LOG_NAME.fullmatch(n)]
    check_message(shown, f"Svarene ligger i {saved_log[0] if saved_log else '(none)'}: svar.txt "
                  "kunne ikke skrives (Access denied.).")
    press_enter(window)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    # The log of the saved quiz is named for what it is: no later start offers it as unfinished.
    return shown, {
        "config.js": quick_quiz("Låst"),
        "bildeliste.txt": b"\n",
        "svar.txt": b"j\r\ngammel\r\n",
        SAVED_LOG: log_of("j", "Låst", *QUICK_ANSWERS, "n"),
    }


# A log renamed in capitals is the same unfinished log to Windows, whose names ignore case: given
# to the program it is resumed, and once the quiz is saved it is gone.
CAPITALS = "SVAR-UFERDIG-2026-01-02-0304.TXT"


def setup_capitals(folder):
    with open(os.path.join(folder, CAPITALS), "wb") as f:
        f.write(log_of(*RESUMED_ANSWERS))


def capitals_launch(runner, program):
    return f"{directly(runner, program)} {CAPITALS}"


def session_log_in_capitals_resumed(window, folder):
    return session_utf16_log_resumed(window, folder)


# Two files dropped at once on the program: a usage error, which the window shows with a line
# that says to drop one file at a time, and waits before it closes (status 2).
def two_files_launch(runner, program):
    return f"{directly(runner, program)} a.txt b.txt"


def session_two_files_dropped(window, folder):
    shown = waits_for_enter(window)
    for line in ["quizkonfig: for mange argumenter",
                 "Dra bare én fil om gangen over quizkonfig.exe."]:
        if line not in [shown_line.rstrip() for shown_line in shown.splitlines()]:
            raise Failure(f"the screen lacks the line {line!r}:\n{shown}")
    press_enter(window)
    shown = wait_for(window, "[exit 2]", STEP_TIMEOUT)
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES}


# A picture dropped on the program is no quiz and no answers: one line says so and which files
# are, the window waits, status 1, and nothing is written.
PNG = b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00"


def setup_png(folder):
    os.mkdir(os.path.join(folder, DROPPED))
    os.mkdir(os.path.join(folder, "andre"))
    with open(os.path.join(folder, DROPPED, "oslo.png"), "wb") as f:
        f.write(PNG)


def png_launch(runner, program):
    return dropped_launch(runner, program).replace("svar.txt", "oslo.png")


def session_png_dropped(window, folder):
    shown = waits_for_enter(window, FIRST_SCREEN_TIMEOUT)
    lines = error_lines(shown)
    want = ["oslo.png er ikke en quiz eller en svarfil, men et PNG-bilde. Quizkonfig åpner "
            "quizens config.js og svarfilene svar.txt og svar-uferdig-….txt.", WAIT_PROMPT]
    if lines != want:
        raise Failure(f"the screen is not the one line and the wait:\n{shown}")
    press_enter(window)
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    if files_in(os.path.join(folder, DROPPED)) != {"oslo.png": PNG}:
        raise Failure(f"the picture's folder holds {files_in(os.path.join(folder, DROPPED))}")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES, DROPPED: "folder",
                   "andre": "folder"}


# A colleague's config.js with straight quotation marks inside a text, dropped on the program:
# the message says where and what in plain words, and how to mend it in Notepad, in place of
# the error line; the window waits, status 1.
BROKEN_CONFIG = ('let myTitle = "Sitater";\nlet theQuestions = [];\n'
                 'theQuestions.push(new Question("Hvem sa "hei"?", [], "text", ["Åse"], [5], '
                 '"", "", ""));\n').encode("utf-8")


def setup_broken_config(folder):
    os.mkdir(os.path.join(folder, DROPPED))
    os.mkdir(os.path.join(folder, "andre"))
    with open(os.path.join(folder, DROPPED, "config.js"), "wb") as f:
        f.write(BROKEN_CONFIG)


def broken_config_launch(runner, program):
    return dropped_launch(runner, program).replace("svar.txt", "config.js")


def session_broken_config_dropped(window, folder):
    shown = waits_for_enter(window, FIRST_SCREEN_TIMEOUT)
    path = windows_path(os.path.join(folder, DROPPED, "config.js"))
    want = [f"Quizen i {path} kan ikke åpnes. Det er feil på linje 3:",
            'Et anførselstegn (") inne i en tekst avslutter teksten. Skriv «» eller \\" i stedet.',
            "Slik retter du det: åpne config.js i Notisblokk, trykk Ctrl+G og skriv 3. Eller dra "
            "quizens svar.txt over quizkonfig.exe.", WAIT_PROMPT]
    if error_lines(shown) != want:
        raise Failure(f"the screen is not the message and the wait:\n{shown}")
    press_enter(window)
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    found = files_in(os.path.join(folder, DROPPED))
    if found != {"config.js": BROKEN_CONFIG}:
        raise Failure(f"the quiz's folder holds {found!r}")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES, DROPPED: "folder",
                   "andre": "folder"}


# --- config.js read at a console: held by another program, or saved as ANSI --------------------

QUIZ_CONFIG = ("let myTitle = \"Blåbær\";\nlet theQuestions = [];\n"
               "theQuestions.push(new Question(\"Hvor gror blåbær?\", [\"I skogen\", \"På havet\"], "
               "\"single\", [true, false], [5, 0], \"Ja\", \"Nei\", \"bær.png\", 2));\n")
QUIZ_FILES = {
    "config.js": QUIZ_CONFIG.encode("utf-8"),
    "bildeliste.txt": "bær.png\n".encode("utf-8"),
    "svar.txt": log_of("j", "Blåbær", "s", "Hvor gror blåbær?", "I skogen", "På havet", ".", "r",
                       "f", "5", "Ja", "Nei", "bær.png", "2", "n"),
}
QUIZ_OFFERED = "I denne mappen ligger quizen «Blåbær» (1 spørsmål). Vil du endre den? (j/n; n gir en ny quiz):"
READ_WAITING = "config.js er i bruk av et annet program. Venter til den blir ledig."
MENU = "Hva vil du gjøre?:"
HOLDS = []  # the holders that a session's set-up started, let go when it ends


def setup_quiz(folder):
    with open(os.path.join(folder, "config.js"), "wb") as f:
        f.write(QUIZ_FILES["config.js"])


def setup_held_quiz(folder):
    setup_quiz(folder)
    hold = holder(folder, "hold", "config.js", "none", "stdin")
    HOLDS.append(hold)
    if hold.first != "held":
        raise Failure(f"hold_file.exe printed {hold.first!r}")


def config_launch(runner, program):
    return f"{directly(runner, program)} config.js"


# config.js held by another program at a plain start: the offer waits for it as a save would,
# says so, and then that it cannot be opened for changing; the banner follows.
def session_config_held_at_start(window, folder):
    try:
        shown = wait_for(window, "Fortsette? (j/n):", FIRST_SCREEN_TIMEOUT)
    finally:
        let_go(HOLDS.pop())
    lines = error_lines(shown)
    want = [READ_WAITING, "config.js i denne mappen er i bruk av et annet program, og kan ikke "
            "åpnes for endring.", "QUIZ Konfigurator"]
    if lines[:3] != want:
        raise Failure(f"the screen does not start with the wait and the line:\n{shown}")
    type_line(window, "n")
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    return shown, {"config.js": QUIZ_FILES["config.js"], "bildeliste.txt": OLD_PICTURES}


# config.js held by another program when lagre looks whether it changed: the wait, then the line
# that it cannot tell, and the question; once it is let go, j saves.
def session_config_held_at_lagre(window, folder):
    wait_for(window, MENU, FIRST_SCREEN_TIMEOUT)
    hold = holder(folder, "hold", "config.js", "none", "stdin")
    try:
        if hold.first != "held":
            raise Failure(f"hold_file.exe printed {hold.first!r}")
        type_line(window, "lagre")
        shown = wait_for(window, "Lagre denne quizen i config.js likevel? (j/n):", STEP_TIMEOUT)
    finally:
        let_go(hold)
    # The quiz's picture is not in the folder: the list of what to mend comes before the save.
    want = ["Hva vil du gjøre?: lagre", "Dette bør rettes før quizen brukes:",
            "  Spørsmål 1 «Hvor gror blåbær?»: bildet «bær.png» finnes ikke i mappen",
            "Quizen lagres likevel; åpne den igjen i programmet for å rette det.", READ_WAITING,
            "config.js er i bruk av et annet program, så jeg kan ikke se om den er endret siden "
            "quizen ble åpnet.", "Lagre denne quizen i config.js likevel? (j/n):"]
    if error_lines(shown)[-7:] != want:
        raise Failure(f"the screen does not end in the wait, the line and the question:\n{shown}")
    type_line(window, "j")
    waits_for_enter(window)
    press_enter(window)
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    return shown, {**QUIZ_FILES}


def setup_ansi_quiz(folder):
    with open(os.path.join(folder, "config.js"), "wb") as f:
        f.write(QUIZ_CONFIG.encode("cp1252"))
    os.mkdir(os.path.join(folder, "andre"))


ANSI_READ = "config.js er ikke lagret som UTF-8, og er lest som Windows-1252 («ANSI» i Notisblokk)."


# A config.js saved as ANSI by Notepad: offered at a plain start, read as Windows-1252 with a line
# that says so; dropped on the program, the same; saved, it is UTF-8.
def session_ansi_config_offered_then_dropped(window, folder):
    shown = wait_for(window, QUIZ_OFFERED, FIRST_SCREEN_TIMEOUT)
    if error_lines(shown)[:2] != [ANSI_READ, QUIZ_OFFERED]:
        raise Failure(f"the screen does not start with the line and the offer:\n{shown}")
    type_line(window, "j")
    shown = wait_for(window, MENU, STEP_TIMEOUT)
    if "Quiz: «Blåbær», 1 spørsmål" not in error_lines(shown):
        raise Failure(f"the overview does not show the title:\n{shown}")
    type_line(window, "avslutt")
    wait_for(window, "[exit 0]", STEP_TIMEOUT)
    # Dropped on the program: its whole name, from some other folder.
    dropped = window + "-again"
    start(PROGRAM[0], PROGRAM[1], folder, dropped, lambda runner, program: (
        f"cd andre && {directly(runner, program)} "
        f"{shlex.quote(windows_path(os.path.join(folder, 'config.js')))}"))
    wait_for(dropped, MENU, FIRST_SCREEN_TIMEOUT)
    lines = error_lines(screen(dropped))
    if lines[:1] != [ANSI_READ] or "Quiz: «Blåbær», 1 spørsmål" not in lines:
        raise Failure(f"dropped, the screen does not show the line and the title:\n"
                      f"{screen(dropped)}")
    type_line(dropped, "lagre")
    waits_for_enter(dropped)
    press_enter(dropped)
    shown = wait_for(dropped, "[exit 0]", STEP_TIMEOUT)
    return shown, {**QUIZ_FILES, "andre": "folder"}


# A quiz opened in the menu (`quizkonfig config.js`), and the input ended in the middle of a
# question by Ctrl+C, or Ctrl+Z and Enter: the screen names the question and what holds what was
# typed, the window waits for Enter, status 1, and config.js stays as it was.
QUIZ_ANSWERS = ["j", "Blåbær", "s", "Hvor gror blåbær?", "I skogen", "På havet", ".", "r", "f",
                "5", "Ja", "Nei", "bær.png", "2"]


def ended_in_question(window, folder, command, end_input, number, said, logged):
    # endre N goes to the question's kind, its last part, which types it anew.
    steps = [(MENU, command)]
    if command.startswith("endre"):
        steps.append(("Hvilken del vil du endre? (1-6, Enter når du er ferdig):", "6"))
    answer_all(window, steps + [(KIND_PROMPT, "t"), ("Skriv inn spørsmålet:", "Halvt"),
                                ("Skriv ett enkelt punkum på en linje når du er ferdig.", "ja")])
    # "ja" is read (and, in a question added at the end, logged) before the input ends.
    if command == "ny":
        deadline = time.monotonic() + STEP_TIMEOUT
        while not any(os.path.exists(os.path.join(folder, n)) and open(
                os.path.join(folder, n), "rb").read().endswith(b"ja\r\n")
                for n in os.listdir(folder) if UNFINISHED_NAME.fullmatch(n)):
            if time.monotonic() > deadline:
                raise Failure(f"no log ends with the line typed: {os.listdir(folder)}")
            time.sleep(0.1)
    else:
        time.sleep(STILL_WAITING)
    end_input(window)
    shown = waits_for_enter(window)
    check_message(shown, f" Inndata tok slutt før spørsmål {number} var ferdig. Ingenting er "
                  "lagret.")
    name = unfinished(folder)
    for line in [said, f"Svarene så langt ligger i {name}."]:
        if line not in [shown_line.rstrip() for shown_line in shown.splitlines()]:
            raise Failure(f"the screen lacks the line {line!r}:\n{shown}")
    press_enter(window)
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    return shown, {"config.js": QUIZ_FILES["config.js"], "bildeliste.txt": OLD_PICTURES,
                   UNFINISHED: log_of(*logged)}


# Ctrl+C in a question added with ny, nothing changed before: the question's lines are in the log,
# after the quiz's answers.
def session_ctrl_c_in_a_new_question(window, folder):
    return ended_in_question(
        window, folder, "ny", ctrl_c, 2,
        "Spørsmål 2 er ikke ferdig, men det du skrev av det, er tatt vare på.",
        [*QUIZ_ANSWERS, "j", "t", "Halvt", "ja"])


# Ctrl+Z and Enter while question 1 is typed anew after a change of the title: the question is
# lost, the log holds the quiz with the new title.
def session_ctrl_z_in_a_changed_question(window, folder):
    def end_input(window):
        ctrl_z(window)
        tmux("send-keys", "-t", window, "Enter")
    answer_all(window, [(MENU, "tittel"), ("Hva skal quizen hete?:", "Ny tittel")])
    return ended_in_question(
        window, folder, "endre 1", end_input, 1,
        "Det du skrev av spørsmål 1, er ikke tatt vare på, men endringene før det er det.",
        ["j", "Ny tittel", *QUIZ_ANSWERS[2:], "n"])


# The program and its runner, for the sessions that start it more than once.
PROGRAM = ["", ""]


def directly(runner, program):
    return f"{runner} {shlex.quote(program)}"


def to_file(runner, program):
    return f"{directly(runner, program)} > out.txt"


def through_cmd(runner, program):
    # Wine's drive Z: is the root of the file system.
    return f"{runner} cmd /c {shlex.quote('Z:' + program.replace('/', chr(92)))}"


# --- The answer log held for the whole run, and the logs of saved quizzes -----------------------

def quiz_with_title(name):
    """QUIZ_FILES with another title."""
    return {file: data.replace("Blåbær\";".encode(), f"{name}\";".encode())
            .replace(b"\r\nBl\xc3\xa5b\xc3\xa6r\r\n", f"\r\n{name}\r\n".encode())
            for file, data in QUIZ_FILES.items()}


# A scanner that shares no deletion watches for the log as changes are made and the quiz is
# saved: it cannot take the log, whose handle may delete, so each change's new log replaces
# the one before it, the save renames and removes it, and no log is left to be offered.
def session_log_watched_by_a_scanner(window, folder):
    wait_for(window, MENU, FIRST_SCREEN_TIMEOUT)
    scanner = holder(folder, "catch", "svar-uferdig-*.txt", "read-write", "4000")
    try:
        if scanner.first != "watching":
            raise Failure(f"hold_file.exe printed {scanner.first!r}")
        answer_all(window, [(MENU, "tittel"), ("Hva skal quizen hete?:", "Første"),
                            (MENU, "tittel"), ("Hva skal quizen hete?:", "Andre"),
                            (MENU, "lagre")])
        shown = waits_for_enter(window)
        check_message(shown, SAVED_ANSWERS)
        press_enter(window)
        shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    finally:
        scanner.wait(timeout=90)
    said = scanner.stdout.read().decode()
    if "held" in said:
        raise Failure(f"the scanner took the log without sharing its removal: {said!r}")
    return shown, quiz_with_title("Andre")


# svar.txt read-only, and two saves of one minute: two logs of that minute, each given to the
# program and saved. Each log of a saved quiz gets a name of its own, the first free one: the
# first quiz's answers are not replaced by the second's.
ONE_MINUTE = ["svar-uferdig-2026-01-02-0304.txt", "svar-uferdig-2026-01-02-0304-2.txt"]


def setup_minute_logs(folder):
    for name, title in zip(ONE_MINUTE, ["Første", "Andre"]):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(quiz_with_title(title)["svar.txt"])
    setup_read_only_answers(folder)


def minute_launch(runner, program):
    return f"{directly(runner, program)} {ONE_MINUTE[0]}"


def session_read_only_answers_twice_in_a_minute(window, folder):
    for number, name in enumerate(ONE_MINUTE):
        if number > 0:
            window = start_again(window, folder, f" {name}", MENU)
        wait_for(window, MENU, FIRST_SCREEN_TIMEOUT)
        type_line(window, "lagre")
        shown = waits_for_enter(window)
        saved = "svar-lagret-2026-01-02-0304" + ("-2" if number else "") + ".txt"
        check_message(shown, f"Svarene ligger i {saved}: svar.txt kunne ikke skrives (Access "
                      "denied.).")
        press_enter(window)
        shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    kept = {name: open(os.path.join(folder, name), "rb").read()
            for name in sorted(os.listdir(folder)) if SAVED_LOG_NAME.fullmatch(name)}
    want = {"svar-lagret-2026-01-02-0304.txt": quiz_with_title("Første")["svar.txt"],
            "svar-lagret-2026-01-02-0304-2.txt": quiz_with_title("Andre")["svar.txt"]}
    if kept != want:
        raise Failure(f"the logs of the saved quizzes are {kept!r}, expected {want!r}")
    files = quiz_with_title("Andre")
    # files_in names both as SAVED_LOG; the one that sorts last is shown.
    return shown, {"config.js": files["config.js"], "bildeliste.txt": files["bildeliste.txt"],
                   "svar.txt": b"j\r\ngammel\r\n", SAVED_LOG: want["svar-lagret-2026-01-02-0304.txt"]}


# A window's lagre fails (another program holds bildeliste.txt) and waits at the second try;
# another window opens the quiz, changes it and saves. The first window's j then names that save
# and asks: n keeps the other window's quiz.
def session_second_try_after_another_window(window, folder):
    answer_all(window, [(MENU, "tittel"), ("Hva skal quizen hete?:", "Første")])
    wait_for(window, MENU, STEP_TIMEOUT)
    hold = holder(folder, "hold", "bildeliste.txt", "none", "stdin")
    try:
        if hold.first != "held":
            raise Failure(f"hold_file.exe printed {hold.first!r}")
        type_line(window, "lagre")
        wait_for(window, "Prøv igjen? (j/n):", STEP_TIMEOUT)
    finally:
        let_go(hold)
    other = start_again(window, folder, " config.js", MENU)
    answer_all(other, [(MENU, "tittel"), ("Hva skal quizen hete?:", "Andre"), (MENU, "lagre")])
    waits_for_enter(other)
    press_enter(other)
    wait_for(other, "[exit 0]", STEP_TIMEOUT)
    type_line(window, "j")
    shown = wait_for(window, "Lagre denne quizen i config.js likevel? (j/n):", STEP_TIMEOUT)
    if "config.js er endret siden quizen ble åpnet." not in error_lines(shown):
        raise Failure(f"the first window does not name the other one's save:\n{shown}")
    answer_all(window, [("Lagre denne quizen i config.js likevel? (j/n):", "n"),
                        (MENU, "avslutt"),
                        ("Endringene er ikke lagret. Avslutte likevel? (j/n):", "j")])
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    return shown, quiz_with_title("Andre")


# --- One folder by two paths takes one turn -----------------------------------------------------

# A drive letter that names the session's folder, besides its path on Z: (Wine has no shares of
# its own folders: a drive letter is the second name that it gives one folder).
DRIVE = "q:"


def drive_of(folder):
    return os.path.join(os.environ["WINEPREFIX"], "dosdevices", DRIVE)


def setup_drive(folder):
    setup_quiz(folder)
    if os.path.lexists(drive_of(folder)):
        os.remove(drive_of(folder))
    os.symlink(folder, drive_of(folder))


def in_folder_launch(where):
    """The program started by cmd in the folder `where` (a Windows path), on config.js."""
    def launch(runner, program):
        exe = "Z:" + program.replace("/", "\\")
        return f"{runner} cmd /c {shlex.quote(f'cd /d {where} && {exe} config.js')}"
    return launch


# Two windows change the quiz, one in the folder by its drive letter, the other by its path on
# Z:. The first one's lagre waits for a bildeliste.txt that another program holds for a moment,
# within its turn; the second one's lagre, typed meanwhile, waits for that turn, whatever path
# names the folder, and then sees the first one's save and asks: n keeps it.
def session_two_paths_take_one_turn(window, folder):
    other = window + "-again"
    try:
        start(PROGRAM[0], PROGRAM[1], folder, other, in_folder_launch(windows_path(folder)))
        for each, title in ((window, "Første"), (other, "Andre")):
            answer_all(each, [(MENU, "tittel"), ("Hva skal quizen hete?:", title)])
            wait_for(each, MENU, STEP_TIMEOUT)
        hold = holder(folder, "hold", "bildeliste.txt", "none", "1000")
        if hold.first != "held":
            raise Failure(f"hold_file.exe printed {hold.first!r}")
        type_line(window, "lagre")
        wait_for(window, WAITING.replace("config.js", "bildeliste.txt"), STEP_TIMEOUT)
        type_line(other, "lagre")
        hold.wait(timeout=STEP_TIMEOUT)
        wait_for(window, WAIT_PROMPT, STEP_TIMEOUT)
        # Behind a turn that lasted longer than a save waits, the second try comes first.
        deadline = time.monotonic() + STEP_TIMEOUT
        while "Lagre denne quizen i config.js likevel? (j/n):" not in screen(other):
            if last_line(screen(other)) == "Prøv igjen? (j/n):":
                type_line(other, "j")
                time.sleep(0.5)
            if time.monotonic() > deadline:
                raise Failure(f"the second window did not ask:\n{screen(other)}")
            time.sleep(0.1)
        shown_other = wait_for(other, "Lagre denne quizen i config.js likevel? (j/n):",
                               STEP_TIMEOUT)
        if "config.js er endret siden quizen ble åpnet." not in error_lines(shown_other):
            raise Failure(f"the second window does not name the change:\n{shown_other}")
        type_line(other, "n")
        answer_all(other, [(MENU, "avslutt"),
                           ("Endringene er ikke lagret. Avslutte likevel? (j/n):", "j")])
        press_enter(window)
        shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
        shown += "\n(the other window:)\n" + wait_for(other, "[exit 0]", STEP_TIMEOUT)
    finally:
        if os.path.lexists(drive_of(folder)):
            os.remove(drive_of(folder))
    return shown, quiz_with_title("Første")


SESSIONS = [session_norwegian_letters, session_slip_asked_again, session_ctrl_z, session_ctrl_z_at_start,
            session_ctrl_c_at_start, session_failed_save_waits, session_failed_save_ctrl_z,
            session_ctrl_c_in_a_new_question, session_ctrl_z_in_a_changed_question,
            session_failed_save_tried_again, session_ctrl_c_then_enter,
            session_ctrl_c_at_the_wait_too, session_too_long_line_waits, session_shared_console,
            session_output_to_file, session_output_to_file_no_wait, session_dropped_file,
            session_utf16_log_resumed, session_one_part_changed, session_closed_then_resumed, session_read_only_answers,
            session_log_in_capitals_resumed, session_two_files_dropped,
            session_ansi_config_offered_then_dropped, session_png_dropped,
            session_broken_config_dropped, session_read_only_answers_twice_in_a_minute]
OPENING = [session_before_class, session_before_class_opener_fails]
HOLDING = [session_enter_while_waiting, session_only_j_or_n_answers,
           session_ctrl_c_while_waiting, session_ctrl_c_while_waiting_for_the_list,
           session_window_closed_while_waiting, session_config_held_at_start,
           session_config_held_at_lagre, session_log_watched_by_a_scanner,
           session_two_paths_take_one_turn, session_second_try_after_another_window]
LAUNCH = {session_output_to_file: to_file, session_output_to_file_no_wait: to_file,
          session_ctrl_c_in_a_new_question: config_launch,
          session_ctrl_z_in_a_changed_question: config_launch,
          session_shared_console: through_cmd, session_dropped_file: dropped_launch,
          session_utf16_log_resumed: resumed_launch, session_one_part_changed: changed_launch,
          session_log_in_capitals_resumed: capitals_launch, session_two_files_dropped: two_files_launch,
          session_config_held_at_lagre: config_launch, session_png_dropped: png_launch,
          session_broken_config_dropped: broken_config_launch,
          session_log_watched_by_a_scanner: config_launch,
          session_two_paths_take_one_turn: in_folder_launch("Q:\\"),
          session_second_try_after_another_window: config_launch,
          session_read_only_answers_twice_in_a_minute: minute_launch,
          session_before_class: class_launch, session_before_class_opener_fails: class_launch}
# What a session needs in its folder before the program starts, besides the old quiz.
SETUP = {session_dropped_file: setup_dropped, session_utf16_log_resumed: setup_resumed,
         session_ctrl_c_in_a_new_question: setup_quiz, session_ctrl_z_in_a_changed_question: setup_quiz,
         session_one_part_changed: setup_changed,
         session_read_only_answers: setup_read_only_answers,
         session_log_in_capitals_resumed: setup_capitals, session_config_held_at_start: setup_held_quiz,
         session_config_held_at_lagre: setup_quiz, session_ansi_config_offered_then_dropped: setup_ansi_quiz,
         session_png_dropped: setup_png, session_broken_config_dropped: setup_broken_config,
         session_log_watched_by_a_scanner: setup_quiz,
         session_two_paths_take_one_turn: setup_drive,
         session_second_try_after_another_window: setup_quiz,
         session_read_only_answers_twice_in_a_minute: setup_minute_logs,
         session_before_class: setup_class, session_before_class_opener_fails: setup_class}


def run(session, program, runner, show):
    folder = tempfile.mkdtemp(prefix="quizkonfig-console-")
    name = session.__name__
    try:
        with open(os.path.join(folder, "config.js"), "wb") as f:
            f.write(OLD_CONFIG)
        with open(os.path.join(folder, "bildeliste.txt"), "wb") as f:
            f.write(OLD_PICTURES)
        if session in SETUP:
            SETUP[session](folder)
        window = start(program, runner, folder, name, LAUNCH.get(session, directly))
        shown, expected = session(window, folder)
        found = files_in(folder)
        if found != expected:
            raise Failure(f"the folder holds {found!r}, expected {expected!r}")
        if show:
            print(f"--- screen of {name}:\n" + "\n".join(
                line for line in shown.splitlines() if line.strip()))
        return None
    except Failure as failure:
        return str(failure)
    finally:
        while HOLDS:
            let_go(HOLDS.pop())
        tmux("kill-session", "-t", name, check=False)
        tmux("kill-session", "-t", name + "-again", check=False)
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--holder", help="hold_file.exe, for the sessions in which another "
                        "program holds a file")
    parser.add_argument("--opener", help="record_open.exe, for the session in which the shell "
                        "opens the quiz's page")
    parser.add_argument("--only", help="run only the sessions whose name contains this")
    parser.add_argument("--show", action="store_true", help="print each session's last screen")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    global HOLDER, RUNNER, OPENER
    RUNNER = args.runner
    sessions = SESSIONS
    if args.holder:
        HOLDER = os.path.abspath(args.holder)
        sessions = sessions + HOLDING
    if args.opener:
        OPENER = os.path.abspath(args.opener)
        sessions = sessions + OPENING
    sessions = [s for s in sessions if not args.only or args.only in s.__name__]
    PROGRAM[:] = [program, args.runner]

    passed = failed = 0
    try:
        # The server would end with the last session, and a session started while it ends fails:
        # one that sleeps keeps it up for the whole run.
        tmux("new-session", "-d", "-s", "keep-server", "sleep", "86400")
        for session in sessions:
            problem = run(session, program, args.runner, args.show)
            if problem is None:
                passed += 1
                print(f"ok   {session.__name__}")
            else:
                failed += 1
                print(f"FAIL {session.__name__}\n" +
                      "\n".join("    " + line for line in problem.splitlines()))
    finally:
        tmux("kill-server", check=False)
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Console tests of quizkonfig.exe under Wine, typed by hand into a real terminal (tmux).

Usage: console_test.py --program quizkonfig.exe --runner /usr/lib/wine/wine64

Each session starts the program in a fresh folder inside a tmux window, waits for every prompt
to appear on the screen before it types the answer, and then looks at the screen, the exit
status and the files. Run with WINEPREFIX set to a prepared Wine prefix.
"""

import argparse
import os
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

SOCKET = f"quizkonfig-console-test-{os.getpid()}"

OLD_CONFIG = b"let myTitle = \"gammel\";\nlet theQuestions = [];\n"
OLD_PICTURES = b"gammel.png\n"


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


def start(program, runner, folder, name, redirect=""):
    # The terminal must not take Ctrl+Z for itself, and Wine draws the console in the locale's
    # encoding, so it gets UTF-8. The window stays open after the program ends, so that the
    # last screen and the exit status can be read.
    command = (f"stty susp undef; "
               f"LC_ALL=C.UTF-8 WINEDEBUG=-all {shlex.quote(runner)} {shlex.quote(program)}"
               f"{redirect}; echo \"[exit $?]\"; exec sleep 3600")
    tmux("new-session", "-d", "-s", name, "-x", "200", "-y", "50", "-c", folder,
         "sh", "-c", command)
    return name


def type_line(window, text):
    if text:
        tmux("send-keys", "-t", window, "-l", text)
    tmux("send-keys", "-t", window, "Enter")


def ctrl_z(window):
    tmux("send-keys", "-t", window, "C-z")


def files_in(folder):
    return {name: open(os.path.join(folder, name), "rb").read()
            for name in sorted(os.listdir(folder))}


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
                 "Spørsmålene er lagret. Ha det bra.",
                 "Trykk ENTER for å avslutte"]:
        if line not in shown.splitlines():
            raise Failure(f"the screen lacks the line {line!r}:\n{shown}")
    expected = {
        "config.js": (
            "let myTitle = \"Blåbær på Ærø\";\n"
            "let theQuestions = [];\n"
            "theQuestions.push(new Question(\"Hvor gror blåbær?\", [\"I skogen\", \"På havet\"], "
            "\"single\", [true, false], [5, 0], \"Så flott!\", \"Nei, i skogen å\", "
            "\"bær.png\", 2));\n").encode("utf-8"),
        "bildeliste.txt": "bær.png\n".encode("utf-8"),
    }
    return shown, expected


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
    shown = wait_for(window, "[exit 1]", STEP_TIMEOUT)
    lines = shown.splitlines()
    if "Åse^Z" not in lines:
        raise Failure(f"the screen lacks the typed line with Ctrl+Z:\n{shown}")
    error_lines = [line for line in lines
                   if line.endswith(" Inndata tok slutt før quizen var ferdig. Ingenting er lagret.")]
    if len(error_lines) != 1:
        raise Failure(f"the screen lacks the abandonment message:\n{shown}")
    # Nothing after the end of the input is asked: the list ended there.
    if any(line.startswith("Hvor mange poeng gir rett svar?") for line in lines):
        raise Failure(f"the dialogue went on after Ctrl+Z:\n{shown}")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES}


# Ctrl+Z at the first question declines, as any answer but "j" does: no message, status 0.
def session_ctrl_z_at_start(window, folder):
    wait_for(window, "Fortsette? (j/n):", FIRST_SCREEN_TIMEOUT)
    ctrl_z(window)
    tmux("send-keys", "-t", window, "Enter")
    shown = wait_for(window, "[exit 0]", STEP_TIMEOUT)
    lines = [line for line in shown.splitlines() if line.strip()]
    if lines[-2:] != ["Fortsette? (j/n): ^Z", "[exit 0]"]:
        raise Failure(f"something was printed after the first prompt:\n{shown}")
    return shown, {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES}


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
              "Spørsmålene er lagret. Ha det bra.\nTrykk ENTER for å avslutte\n")
    return shown, {
        "config.js": "let myTitle = \"Fest 🎉 på Ærø\";\nlet theQuestions = [];\n".encode("utf-8"),
        "bildeliste.txt": b"\n",
        "out.txt": stdout.encode("utf-8"),
    }


SESSIONS = [session_norwegian_letters, session_ctrl_z, session_ctrl_z_at_start,
            session_output_to_file]
REDIRECTS = {session_output_to_file: " > out.txt"}


def run(session, program, runner, show):
    folder = tempfile.mkdtemp(prefix="quizkonfig-console-")
    name = session.__name__
    try:
        with open(os.path.join(folder, "config.js"), "wb") as f:
            f.write(OLD_CONFIG)
        with open(os.path.join(folder, "bildeliste.txt"), "wb") as f:
            f.write(OLD_PICTURES)
        window = start(program, runner, folder, name, REDIRECTS.get(session, ""))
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
        tmux("kill-session", "-t", name, check=False)
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--runner", required=True)
    parser.add_argument("--show", action="store_true", help="print each session's last screen")
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    passed = failed = 0
    try:
        for session in SESSIONS:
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

#!/usr/bin/env python3
"""An answer file as Windows editors and shells save it, redirected by cmd, under Wine.

Usage: answer_files_test.py --program quizkonfig.exe --runner /usr/lib/wine/wine64

A teacher writes the answers in Notepad (UTF-8, or "UTF-8 med BOM") or with PowerShell 5's `>`
(UTF-16 LE with its byte-order mark), and runs `quizkonfig.exe < svar.txt` in cmd. Each version
of one answer file, with CR LF line ends, Norwegian letters and a character outside the Basic
Multilingual Plane, must end with status 0 and write the same config.js and bildeliste.txt, and
print the same dialogue. Run with WINEPREFIX set to a prepared prefix.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True

TIMEOUT = 60.0

ANSWERS = "\r\n".join([
    "j", "Hovedsteder 🌍", "t", "Hva heter hovedstaden i Norge?", "Oslo", "oslo", ".", "5",
    "Riktig, blåbær!", "Feil, det er Oslo.", "oslo.png", "n", "", ""])

CONFIG = (
    "let myTitle = \"Hovedsteder 🌍\";\n"
    "let theQuestions = [];\n"
    "theQuestions.push(new Question(\"Hva heter hovedstaden i Norge?\", [], \"text\", "
    "[\"Oslo\", \"oslo\"], [5], \"Riktig, blåbær!\", \"Feil, det er Oslo.\", \"oslo.png\"));\n"
).encode("utf-8")
PICTURES = b"oslo.png\n"
FAREWELL = "Spørsmålene er lagret. Ha det bra.\n".encode("utf-8")

VERSIONS = {
    "UTF-8": ANSWERS.encode("utf-8"),
    "UTF-8 with BOM": b"\xef\xbb\xbf" + ANSWERS.encode("utf-8"),
    "UTF-16 LE": b"\xff\xfe" + ANSWERS.encode("utf-16-le"),
    "UTF-16 BE": b"\xfe\xff" + ANSWERS.encode("utf-16-be"),
}


def windows_path(path):
    # Wine's drive Z: is the root of the file system.
    return "Z:" + path.replace("/", "\\")


def run_version(program, runner, data):
    """Runs `quizkonfig.exe < svar.txt` through cmd in a fresh folder. Returns the exit status,
    the standard output and the files that the folder holds afterwards, svar.txt left out."""
    folder = tempfile.mkdtemp(prefix="quizkonfig-answers-")
    try:
        with open(os.path.join(folder, "svar.txt"), "wb") as f:
            f.write(data)
        result = subprocess.run(
            [runner, "cmd", "/c", f"{windows_path(program)} < svar.txt"], cwd=folder,
            stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT,
            env=dict(os.environ, WINEDEBUG="-all"))
        files = {}
        for name in sorted(os.listdir(folder)):
            if name != "svar.txt":
                with open(os.path.join(folder, name), "rb") as f:
                    files[name] = f.read()
        return result.returncode, result.stdout, result.stderr, files
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--runner", required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    plain_stdout = None
    passed = failed = 0
    for name, data in VERSIONS.items():
        status, stdout, stderr, files = run_version(program, args.runner, data)
        problems = []
        if status != 0:
            problems.append(f"exit status {status}, expected 0")
        if stderr:
            problems.append(f"standard error {stderr!r}")
        want = {"bildeliste.txt": PICTURES, "config.js": CONFIG}
        if files != want:
            problems.append(f"the folder holds {files!r}\n  expected {want!r}")
        if FAREWELL not in stdout:
            problems.append(f"standard output ends {stdout[-160:]!r}, without the farewell")
        if plain_stdout is None:
            plain_stdout = stdout
        elif stdout != plain_stdout:
            problems.append(f"standard output differs from the plain file's:\n  {stdout!r}\n"
                            f"  plain: {plain_stdout!r}")
        if problems:
            failed += 1
            print(f"FAIL {name}\n" + "\n".join("    " + p for p in problems))
        else:
            passed += 1
            print(f"ok   {name}")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

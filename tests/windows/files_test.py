#!/usr/bin/env python3
"""File and stream tests of quizkonfig.exe under Wine, with redirected standard streams.

Usage: files_test.py --program quizkonfig.exe --runner /usr/lib/wine/wine64

Each case prepares a folder (old files, a folder or a read-only file under a file's name), runs
the program there on a short scripted dialogue and checks the exit status, the error line, the
standard output and every file left in the folder. Run with WINEPREFIX set to a prepared prefix.
"""

import argparse
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True

TIMEOUT = 60.0

ANSWERS = "\n".join([
    "j", "Hovedsteder", "t", "Hovedstaden i Norge?", "Oslo", "oslo", ".", "5", "Ja!", "Nei.",
    "oslo.png", "n", "", ""]).encode("utf-8")

NEW_CONFIG = (
    "let myTitle = \"Hovedsteder\";\n"
    "let theQuestions = [];\n"
    "theQuestions.push(new Question(\"Hovedstaden i Norge?\", [], \"text\", [\"Oslo\", \"oslo\"], "
    "[5], \"Ja!\", \"Nei.\", \"oslo.png\"));\n").encode("utf-8")
NEW_PICTURES = b"oslo.png\n"

# Longer than the new files, so that any old byte left after the new end would show.
OLD_CONFIG = b"let myTitle = \"gammel\";\nlet theQuestions = [];\n" + b"// gammel\n" * 40
OLD_PICTURES = b"gammel.png\n" * 10

FAREWELL = "Spørsmålene er lagret. Ha det bra.\nTrykk ENTER for å avslutte\n".encode("utf-8")
LAST_PROMPT = "Lage mer spørsmål? (j/n): ".encode("utf-8")

# What the system says for ERROR_ACCESS_DENIED: Windows' wording, and Wine's.
ACCESS_DENIED = ("Access is denied.", "Access denied.")

STAMP = r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d "

FOLDER = "folder"  # a folder stands under the file's name


def error_line(operation, name, reasons):
    alternatives = "|".join(re.escape(reason) for reason in reasons)
    return re.compile(f"{STAMP}{operation} {re.escape(name)}: (?:{alternatives})\n")


# name, what the folder holds first, how the input comes, how the output goes, the expected
# status, error line (None for none), whether the farewell is printed, and the files afterwards.
CASES = [
    ("old files are replaced whole", {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES},
     "pipe", "pipe", 0, None, True, {"config.js": NEW_CONFIG, "bildeliste.txt": NEW_PICTURES}),
    ("input from a file, no old files", {}, "file", "pipe", 0, None, True,
     {"config.js": NEW_CONFIG, "bildeliste.txt": NEW_PICTURES}),
    ("a reader that goes away does not stop the run", {"config.js": OLD_CONFIG}, "pipe",
     "closed", 0, None, None, {"config.js": NEW_CONFIG, "bildeliste.txt": NEW_PICTURES}),
    ("a folder named config.js", {"config.js": FOLDER, "bildeliste.txt": OLD_PICTURES}, "pipe",
     "pipe", 1, error_line("open", "config.js", ["is a directory"]), False,
     {"config.js": FOLDER, "bildeliste.txt": OLD_PICTURES}),
    ("a read-only config.js",
     {"config.js": ("read-only", OLD_CONFIG), "bildeliste.txt": OLD_PICTURES}, "pipe", "pipe",
     1, error_line("open", "config.js", ACCESS_DENIED), False,
     {"config.js": ("read-only", OLD_CONFIG), "bildeliste.txt": OLD_PICTURES}),
    ("a folder named bildeliste.txt", {"config.js": OLD_CONFIG, "bildeliste.txt": FOLDER},
     "pipe", "pipe", 1, error_line("open", "bildeliste.txt", ["is a directory"]), False,
     {"config.js": NEW_CONFIG, "bildeliste.txt": FOLDER}),
    ("a read-only bildeliste.txt",
     {"config.js": OLD_CONFIG, "bildeliste.txt": ("read-only", OLD_PICTURES)}, "pipe", "pipe",
     1, error_line("open", "bildeliste.txt", ACCESS_DENIED), False,
     {"config.js": NEW_CONFIG, "bildeliste.txt": ("read-only", OLD_PICTURES)}),
]


def prepare(folder, contents):
    for name, content in contents.items():
        path = os.path.join(folder, name)
        if content == FOLDER:
            os.mkdir(path)
            continue
        read_only = isinstance(content, tuple)
        with open(path, "wb") as f:
            f.write(content[1] if read_only else content)
        if read_only:
            os.chmod(path, 0o444)  # Wine reports a file without write bits as read-only


def found(folder):
    contents = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            contents[name] = FOLDER
            continue
        data = open(path, "rb").read()
        writable = os.stat(path).st_mode & (stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH)
        contents[name] = data if writable else ("read-only", data)
    return contents


def run_case(program, runner, case):
    name, before, stdin_kind, stdout_kind, status, error, farewell, after = case
    folder = tempfile.mkdtemp(prefix="quizkonfig-files-")
    env = dict(os.environ, WINEDEBUG="-all")
    try:
        prepare(folder, before)
        command = [runner, program]
        if stdin_kind == "file":
            with tempfile.TemporaryFile() as answers:
                answers.write(ANSWERS)
                answers.seek(0)
                result = subprocess.run(command, cwd=folder, stdin=answers, capture_output=True,
                                        timeout=TIMEOUT, env=env)
        elif stdout_kind == "closed":
            process = subprocess.Popen(command, cwd=folder, stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
            process.stdout.close()  # nobody reads the dialogue
            _, stderr = process.communicate(ANSWERS, timeout=TIMEOUT)
            result = subprocess.CompletedProcess(command, process.returncode, b"", stderr)
        else:
            result = subprocess.run(command, cwd=folder, input=ANSWERS, capture_output=True,
                                    timeout=TIMEOUT, env=env)

        problems = []
        if result.returncode != status:
            problems.append(f"exit status {result.returncode}, expected {status}")
        stderr = result.stderr.decode("utf-8", errors="replace")
        if error is None and stderr:
            problems.append(f"unexpected standard error {stderr!r}")
        if error is not None and not error.fullmatch(stderr):
            problems.append(f"standard error {stderr!r} does not match {error.pattern!r}")
        if b"\r" in result.stdout:
            problems.append("standard output has a carriage return")
        if farewell is True and not result.stdout.endswith(LAST_PROMPT + FAREWELL):
            problems.append(f"standard output ends {result.stdout[-120:]!r}, not in the farewell")
        if farewell is False and not result.stdout.endswith(LAST_PROMPT):
            problems.append(f"standard output ends {result.stdout[-120:]!r}, not in the last "
                            "prompt")
        left = found(folder)
        if left != after:
            problems.append(f"the folder holds {left!r}\n  expected {after!r}")
        return problems
    finally:
        for root, dirs, files in os.walk(folder):
            for entry in dirs + files:
                os.chmod(os.path.join(root, entry), 0o755)
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--runner", required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    passed = failed = 0
    for case in CASES:
        problems = run_case(program, args.runner, case)
        if problems:
            failed += 1
            print(f"FAIL {case[0]}\n" + "\n".join("    " + p for p in problems))
        else:
            passed += 1
            print(f"ok   {case[0]}")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()

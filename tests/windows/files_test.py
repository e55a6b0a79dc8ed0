#!/usr/bin/env python3
"""Quiz files that Windows will not let quizkonfig.exe replace, under Wine.

Usage: files_test.py --program quizkonfig.exe --holder hold_file.exe --runner /usr/lib/wine/wine64

The end-to-end suite covers the other file faults under Wine; its read-only cases take another
user, which Wine does not have. Here the files get the read-only attribute instead (Wine shows a
file without write bits as read-only), or another Windows program (hold_file.exe) holds one open
without sharing it. Each case runs a short scripted dialogue and checks the exit status, the
error line with the system's message, the standard output and every file left in the folder.
Run with WINEPREFIX set to a prepared prefix.
"""

import argparse
import os
import re
import select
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

OLD_CONFIG = b"let myTitle = \"gammel\";\nlet theQuestions = [];\n" + b"// gammel\n" * 40
OLD_PICTURES = b"gammel.png\n" * 10

LAST_PROMPT = "Lage mer spørsmål? (j/n): ".encode("utf-8")

# What the system says for ERROR_ACCESS_DENIED and ERROR_SHARING_VIOLATION: Windows' wording,
# and Wine's.
ACCESS_DENIED = ("Access is denied.", "Access denied.")
SHARING_VIOLATION = ("The process cannot access the file because it is being used by another "
                     "process.", "Sharing violation.")

STAMP = r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d "


def error_line(operation, name, reasons):
    alternatives = "|".join(re.escape(reason) for reason in reasons)
    return re.compile(f"{STAMP}{operation} {re.escape(name)}: (?:{alternatives})\n")


# name, what the folder holds first, the file that another program holds open and what it
# shares (or None), the expected error line, and the files afterwards.
CASES = [
    ("a read-only config.js",
     {"config.js": ("read-only", OLD_CONFIG), "bildeliste.txt": OLD_PICTURES}, None,
     error_line("open", "config.js", ACCESS_DENIED),
     {"config.js": ("read-only", OLD_CONFIG), "bildeliste.txt": OLD_PICTURES}),
    ("a read-only bildeliste.txt after config.js was written",
     {"config.js": OLD_CONFIG, "bildeliste.txt": ("read-only", OLD_PICTURES)}, None,
     error_line("open", "bildeliste.txt", ACCESS_DENIED),
     {"config.js": NEW_CONFIG, "bildeliste.txt": ("read-only", OLD_PICTURES)}),
    ("both read-only: the first one stops the run",
     {"config.js": ("read-only", OLD_CONFIG), "bildeliste.txt": ("read-only", OLD_PICTURES)},
     None, error_line("open", "config.js", ACCESS_DENIED),
     {"config.js": ("read-only", OLD_CONFIG), "bildeliste.txt": ("read-only", OLD_PICTURES)}),
    ("config.js held open for reading only",
     {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES}, ("config.js", "read"),
     error_line("open", "config.js", SHARING_VIOLATION),
     {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES}),
    ("bildeliste.txt held open without sharing",
     {"config.js": OLD_CONFIG, "bildeliste.txt": OLD_PICTURES}, ("bildeliste.txt", "none"),
     error_line("open", "bildeliste.txt", SHARING_VIOLATION),
     {"config.js": NEW_CONFIG, "bildeliste.txt": OLD_PICTURES}),
]


def hold(runner, holder, folder, name, sharing, env):
    """Starts hold_file.exe on `name` and waits until it has the file open."""
    process = subprocess.Popen([runner, holder, name, sharing], cwd=folder, env=env,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    ready, _, _ = select.select([process.stdout], [], [], TIMEOUT)
    if not ready or process.stdout.readline() != b"held\n":
        process.kill()
        process.wait()
        raise RuntimeError(f"hold_file.exe did not open {name}")
    return process


def prepare(folder, contents):
    for name, content in contents.items():
        path = os.path.join(folder, name)
        read_only = isinstance(content, tuple)
        with open(path, "wb") as f:
            f.write(content[1] if read_only else content)
        if read_only:
            os.chmod(path, 0o444)  # Wine reports a file without write bits as read-only


def found(folder):
    contents = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        data = open(path, "rb").read()
        writable = os.stat(path).st_mode & (stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH)
        contents[name] = data if writable else ("read-only", data)
    return contents


def run_case(program, holder, runner, case):
    name, before, held, error, after = case
    folder = tempfile.mkdtemp(prefix="quizkonfig-files-")
    env = dict(os.environ, WINEDEBUG="-all")
    holding = None
    try:
        prepare(folder, before)
        if held:
            holding = hold(runner, holder, folder, *held, env)
        result = subprocess.run([runner, program], cwd=folder, input=ANSWERS,
                                capture_output=True, timeout=TIMEOUT, env=env)
        if holding:
            holding.stdin.close()
            holding.wait(timeout=TIMEOUT)
            holding = None
        problems = []
        if result.returncode != 1:
            problems.append(f"exit status {result.returncode}, expected 1")
        stderr = result.stderr.decode("utf-8", errors="replace")
        if not error.fullmatch(stderr):
            problems.append(f"standard error {stderr!r} does not match {error.pattern!r}")
        # The dialogue up to the last prompt, no farewell.
        if not result.stdout.endswith(LAST_PROMPT) or b"\r" in result.stdout:
            problems.append(f"standard output ends {result.stdout[-120:]!r}, not in the last "
                            "prompt")
        left = found(folder)
        if left != after:
            problems.append(f"the folder holds {left!r}\n  expected {after!r}")
        return problems
    finally:
        if holding:
            holding.kill()
            holding.wait()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--holder", required=True, help="hold_file.exe")
    parser.add_argument("--runner", required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    holder = os.path.abspath(args.holder)

    passed = failed = 0
    for case in CASES:
        problems = run_case(program, holder, args.runner, case)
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

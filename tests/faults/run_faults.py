#!/usr/bin/env python3
"""Fails each file operation of a save in turn and checks that no quiz is ever half written.

The program runs once under the preloaded library fail_nth.so to list the file operations that a
save makes in the quiz folder; then once more for each of them, with that one operation failing,
once with EIO and once with ENOSPC. It does so twice: over earlier, longer files, and in an
empty folder. After every run:

- config.js and bildeliste.txt each hold either exactly their old bytes (or are still missing)
  or exactly the new ones, and the new ones only once the file's rename has gone through;
- nothing but the two files is left in the folder (no temporary file);
- a failure that can lose data gives exit status 1, no farewell on standard output and one error
  line on standard error naming the operation ("open" or "write") and the file;
- a failure of closing a descriptor that was never written (the check for write access, the
  folder after its flush) changes nothing: the run ends normally and both files are new.

Usage: run_faults.py --program PATH --preload PATH
"""

import argparse
import errno
import os
import re
import shutil
import subprocess
import sys
import tempfile

FAREWELL = "Spørsmålene er lagret. Ha det bra.".encode()
FILES = ("config.js", "bildeliste.txt")
ERROR_LINE = re.compile(
    rb"^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} (open|write) (config\.js|bildeliste\.txt): (.*)\n\Z"
)

# The kind of operation, as the library logs it, and the operation word of the error line.
# None: a failure the program rightly ignores, or gets round.
ERROR_WORD = {
    "open": "open",  # the existing file, opened to see whether it may be written
    "create": "open",  # the temporary file
    "chmod": "open",  # giving the temporary file the old file's mode
    "write": "write",
    "flush": "write",
    "close-written": "write",
    "rename": "write",
    "open-folder": "write",
    "flush-folder": "write",
    "close": None,
}


QUESTIONS = 9000  # enough for config.js to take several pieces


def session():
    """A scripted dialogue whose files take several pieces of 256 KiB each to write."""
    lines = ["j", "Prøve-quiz \"med\" sitater"]
    for n in range(1, QUESTIONS + 1):
        kind = "smt"[n % 3]
        lines.append(kind)
        lines.append(f"Spørsmål nummer {n}: hva er riktig her? " + "x" * (n % 40))
        alts = [f"Alternativ {n}.{i} med litt tekst" for i in range(3 + n % 3)]
        lines += alts + ["."]
        if kind == "s":
            lines += ["r" if i == 1 else "f" for i in range(len(alts))]
            lines += ["5"]  # points for the one right alternative
            lines += ["Riktig!", "Feil."]
            lines += [f"bilder/sporsmal-{n:05d}-med-et-langt-filnavn-for-testen.png", "3"]
        elif kind == "m":
            lines += ["r" if i % 2 == 0 else "f" for i in range(len(alts))]
            lines += [str(2 if i % 2 == 0 else -1) for i in range(len(alts))]
            lines += ["2", "4", "."]
            lines += ["Svakt", "Bra", "Perfekt"]
            lines += [f"bilder/flervalg-{n:05d}-med-et-langt-filnavn-for-testen.png", "2"]
        else:
            lines += ["7", "Ja!", "Nei.", ""]
        lines.append("j" if n < QUESTIONS else "n")
    lines.append("")  # Enter after the farewell
    return ("\n".join(lines) + "\n").encode()


def old_files():
    """Earlier files, longer than the new ones, so that leftover old bytes would show."""
    return {
        "config.js": b"let myTitle = \"Gammel\";\nlet theQuestions = [];\n" + b"// gammel\n" * 200000,
        "bildeliste.txt": b"gammelt-bilde.png\n" * 200000,
    }


def run(program, preload, folder, answers, env_extra):
    env = dict(os.environ)
    env["LD_PRELOAD"] = preload
    env.update(env_extra)
    return subprocess.run(
        [program], input=answers, cwd=folder, env=env, capture_output=True, timeout=60
    )


def prepared_folder(parent, name, old):
    folder = os.path.join(parent, name)
    os.mkdir(folder)
    for file_name, content in old.items():
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(content)
    return folder


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def read_log(path):
    operations = []
    with open(path) as f:
        for line in f:
            number, kind, name = line.rstrip("\n").split(" ", 2)
            operations.append((int(number), kind, name))
    return operations


def file_of(name, current):
    """Which of the two files an operation belongs to; folder operations to the last one seen."""
    for file_name in FILES:
        if file_name in name:
            return file_name
    return current


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--preload", required=True)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    preload = os.path.abspath(args.preload)
    answers = session()
    failures = []
    for scenario, old, env in (("over earlier files", old_files(), {}),
                               ("in an empty folder", {}, {})):
        failures += fail_each(program, preload, answers, scenario, old, env)

    if failures:
        print("\n".join(failures))
        print(f"FAILED: {len(failures)} run(s)")
        sys.exit(1)
    print("every failure left each file old or new, whole, and no temporary file")


def fail_each(program, preload, answers, scenario, old, env):
    failures = []
    with tempfile.TemporaryDirectory(prefix="quiz-faults-") as parent:
        # A run without failures: the new files, and the list of operations to fail.
        log = os.path.join(parent, "operations.log")
        folder = prepared_folder(parent, "clean", old)
        clean = run(program, preload, folder, answers, {**env, "QUIZ_FAIL_LOG": log})
        if clean.returncode != 0 or FAREWELL not in clean.stdout:
            sys.exit(f"the run without failures did not finish: status {clean.returncode}, "
                     f"stderr {clean.stderr[-300:]!r}")
        new = {name: read(folder, name) for name in FILES}
        operations = read_log(log)

        # The seam itself must be seen working, or every check below would pass for nothing.
        seen = {}
        current = None
        for _, kind, name in operations:
            current = file_of(name, current)
            seen.setdefault(current, set()).add(kind)
        needed = {"create", "write", "flush", "close-written", "rename", "open-folder",
                  "flush-folder"}
        if old:
            needed |= {"open", "chmod"}  # the existing file is checked and its mode kept
        for file_name in FILES:
            missing = needed - seen.get(file_name, set())
            if missing:
                sys.exit(f"the library saw no {sorted(missing)} for {file_name}; log: {operations}")
        for file_name in old:
            if new[file_name] == old[file_name]:
                sys.exit(f"{file_name}: the run without failures left the old file")
        writes = [op for op in operations
                  if op[1] == "write" and file_of(op[2], None) == "config.js"]
        if len(writes) < 2:
            sys.exit(f"config.js was written in {len(writes)} piece(s); the test needs a quiz "
                     "that takes several, so that a failure can come between them")

        renamed_at = {}
        current = None
        for number, kind, name in operations:
            current = file_of(name, current)
            if kind == "rename":
                renamed_at[current] = number

        print(f"{scenario}: {len(operations)} file operations in a save; "
              "failing each with EIO and ENOSPC")
        current = None
        for number, kind, name in operations:
            current = file_of(name, current)
            for code in (errno.EIO, errno.ENOSPC):
                label = (f"{scenario}: #{number} {kind} {name} "
                         f"failing with {errno.errorcode[code]}")
                folder = prepared_folder(parent, f"run-{number}-{code}", old)
                result = run(program, preload, folder, answers,
                             {**env, "QUIZ_FAIL_AT": str(number), "QUIZ_FAIL_ERRNO": str(code)})
                problems = check(result, folder, ERROR_WORD[kind], current, number, code,
                                 old, new, renamed_at)
                if problems:
                    failures.append(f"{label}:\n    " + "\n    ".join(problems))
                shutil.rmtree(folder)
    return failures


def check(result, folder, word, file_name, number, code, old, new, renamed_at):
    problems = []
    if word is None:
        # Nothing was written through this descriptor, or the save got round the failure: the
        # run goes on as if nothing happened.
        expected = dict(new)
    else:
        # A file is new once its rename has gone through; before that it is as it was.
        expected = {name: new[name] if renamed_at[name] < number else old.get(name)
                    for name in FILES}

    left = sorted(os.listdir(folder))
    wanted = sorted(name for name in FILES if expected[name] is not None)
    if left != wanted:
        problems.append(f"the folder holds {left}, expected {wanted}")
    for name in FILES:
        if expected[name] is None or not os.path.exists(os.path.join(folder, name)):
            continue
        content = read(folder, name)
        if content != expected[name]:
            what = "new" if expected[name] is new[name] else "old"
            state = ("the old one" if content == old.get(name) else
                     "the new one" if content == new[name] else f"{len(content)} other bytes")
            problems.append(f"{name} should be the {what} file, but is {state}")

    if word is None:
        if result.returncode != 0:
            problems.append(f"exit status {result.returncode}, expected 0")
        if FAREWELL not in result.stdout:
            problems.append("no farewell on standard output")
        if result.stderr:
            problems.append(f"standard error: {result.stderr!r}")
        return problems

    if result.returncode != 1:
        problems.append(f"exit status {result.returncode}, expected 1")
    if FAREWELL in result.stdout:
        problems.append("the farewell was printed")
    match = ERROR_LINE.match(result.stderr)
    if not match:
        problems.append(f"standard error is not one error line: {result.stderr!r}")
    else:
        reason = os.strerror(code).encode()
        if match.group(1).decode() != word:
            problems.append(f"the error line says {match.group(1).decode()}, expected {word}")
        if match.group(2).decode() != file_name:
            problems.append(f"the error line names {match.group(2).decode()}, expected {file_name}")
        if match.group(3) != reason:
            problems.append(f"the error line gives {match.group(3)!r}, expected {reason!r}")
    return problems


if __name__ == "__main__":
    main()

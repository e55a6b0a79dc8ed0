#!/usr/bin/env python3
"""Measures quizkonfig against the cost of merely moving its bytes.

1. A scripted session of 100,000 questions of mixed kinds (about 40 MB of answers) is run by the
   program, stdout to /dev/null, in a scratch folder. The baseline moves the same bytes with
   standard tools: cat of the session and of the expected standard output to /dev/null, and dd
   with conv=fsync of each expected file into the same folder. Wall time is taken from pairs of
   alternating runs after a warm-up; peak memory with GNU time (%M).
2. The time to the first prompt (standard input empty) against a program that does nothing,
   built with g++ -O2.
3. The write calls to standard output against the read calls on standard input, under strace,
   with the session given as a file and piped in.

Usage: bench/bench.py [--program build/default/quizkonfig] [--pairs 7] [--questions 100000]
Needs g++, GNU time (/usr/bin/time) and strace. Not part of the test run.
"""

import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FAREWELL = "Spørsmålene er lagret. Ha det bra.\n".encode()

# Targets, as multiples of the baseline.
WALL_RATIO = 1.5
MEMORY_RATIO = 2.0
START_RATIO = 0.85
OUTPUT_PIECE = 64 * 1024
SPARE_WRITES = 4


# ---------------------------------------------------------------------------------------------
# The session


def js_text(text):
    escaped = (text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
               .replace("\r", "\\r"))
    return f'"{escaped}"'


def js_list(items):
    return "[" + ", ".join(items) + "]"


def render(q):
    """The config.js line that a question should give, written out independently of the code."""
    head = f"theQuestions.push(new Question({js_text(q['theQ'])}, "
    if q["kind"] == "t":
        return (head + '[], "text", ' + js_list(map(js_text, q["alts"])) + ", " +
                js_list(map(str, q["points"])) + ", " + js_text(q["rKomm"]) + ", " +
                js_text(q["fKomm"]) + ", " + js_text(q["pic"]) + "));")
    kind_word = "single" if q["kind"] == "s" else "multiple"
    line = (head + js_list(map(js_text, q["alts"])) + f', "{kind_word}", ' +
            js_list("true" if a else "false" for a in q["answers"]) + ", " +
            js_list(map(str, q["points"])) + ", ")
    if q["kind"] == "s":
        line += js_text(q["rKomm"]) + ", " + js_text(q["fKomm"]) + ", "
    else:
        line += '"", "", '
    line += js_text(q["pic"]) + ", " + str(q["apl"])
    if q["kind"] == "m":
        line += ", " + js_list(map(str, q["thresh"])) + ", " + js_list(map(js_text, q["mKomm"]))
    return line + "));"


class Texts:
    """Texts of 20 to 80 bytes cut from a pool of words, Norwegian letters and a few quotes."""

    def __init__(self, rng):
        words = ("hva heter hovedstaden i landet som ligger nord for Sverige og hvor mange "
                 "innbyggere har byen fjell elv innsjø øy bre dal fjord skog by bygd år måned "
                 "spørsmål svar riktig feil poeng \"sitat\" sti\\til\\fil 1905 1814 17. mai").split()
        self.rng = rng
        self.pool = " ".join(rng.choice(words) for _ in range(200000))

    def __call__(self):
        length = self.rng.randint(20, 80)  # in bytes; a Norwegian letter takes two
        start = self.rng.randrange(len(self.pool) - length)
        text = self.pool[start:start + length]
        while len(text.encode()) > length:
            text = text[:-1]
        return text


def make_session(path, questions, seed=1):
    """Writes the session and returns what the files should hold, for spot checks."""
    rng = random.Random(seed)
    text = Texts(rng)
    lines = ["j", "Benkemerking: " + text()]
    checks = {}  # question number -> (index of its line in config.js or None, expected line, pic)
    spot = {1, 2, 3, questions // 2, questions - 1, questions}
    config_line = 2  # the two header lines come first
    recognised = 0
    for n in range(1, questions + 1):
        roll = rng.random()
        kind = "s" if roll < 0.40 else "m" if roll < 0.70 else "t" if roll < 0.98 else "x"
        q = {"kind": kind, "theQ": "", "alts": [], "answers": [], "points": [], "rKomm": "",
             "fKomm": "", "pic": "", "apl": 0, "thresh": [], "mKomm": []}
        lines.append(kind)
        if kind in "sm":
            q["theQ"] = text()
            q["alts"] = [text() for _ in range(rng.randint(3, 5))]
            lines += [q["theQ"]] + q["alts"] + ["."]
            q["answers"] = [rng.random() < 0.4 for _ in q["alts"]]
            lines += ["r" if a else "f" for a in q["answers"]]
            if kind == "s":
                q["points"] = [rng.randint(1, 10) if a else 0 for a in q["answers"]]
                lines += [str(p) for p, a in zip(q["points"], q["answers"]) if a]
                q["rKomm"], q["fKomm"] = text(), text()
                lines += [q["rKomm"], q["fKomm"]]
            else:
                q["points"] = [rng.randint(1, 10) if a else -rng.randint(1, 5)
                               for a in q["answers"]]
                lines += [str(p) for p in q["points"]]
                typed = sorted(rng.sample(range(1, 30), rng.randint(0, 4)))
                q["thresh"] = [0] + typed
                lines += [str(t) for t in typed] + ["."]
                q["mKomm"] = [text() for _ in q["thresh"]]
                lines += q["mKomm"]
            q["pic"] = f"bilder/sporsmal-{n:06d}-valg.png" if rng.random() < 0.75 else ""
            q["apl"] = rng.randint(1, 5)
            lines += [q["pic"], str(q["apl"])]
        elif kind == "t":
            q["theQ"] = text()
            q["alts"] = [text() for _ in range(rng.randint(1, 4))]
            q["points"] = [rng.randint(1, 10)]
            q["rKomm"], q["fKomm"] = text(), text()
            q["pic"] = f"bilder/sporsmal-{n:06d}-tekst.jpg" if rng.random() < 0.75 else ""
            lines += [q["theQ"]] + q["alts"] + [".", str(q["points"][0]), q["rKomm"], q["fKomm"],
                                                 q["pic"]]
        if n in spot:
            checks[n] = (config_line if kind != "x" else None,
                         render(q) if kind != "x" else None, q["pic"])
        if kind != "x":
            config_line += 1
            recognised += 1
        if n < questions and rng.random() < 0.01:
            lines.append("ja")  # not an answer to the yes/no question: asked again
        lines.append("j" if n < questions else "n")
    lines.append("")  # Enter after the farewell
    with open(path, "wb") as f:
        for start in range(0, len(lines), 10000):
            f.write(("\n".join(lines[start:start + 10000]) + "\n").encode())
    return checks, recognised


def check_output(folder, stdout_path, checks, questions, recognised):
    """Checks once that the program's files are what the session should produce."""
    with open(os.path.join(folder, "config.js"), "rb") as f:
        config = f.read().split(b"\n")
    with open(os.path.join(folder, "bildeliste.txt"), "rb") as f:
        pictures = f.read().split(b"\n")
    problems = []
    if config[-1] != b"" or len(config) - 1 != 2 + recognised:
        problems.append(f"config.js has {len(config) - 1} lines, expected {2 + recognised}")
    if pictures[-1] != b"" or len(pictures) - 1 != questions:
        problems.append(f"bildeliste.txt has {len(pictures) - 1} lines, expected {questions}")
    for n, (index, line, pic) in sorted(checks.items()):
        if index is not None and config[index] != line.encode():
            problems.append(f"question {n}: config.js has {config[index][:120]!r}...")
        if pictures[n - 1] != pic.encode():
            problems.append(f"question {n}: bildeliste.txt has {pictures[n - 1]!r}, not {pic!r}")
    with open(stdout_path, "rb") as f:
        stdout = f.read()
    headings = len(re.findall("\nSpørsmål [0-9]+:\n".encode(), stdout))
    if headings != questions:
        problems.append(f"standard output has {headings} question headings, not {questions}")
    if not stdout.endswith(FAREWELL + "Trykk ENTER for å avslutte\n".encode()):
        problems.append("standard output does not end with the farewell")
    if problems:
        sys.exit("the program's output is not what the session should give:\n  " +
                 "\n  ".join(problems))


# ---------------------------------------------------------------------------------------------
# Measuring


def spawn_wait(argv, stdin="/dev/null", stdout="/dev/null", cwd=None):
    """Runs a program and returns its wall time in seconds; little more than fork, exec, wait."""
    actions = [(os.POSIX_SPAWN_OPEN, 0, stdin, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
    here = os.getcwd()
    if cwd:
        os.chdir(cwd)  # posix_spawn has no working-directory action before Python 3.13
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - start
    finally:
        os.chdir(here)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv} ended with status {os.waitstatus_to_exitcode(status)}")
    return elapsed


def peak_kib(argv, stdin, cwd):
    """Peak resident memory of a program, in KiB, from GNU time (started small, not from us)."""
    with tempfile.NamedTemporaryFile("r") as report, open(stdin, "rb") as given:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, stdin=given,
                       stdout=subprocess.DEVNULL, cwd=cwd, check=True)
        return int(report.read().split()[-1])


def count_calls(program, session, cwd, scratch, piped):
    """Reads from standard input and writes to standard output, as strace sees them. The session
    is given as the file itself or through a pipe."""
    log = os.path.join(scratch, "strace.log")
    trace = ["strace", "-f", "-qq", "-s", "0", "-e", "trace=read,write", "-o", log, program]
    with open(session, "rb") as given:
        if piped:
            feeder = subprocess.Popen(["cat"], stdin=given, stdout=subprocess.PIPE)
            subprocess.run(trace, stdin=feeder.stdout, stdout=subprocess.DEVNULL, cwd=cwd,
                           check=True)
            feeder.stdout.close()
            feeder.wait()
        else:
            subprocess.run(trace, stdin=given, stdout=subprocess.DEVNULL, cwd=cwd, check=True)
    reads = writes = 0
    with open(log) as f:
        for line in f:
            call = line.split(None, 1)[-1] if line[0].isdigit() else line
            if call.startswith("read(0,"):
                reads += 1
            elif call.startswith("write(1,"):
                writes += 1
    os.remove(log)
    return reads, writes


def find_tool(name):
    path = shutil.which(name)
    if not path:
        sys.exit(f"{name} is needed (Debian: apt-get install {name})")
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "default",
                                                          "quizkonfig"))
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--questions", type=int, default=100000)
    parser.add_argument("--start-runs", type=int, default=300)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    if not (os.path.isfile(program) and os.access(program, os.X_OK)):
        # sys.exit with a text prints it on standard error and ends with status 1.
        sys.exit(f"no program at {program}; build it first, in {os.path.dirname(HERE)}:\n"
                 "    cmake --preset default && cmake --build --preset default")
    if args.pairs < 5:
        sys.exit("at least 5 pairs")
    if not os.path.exists("/usr/bin/time"):
        sys.exit("GNU time is needed at /usr/bin/time (Debian: apt-get install time)")
    cat, dd, gxx = find_tool("cat"), find_tool("dd"), find_tool("g++")
    find_tool("strace")

    with tempfile.TemporaryDirectory(prefix="quiz-bench-") as scratch:
        session = os.path.join(scratch, "session.txt")
        checks, recognised = make_session(session, args.questions)
        session_bytes = os.path.getsize(session)
        quiz = os.path.join(scratch, "quiz")  # where the program and dd write their files
        expected = os.path.join(scratch, "expected")
        os.mkdir(quiz)
        os.mkdir(expected)

        # One run for the expected output, checked once.
        stdout_path = os.path.join(expected, "stdout.txt")
        spawn_wait([program], stdin=session, stdout=stdout_path, cwd=expected)
        check_output(expected, stdout_path, checks, args.questions, recognised)
        stdout_bytes = os.path.getsize(stdout_path)
        config = os.path.join(expected, "config.js")
        pictures = os.path.join(expected, "bildeliste.txt")

        def run_program():
            return spawn_wait([program], stdin=session, cwd=quiz)

        def run_baseline():
            return (spawn_wait([cat], stdin=session) + spawn_wait([cat], stdin=stdout_path) +
                    sum(spawn_wait([dd, f"if={source}", f"of={os.path.join(quiz, name)}",
                                    "bs=1M", "conv=fsync", "status=none"])
                        for source, name in ((config, "config.js"), (pictures, "bildeliste.txt"))))

        run_program(), run_baseline()  # warm-up: the page cache, the disk's journal
        program_times, baseline_times = [], []
        for pair in range(args.pairs):
            # Which goes first alternates, so neither always follows the other's writes.
            if pair % 2 == 0:
                program_times.append(run_program())
                baseline_times.append(run_baseline())
            else:
                baseline_times.append(run_baseline())
                program_times.append(run_program())
        peaks = [peak_kib([program], session, quiz) for _ in range(3)]

        # Time to the first prompt: the banner, the prompt, the end of the input.
        nothing_source = os.path.join(scratch, "nothing.cpp")
        nothing = os.path.join(scratch, "nothing")
        with open(nothing_source, "w") as f:
            f.write("int main() {}\n")
        subprocess.run([gxx, "-O2", "-o", nothing, nothing_source], check=True)
        for _ in range(20):
            spawn_wait([program], cwd=quiz), spawn_wait([nothing], cwd=quiz)
        start_program, start_nothing = [], []
        for _ in range(args.start_runs):
            start_program.append(spawn_wait([program], cwd=quiz))
            start_nothing.append(spawn_wait([nothing], cwd=quiz))

        calls = {how: count_calls(program, session, quiz, scratch, how == "pipe")
                 for how in ("file", "pipe")}
        config_bytes, pictures_bytes = os.path.getsize(config), os.path.getsize(pictures)

    wall_program = statistics.median(program_times)
    wall_baseline = statistics.median(baseline_times)
    peak = max(peaks) * 1024
    first_program = statistics.median(start_program)
    first_nothing = statistics.median(start_nothing)

    def verdict(ok):
        return "ok" if ok else "MISSED"

    mb = 1e6
    print(f"session: {args.questions} questions, {session_bytes / mb:.1f} MB of answers; "
          f"output {stdout_bytes / mb:.1f} MB to stdout, config.js "
          f"{config_bytes / mb:.1f} MB, bildeliste.txt {pictures_bytes / mb:.1f} MB")
    print(f"{'measure':<34}{'quizkonfig':>14}{'baseline':>14}{'ratio':>8}{'target':>9}  verdict")
    rows = [
        (f"wall time, median of {args.pairs} pairs", f"{wall_program * 1e3:.0f} ms",
         f"{wall_baseline * 1e3:.0f} ms", wall_program / wall_baseline, WALL_RATIO),
        ("peak memory vs session size", f"{peak / mb:.1f} MB", f"{session_bytes / mb:.1f} MB",
         peak / session_bytes, MEMORY_RATIO),
        (f"first prompt, median of {args.start_runs}", f"{first_program * 1e3:.2f} ms",
         f"{first_nothing * 1e3:.2f} ms", first_program / first_nothing, START_RATIO),
    ]
    for name, mine, theirs, ratio, target in rows:
        print(f"{name:<34}{mine:>14}{theirs:>14}{ratio:>7.2f}x{target:>8.2f}x  "
              f"{verdict(ratio <= target)}")
    for how, (reads, writes) in calls.items():
        allowed = reads + -(-stdout_bytes // OUTPUT_PIECE) + SPARE_WRITES
        print(f"{'stdout writes vs stdin reads, ' + how:<34}{writes:>14}{reads:>14}{'':>8}"
              f"{'<= ' + str(allowed):>9}  {verdict(writes <= allowed)}")
    print(f"  (allowed: one write per read, one per 64 KiB of output, {SPARE_WRITES} spare)")
    print(f"  wall times, quizkonfig: {' '.join(f'{t * 1e3:.0f}' for t in program_times)} ms")
    print(f"  wall times, baseline:   {' '.join(f'{t * 1e3:.0f}' for t in baseline_times)} ms")
    print(f"  peak memory of 3 runs:  {' '.join(f'{p / 1024:.1f}' for p in peaks)} MiB")


if __name__ == "__main__":
    main()

"""A quiz read back: `quizkonfig --svar FILE` prints the answers that make the quiz in FILE (a
config.js or an answer file), and `quizkonfig config.js` makes the same quiz again; both are
checked against the reference model, over random sessions and on files that are no quiz."""

import os
import random
import subprocess

import reference as ref
import test_dialogue
from harness import Failure, Folder, Result, add_case, case, command, compare, expect

TIMEOUT = 20


def run_args(ctx, cwd, args, stdin=b""):
    proc = subprocess.run(command(ctx) + list(args), cwd=cwd, input=stdin, capture_output=True,
                          timeout=TIMEOUT)
    return Result(proc.stdout, proc.stderr, proc.returncode)


def pictures_of_questions(records):
    """bildeliste.txt of a quiz read back from config.js: it holds only the known kinds."""
    known = [r for r in records if r.qType in (b"s", b"m", b"t")]
    return ref.render_picture_list(known or [ref.Record(b"")])


def round_trip(ctx, data: bytes):
    """A session that saves: its config.js gives the answers of its quiz, which replay to the
    same config.js, and so does the program given config.js itself; svar.txt's replay too."""
    exp = ref.run(data)
    if exp.files is None:
        return
    dialogue = ref.Dialogue(data)
    title, records = dialogue.interview()
    pictures = pictures_of_questions(records)
    with Folder() as folder:
        folder.write("config.js", exp.files["config.js"])
        folder.write("mine svar.txt", data)
        before = folder.snapshot()
        for name, want in [("config.js", ref.answers_of(title, [r for r in records
                                                               if r.qType in (b"s", b"m", b"t")])),
                           ("mine svar.txt", exp.answers)]:
            got = run_args(ctx, folder.path, ["--svar", name])
            expect(compare(got, want, 0, None, before, {}, folder), f"--svar {name}:")
        answers = run_args(ctx, folder.path, ["--svar", "config.js"]).stdout
    for label, args, stdin in [("replayed", [], answers), ("given config.js", ["config.js"], b"")]:
        with Folder() as fresh:
            fresh.write("config.js", exp.files["config.js"])
            got = run_args(ctx, fresh.path, args, stdin)
            # The dialogue's screen is that of the answers; the files are the quiz's.
            expect(compare(Result(b"", got.stderr, got.status), None, 0, None, None,
                           {"config.js": exp.files["config.js"], "bildeliste.txt": pictures},
                           fresh), f"{label}:")
    with Folder() as fresh:
        got = run_args(ctx, fresh.path, [], exp.answers)
        expect(compare(got, None, 0, None, {}, exp.files, fresh), "svar.txt replayed:")


def register_round_trips(seeds=range(40)):
    for seed in seeds:
        def check(ctx, seed=seed):
            try:
                round_trip(ctx, test_dialogue.random_session(seed))
            except Failure as failure:
                raise Failure(f"seed {seed}\n{failure}")
        add_case(f"quiz-files/round-trip-{seed}", check, linux_only=True)


register_round_trips()


@case("quiz-files/round-trip-golden")
def golden_round_trip(ctx):
    with open(os.path.join(test_dialogue.GOLDEN, "input.txt"), "rb") as f:
        round_trip(ctx, f.read())


MALFORMED = b'let myTitle = "Q";\nlet theQuestions = [];\ntheQuestions.push(new Question("a\\q"));\n'
HALF = b"j\nTittel\ns\nQ\n"


@case("quiz-files/what-is-not-a-quiz")
def not_a_quiz(ctx):
    """A missing file, a folder, a config.js that the program could not have made, answers that
    stop before the quiz is done: one error line, status 1, nothing on standard output, nothing
    written; the same for the program given such a config.js."""
    cases = [
        # The system's own text, which only Linux's is known here.
        *([(["--svar", "borte.js"], "open borte.js: No such file or directory")]
          if ctx.native else []),
        (["--svar", "mappe"], "open mappe: is a directory"),
        (["--svar", "config.js"], "config.js linje 3: ukjent escape «\\q»"),
        (["--svar", "halv.txt"], "halv.txt: svarene lager ikke en hel quiz"),
        (["config.js"], "config.js linje 3: ukjent escape «\\q»"),
    ]
    for args, error in cases:
        with Folder() as folder:
            os.mkdir(folder.join("mappe"))
            folder.write("config.js", MALFORMED)
            folder.write("halv.txt", HALF)
            before = folder.snapshot()
            got = run_args(ctx, folder.path, args)
            expect(compare(got, b"", 1, error, before, {}, folder), " ".join(args) + ":")


@case("quiz-files/redirected-config-js-declines")
def redirected_config(ctx):
    """Redirected, config.js is read as answers, as ever: its first line is no "j"."""
    with Folder() as folder:
        folder.write("config.js", b'let myTitle = "Q";\nlet theQuestions = [];\n')
        before = folder.snapshot()
        with open(folder.join("config.js"), "rb") as stdin:
            got = run_args(ctx, folder.path, [], stdin.read())
        expect(compare(got, ref.run(b'let myTitle = "Q";\n').stdout, 0, None, before, {}, folder))


@case("quiz-files/usage")
def svar_usage(ctx):
    for args in (["--svar"], ["--svar", "a", "b"]):
        got = run_args(ctx, os.getcwd(), args)
        if got.status != 2 or got.stdout or b"Bruk: quizkonfig" not in got.stderr:
            raise Failure(f"{args}: status {got.status}, stdout {got.stdout!r}, "
                          f"stderr {got.stderr!r}")

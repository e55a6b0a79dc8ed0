"""Saving when the system makes it hard: a folder that may be written but not read, or read but
not written, another user's files, limits on memory and file size, and signals that arrive
while a temporary file exists."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import reference as ref
from harness import (NOBODY, STAMP, Failure, Folder, Result, Skip, add_case, as_user, case,
                     command, compare, expect, run)
from test_dialogue import OLD_FILES, lines, need, quiz, single, text
from test_system import BEFORE_SAVING, FINISHED, SESSION, big_session, saving_fails, write_old

OTHER_GROUP = 4321  # a group that only the cases below give anyone
TEMP_NAME = re.compile(r"\.(config\.js|bildeliste\.txt)\..+\.tmp")


def owner_and_mode(path):
    info = os.stat(path)
    return info.st_uid, info.st_gid, info.st_mode & 0o7777


def without_farewell(expected):
    assert expected.stdout.endswith(ref.FAREWELL)
    return expected.stdout[:-len(ref.FAREWELL)]


# --- A folder that may be written but not read -----------------------------------------------

@case("save/folder-written-but-not-read", linux_only=True)
def folder_not_read(ctx):
    """Mode 0333: each file is renamed into place, and that the folder cannot then be opened to
    be flushed is no failure; bildeliste.txt is written too."""
    nobody = as_user(ctx, NOBODY)
    for old in (True, False):
        with Folder() as folder:
            if old:
                write_old(folder)
                for name in OLD_FILES:
                    os.chown(folder.join(name), NOBODY, NOBODY)
            os.chown(folder.path, NOBODY, NOBODY)
            os.chmod(folder.path, 0o333)
            before = folder.snapshot()
            result = run(nobody, folder.path, SESSION)
            expect(compare(result, FINISHED.stdout, 0, None, before, FINISHED.files, folder),
                   "over old files" if old else "in an empty folder")


# --- A folder that may be read but not written: the files are written in place ---------------

def in_place_session():
    data = big_session(600)
    expected = ref.run(data)
    need(len(expected.files["config.js"]) > 2 * IN_PLACE_LIMIT, "the session is too small")
    return data, expected


IN_PLACE_LIMIT = 20 * 1024

# name -> (mode of each old file, which nobody owns; file-size limit; error line; what the
# folder holds after, given the new files)
IN_PLACE = {
    "both-files": ({"config.js": 0o666, "bildeliste.txt": 0o640}, None, None,
                   lambda new: new),
    # Both files are opened before either is cut: a picture list that cannot be written, or
    # cannot be made (missing in a folder that takes no new file), leaves config.js old.
    "config.js-only": ({"config.js": 0o644}, None, "open bildeliste.txt: Permission denied",
                       lambda new: {"config.js": OLD_FILES["config.js"]}),
    "bildeliste.txt-read-only": ({"config.js": 0o644, "bildeliste.txt": 0o444}, None,
                                 "open bildeliste.txt: Permission denied",
                                 lambda new: OLD_FILES),
    # A failure part-way leaves the file cut short: the price of having no temporary file.
    "config.js-over-file-size-limit": (
        {"config.js": 0o644, "bildeliste.txt": 0o644}, IN_PLACE_LIMIT,
        "write config.js: File too large",
        lambda new: {"config.js": new["config.js"][:IN_PLACE_LIMIT],
                     "bildeliste.txt": OLD_FILES["bildeliste.txt"]}),
}


def register_in_place():
    for name, (modes, limit, error, after) in IN_PLACE.items():
        def check(ctx, modes=modes, limit=limit, error=error, after=after):
            nobody = as_user(ctx, NOBODY)
            data, expected = in_place_session()
            with Folder() as folder:
                for file, mode in modes.items():
                    folder.write(file, OLD_FILES[file], mode)
                    os.chown(folder.join(file), NOBODY, NOBODY)
                os.chmod(folder.path, 0o555)
                inodes = {file: os.stat(folder.join(file)).st_ino for file in modes}
                result = run(nobody, folder.path, data, launch={"fsize": limit} if limit else None)
                stdout = expected.stdout if error is None else without_farewell(expected)
                expect(compare(result, stdout, 0 if error is None else 1, error, {},
                               after(expected.files), folder))
                for file, mode in modes.items():
                    need(os.stat(folder.join(file)).st_ino == inodes[file],
                         f"{file} was replaced, not written in place")
                    need(owner_and_mode(folder.join(file)) == (NOBODY, NOBODY, mode),
                         f"{file}: owner or mode changed")
        add_case(f"save/read-only-folder-writable-files/{name}", check, linux_only=True)


register_in_place()


# --- Owner and group --------------------------------------------------------------------------

# name -> (who saves: user and extra groups; the old files' owner, group and mode; the new files'
# owner, group and mode). The folder belongs to nobody, who may write it.
OWNERS = {
    # An administrator saving a teacher's quiz leaves the files the teacher's.
    "root-keeps-the-owner": ((0, ()), (NOBODY, NOBODY, 0o640), (NOBODY, NOBODY, 0o640)),
    # An ordinary user cannot give a file away: it becomes theirs, and that is no error.
    "user-cannot-keep-another-owner": ((NOBODY, ()), (0, 0, 0o666), (NOBODY, NOBODY, 0o666)),
    "member-keeps-the-group": ((NOBODY, (OTHER_GROUP,)), (0, OTHER_GROUP, 0o660),
                               (NOBODY, OTHER_GROUP, 0o660)),
    # The group could not be kept; its members get what others had, no more.
    "group-not-kept-gets-what-others-had": ((NOBODY, ()), (0, OTHER_GROUP, 0o642),
                                            (NOBODY, NOBODY, 0o622)),
}
SECOND_SESSION = lines(*quiz("Andre runde", text("Hvem eier filene?", ["Læreren"], "1")))


def register_owners():
    for name, ((uid, groups), old, new) in OWNERS.items():
        def check(ctx, uid=uid, groups=groups, old=old, new=new):
            saver = as_user(ctx, uid, groups)
            with Folder() as folder:
                os.chown(folder.path, NOBODY, NOBODY)
                os.chmod(folder.path, 0o755)
                for file in OLD_FILES:
                    folder.write(file, OLD_FILES[file], old[2])
                    os.chown(folder.join(file), old[0], old[1])
                    os.chmod(folder.join(file), old[2])  # after chown, which may clear bits
                before = folder.snapshot()
                result = run(saver, folder.path, SESSION)
                expect(compare(result, FINISHED.stdout, 0, None, before, FINISHED.files, folder))
                for file in OLD_FILES:
                    got = owner_and_mode(folder.join(file))
                    need(got == new, f"{file}: owner, group and mode {got[:2]} {oct(got[2])}, "
                                     f"expected {new[:2]} {oct(new[2])}")
                if uid == 0:
                    # The folder's owner can go on saving the quiz.
                    second = ref.run(SECOND_SESSION)
                    before = folder.snapshot()
                    result = run(as_user(ctx, NOBODY), folder.path, SECOND_SESSION)
                    expect(compare(result, second.stdout, 0, None, before, second.files, folder),
                           "the folder's owner saving after root")
        add_case(f"save/owner-and-group/{name}", check, linux_only=True)


register_owners()


# --- Limits on file size ---------------------------------------------------------------------

@case("save/file-size-limit/config.js-over-it", linux_only=True)
def config_over_size_limit(ctx):
    """ulimit -f as a shell sets it, SIGXFSZ at its default action: the save reports the write
    that went over, and the old files stay."""
    limit = 20 * 1024
    data = big_session(600)
    expected = ref.run(data)
    need(len(expected.files["config.js"]) > 2 * limit, "the session is too small for the limit")
    with Folder() as folder:
        write_old(folder)
        saving_fails(ctx, folder, "write config.js: File too large", data=data,
                     stdout=without_farewell(expected), launch={"fsize": limit})


@case("save/file-size-limit/dialogue-output-over-it", linux_only=True)
def output_over_size_limit(ctx):
    """Standard output sent to a file that reaches the limit: the dialogue goes on unseen, and
    both files, which fit, are saved."""
    limit = 100 * 1024
    data = big_session(600)
    expected = ref.run(data)
    need(len(expected.stdout) > 2 * limit, "the dialogue's output is too small for the limit")
    need(all(len(content) < limit for content in expected.files.values()),
         "the files do not fit under the limit")
    with Folder() as folder, tempfile.TemporaryFile() as shown:
        write_old(folder)
        before = folder.snapshot()
        proc = subprocess.run(command(ctx, {"fsize": limit}), cwd=folder.path, input=data,
                              stdout=shown, stderr=subprocess.PIPE, timeout=20)
        shown.seek(0)
        output = shown.read()
        expect(compare(Result(b"", proc.stderr, proc.returncode), None, 0, None, before,
                       expected.files, folder))
        need(output == expected.stdout[:limit],
             f"standard output holds {len(output)} bytes, expected the dialogue's first {limit}")


# --- Out of memory ---------------------------------------------------------------------------

def memory_quiz():
    """A long quiz with, in its middle, a question whose line in config.js takes 4.8 MB (40
    alternatives of 60,000 double quotes, each written with a backslash): the save then needs
    far more memory than the dialogue did, so that some limit lets the one through and not the
    other."""
    def ordinary(n):
        return text(f"Spørsmål {n}: " + "x" * 40, [f"svar {n}"], str(n), pic=f"bilde-{n}.png")
    big = single("Stort spørsmål", ['"' * 60_000] * 40, ["r"] + ["f"] * 39, ["1"],
                 pic="stort.png")
    questions = [ordinary(n) for n in range(5000)] + [big]
    questions += [ordinary(n) for n in range(5000, 10000)]
    return lines(*quiz("Lang quiz", *questions))


MEMORY_ERROR = re.compile(rb"(?:(?:open|write) (config\.js|bildeliste\.txt): Cannot allocate "
                          rb"memory|Quizen er for stor for minnet\. Ingenting er lagret\.)\n\Z")


def memory_run(ctx, data, expected, limit):
    """Runs the quiz under an address-space limit. Returns where it ran out ("saved": nowhere,
    "dialogue", or the file being saved) and the problems found."""
    with Folder() as folder:
        write_old(folder)
        before = folder.snapshot()
        result = run(ctx, folder.path, data, launch={"addresses": limit}, timeout=60)
        if result.status == 0:
            return "saved", compare(result, expected.stdout, 0, None, before, expected.files,
                                    folder)
        problems = [] if result.status == 1 else [f"exit status {result.status}, expected 0 "
                                                  "or 1"]
        stamp = STAMP.match(result.stderr)
        match = MEMORY_ERROR.match(result.stderr, stamp.end()) if stamp else None
        if not match:
            problems.append(f"standard error is not one error line about memory: "
                            f"{result.stderr[-300:]!r}")
        if ref.FAREWELL in result.stdout:
            problems.append("the farewell was printed")
        ran_out = match.group(1).decode() if match and match.group(1) else "dialogue"
        # A file is new once it has been saved whole; the one that failed, and any after it, old.
        after = {"config.js": expected.files["config.js"]} if ran_out == "bildeliste.txt" else {}
        problems += compare(Result(b"", b"", 0), None, None, None, before, after, folder)
        return ran_out, problems


@case("save/out-of-memory/sweep-of-address-space-limits", linux_only=True)
def memory_sweep(ctx):
    """From the smallest address-space limit that lets the whole run through, down by steps:
    every run saves both files, or ends with one error line, status 1, each file old or new and
    no temporary file left."""
    if ctx.sanitizer():
        raise Skip("a sanitizer needs far more address space than the limits leave")
    data = memory_quiz()
    expected = ref.run(data)
    step, window = 512 << 10, 16 << 20
    outcomes = {}

    def attempt(limit):
        ran_out, problems = memory_run(ctx, data, expected, limit)
        expect(problems, f"address space limited to {limit / 2**20:.1f} MiB")
        outcomes[limit] = ran_out
        return ran_out

    low, high = 8 << 20, 1 << 30
    need(attempt(low) != "saved", f"the quiz was saved in {low >> 20} MiB of addresses")
    need(attempt(high) == "saved", f"the quiz was not saved in {high >> 20} MiB of addresses")
    while high - low > step:
        middle = (low + high) // 2 // step * step
        if attempt(middle) == "saved":
            high = middle
        else:
            low = middle
    for limit in range(max(high - window, 8 << 20), high, step):
        attempt(limit)
    in_save = sorted(limit for limit, ran_out in outcomes.items() if ran_out == "config.js")
    summary = ", ".join(f"{limit / 2**20:.1f}: {ran_out}"
                        for limit, ran_out in sorted(outcomes.items()))
    need(in_save, "no limit let the dialogue through and not the save of config.js, so the "
                  "sweep never ran out of memory while saving (MiB: outcome): " + summary)


# --- Signals while a temporary file exists ---------------------------------------------------

HOLD = 3  # seconds that the program is held just before it flushes its temporary config.js

# name -> (signal, whether the program is started ignoring it, as nohup does with SIGHUP)
SIGNALS = {
    "SIGINT": (signal.SIGINT, False),
    "SIGTERM": (signal.SIGTERM, False),
    "SIGHUP": (signal.SIGHUP, False),
    "SIGHUP-ignored": (signal.SIGHUP, True),
}


def wait_for_temp(folder, proc, err):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if any(TEMP_NAME.fullmatch(name) for name in os.listdir(folder.path)):
            return
        if proc.poll() is not None:
            err.seek(0)
            message = err.read()
            if b"ptrace" in message:
                raise Skip("strace cannot trace here: " + message.decode(errors="replace")[:200])
            raise Failure(f"the program ended (status {proc.returncode}) before a temporary "
                          f"file appeared; standard error: {message[-300:]!r}")
        time.sleep(0.005)
    raise Failure("no temporary file appeared within 20 s")


def signal_during_save(ctx, sig, ignored):
    strace = shutil.which("strace")
    if not strace:
        raise Skip("strace is not installed; the program cannot be held during its save")
    with Folder() as folder, tempfile.TemporaryDirectory() as aside:
        write_old(folder)
        before = folder.snapshot()
        pid_file, trace = os.path.join(aside, "pid"), os.path.join(aside, "trace")
        launch = {"ignore" if ignored else "default": [sig.name]}
        # The program's first fsync is that of the temporary config.js: strace holds it there,
        # with the file in the folder, while the signal is sent. The shell writes down the pid
        # that the program will have, and becomes the program.
        cmd = [strace, "-o", trace, "-e", "trace=fsync,unlink,rename",
               "-e", f"inject=fsync:delay_enter={HOLD * 1_000_000}:when=1",
               "/bin/sh", "-c", 'echo $$ > "$0" && exec "$@"', pid_file,
               *command(ctx, launch)]
        with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out, \
                tempfile.TemporaryFile() as err:
            given.write(SESSION)
            given.seek(0)
            env = dict(os.environ)
            if ctx.sanitizer() == "address":
                # The leak check cannot run under a tracer, and would fail a run that ends well.
                env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
            proc = subprocess.Popen(cmd, cwd=folder.path, stdin=given, stdout=out, stderr=err,
                                    env=env)
            try:
                wait_for_temp(folder, proc, err)
                with open(pid_file) as f:
                    os.kill(int(f.read()), sig)
                status = proc.wait(timeout=HOLD + 20)
            finally:
                if proc.poll() is None:
                    proc.kill()
                    proc.wait()
            out.seek(0)
            err.seek(0)
            result = Result(out.read(), err.read(), status)
        with open(trace) as f:
            calls = f.read()

        # Before the renames: after them, the old config.js kept aside during them goes too.
        before_renames = calls.split("\nrename(", 1)[0]
        removed = re.search(r'^unlink\("\.config\.js\.[^"]+\.tmp"\)\s+= 0$', before_renames,
                            re.M)
        if ignored:
            expect(compare(result, FINISHED.stdout, 0, None, before, FINISHED.files, folder))
            need(not removed, "the temporary file was removed, yet the signal is ignored:\n"
                 + calls)
            return
        # strace ends as the program did: killed by the signal. The dialogue's output may have
        # been held back in part (the input is a file, read without waiting), never the farewell.
        expect(compare(result, None, -sig, None, before, None, folder))
        need(BEFORE_SAVING.startswith(result.stdout),
             "standard output is not the start of the dialogue:\n" + result.stdout[-300:].decode(
                 errors="replace"))
        need(f"+++ killed by {sig.name} +++" in calls,
             f"the program was not killed by {sig.name}:\n" + calls)
        need(removed, "the program did not remove its temporary file itself:\n" + calls)


def register_signals():
    for name, (sig, ignored) in SIGNALS.items():
        add_case(f"save/signal-while-temporary-file-exists/{name}",
                 lambda ctx, sig=sig, ignored=ignored: signal_during_save(ctx, sig, ignored),
                 linux_only=True)


register_signals()


# --- Leftovers of killed runs -----------------------------------------------------------------

@case("save/leftovers-of-dead-processes-removed", linux_only=True)
def leftovers(ctx):
    """Temporary files of the program's own naming whose process no longer runs are removed by
    the next save; a running process's (this test's, and init's, which a user other than root
    may not signal) are kept, and so are names of another pattern."""
    dead = subprocess.Popen(["true"])
    dead.wait()
    live = os.getpid()
    with Folder() as folder:
        write_old(folder)
        kept = [f".config.js.{live}-0.tmp", f".bildeliste.txt.{live}-3.tmp", f".config.js.1-0.tmp",
                f"config.js.{dead.pid}-0.tmp", f".config.js.{dead.pid}.tmp",
                f".config.js.{dead.pid}-0.tmp.bak"]
        removed = [f".config.js.{dead.pid}-0.tmp", f".bildeliste.txt.{dead.pid}-12.tmp"]
        for name in kept + removed:
            folder.write(name, b"x" * 1000)
        result = run(ctx, folder.path, SESSION)
        expect(compare(result, FINISHED.stdout, 0, None, None, None, None))
        left = set(os.listdir(folder.path)) - {"config.js", "bildeliste.txt"}
        need(left == set(kept), f"the folder keeps {sorted(left)}, expected {sorted(kept)}")
        saved = {name: open(folder.join(name), "rb").read() for name in FINISHED.files}
        need(saved == FINISHED.files, "the quiz was not saved")


@case("save/leftovers-beside-a-link-target-removed", linux_only=True)
def leftovers_beside_link_target(ctx):
    """config.js a link into another folder: the temporary files of a save through it are made
    beside its target, and there the next save removes what a killed run left."""
    dead = subprocess.Popen(["true"])
    dead.wait()
    with Folder() as folder:
        os.mkdir(folder.join("delt"))
        folder.write("delt/quiz.js", OLD_FILES["config.js"])
        os.symlink("delt/quiz.js", folder.join("config.js"))
        folder.write("bildeliste.txt", OLD_FILES["bildeliste.txt"])
        removed = [f".quiz.js.{dead.pid}-0.tmp", f".quiz.js.{dead.pid}-7.tmp"]
        kept = [f".quiz.js.{os.getpid()}-0.tmp", f".config.js.{dead.pid}-0.tmp", "annet.txt"]
        for name in removed + kept:
            folder.write(os.path.join("delt", name), b"x" * 100)
        result = run(ctx, folder.path, SESSION)
        expect(compare(result, FINISHED.stdout, 0, None, None, None, None))
        left = set(os.listdir(folder.join("delt"))) - {"quiz.js"}
        need(left == set(kept), f"delt/ keeps {sorted(left)}, expected {sorted(kept)}")
        need(open(folder.join("delt/quiz.js"), "rb").read() == FINISHED.files["config.js"],
             "the link's target does not hold the new config.js")


@case("save/two-runs-take-turns", linux_only=True)
def turns(ctx):
    """Two runs in one folder take turns for a whole save: while another run has its turn (here
    the test, holding the folder's lock), a save waits for it, about 2 seconds, and then fails as
    a held file does, with both old files; a turn let go in time lets the save through."""
    import fcntl
    import threading
    with Folder() as folder:
        write_old(folder)
        before = folder.snapshot()
        held = os.open(folder.path, os.O_RDONLY | os.O_DIRECTORY)
        try:
            fcntl.flock(held, fcntl.LOCK_EX)
            started = time.monotonic()
            result = run(ctx, folder.path, SESSION)
            waited = time.monotonic() - started
        finally:
            os.close(held)
        expect(compare(result, BEFORE_SAVING, 1,
                       "write config.js: Resource temporarily unavailable", before, {}, folder))
        if not 1.5 < waited < 10:
            raise Failure(f"the save waited {waited:.1f} s for the other run's turn, expected ~2 s")

        held = os.open(folder.path, os.O_RDONLY | os.O_DIRECTORY)
        fcntl.flock(held, fcntl.LOCK_EX)
        threading.Timer(0.7, os.close, [held]).start()
        result = run(ctx, folder.path, SESSION)
        expect(compare(result, FINISHED.stdout, 0, None, None, FINISHED.files, folder),
               "a turn let go in time:")

#!/usr/bin/env python3
"""End-to-end tests of the built quizkonfig program.

Usage: run_e2e.py --program PATH [--runner CMD] [--only SUBSTRING] [--jobs N]
                  [--seed N]

Every case runs the program in a fresh temporary folder and compares its whole standard output,
its exit status, its error line and both files with what is expected. The input is piped in.
With --runner (a command prefix such as a Wine loader) the cases that only make sense for the
native Linux program (terminals, users, resource limits, devices, links, permission bits) are
skipped.
"""

import argparse
import os
import shlex
import sys
import time
import traceback
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import test_dialogue  # noqa: E402,F401  (registers its cases)
import test_save  # noqa: E402,F401
import test_system  # noqa: E402,F401
import test_answer_log  # noqa: E402,F401
import test_quiz_files  # noqa: E402,F401
import test_editor  # noqa: E402,F401
import test_menu_screens  # noqa: E402,F401
import test_not_a_quiz  # noqa: E402,F401
import test_two_windows  # noqa: E402,F401
import test_encodings  # noqa: E402,F401
import test_at_console  # noqa: E402,F401
import test_parts  # noqa: E402,F401
import test_before_class  # noqa: E402,F401


def run_case(ctx, name, fn):
    started = time.monotonic()
    try:
        fn(ctx)
        outcome, detail = "ok", ""
    except harness.Skip as skip:
        outcome, detail = "skip", str(skip)
    except harness.Failure as failure:
        outcome, detail = "FAIL", str(failure)
    except Exception:  # a broken case is a failure too, never a silent pass
        outcome, detail = "FAIL", "the case itself broke:\n" + traceback.format_exc()
    return name, outcome, detail, time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the built quizkonfig binary")
    parser.add_argument("--runner", default="", help="command prefix to run the program with")
    parser.add_argument("--only", default="", help="run only cases whose name holds this")
    parser.add_argument("--jobs", type=int, default=max(2, min(8, (os.cpu_count() or 2) * 2)))
    parser.add_argument("--seed", type=int, default=None,
                        help="seed of the random sessions (default: a fixed list of seeds)")
    parser.add_argument("-v", "--verbose", action="store_true", help="list every case")
    args = parser.parse_args()

    program = os.path.abspath(args.program)
    if not os.path.exists(program):
        sys.exit(f"no program at {program}")
    ctx = harness.Context(program, shlex.split(args.runner))
    if args.seed is not None:
        test_dialogue.register_random_sessions(seeds=[args.seed])
    else:
        test_dialogue.register_random_sessions()

    chosen = [(n, fn) for n, (fn, linux_only) in harness.CASES.items()
              if args.only in n and (ctx.native or not linux_only)]
    not_run = [n for n, (fn, linux_only) in harness.CASES.items()
               if args.only in n and linux_only and not ctx.native]
    # The copy that other users run is made before the cases start: written while another thread
    # starts a program, its open descriptor is inherited by that program until it execs, and the
    # copy's own exec fails with "Text file busy".
    if ctx.native and os.geteuid() == 0:
        harness.copy_for_all_users(program)
    started = time.monotonic()
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda c: run_case(ctx, *c), chosen))

    failed = [r for r in results if r[1] == "FAIL"]
    skipped = [r for r in results if r[1] == "skip"]
    for name, outcome, detail, took in results:
        if outcome == "FAIL":
            print(f"FAIL {name}\n" + "\n".join("    " + l for l in detail.splitlines()))
        elif outcome == "skip":
            print(f"skip {name}: {detail}")
        elif args.verbose:
            print(f"ok   {name} ({took:.2f} s)")
    if not_run:
        print(f"not run with --runner ({len(not_run)} Linux-only cases): "
              + ", ".join(not_run[:6]) + (" ..." if len(not_run) > 6 else ""))
    print(f"{len(results) - len(failed) - len(skipped)} passed, {len(failed)} failed, "
          f"{len(skipped)} skipped, in {time.monotonic() - started:.1f} s")
    return 1 if failed or not results else 0


if __name__ == "__main__":
    sys.exit(main())

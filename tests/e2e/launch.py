"""Starts a command with a given file-creation mask, resource limits, signal dispositions or
closed standard streams.

Usage: launch.py JSON -- COMMAND...   where JSON may hold "umask" (a number), "fsize" (bytes),
"addresses" (bytes of address space), "files" (open files allowed), "ignore" (signal names, to
be ignored), "default" (signal names, to take their default action even if the test runner was
started ignoring them) and "close" (standard descriptors, 0 to 2, to close). Used instead of
preexec_fn, which is unsafe while the test runner has threads.
"""

import json
import os
import resource
import signal
import sys

settings = json.loads(sys.argv[1])
assert sys.argv[2] == "--"
if "umask" in settings:
    os.umask(settings["umask"])
if "fsize" in settings:
    resource.setrlimit(resource.RLIMIT_FSIZE, (settings["fsize"], settings["fsize"]))
if "addresses" in settings:
    resource.setrlimit(resource.RLIMIT_AS, (settings["addresses"], settings["addresses"]))
if "files" in settings:
    resource.setrlimit(resource.RLIMIT_NOFILE, (settings["files"], settings["files"]))
# Python itself ignores these two, and an ignored signal stays ignored across exec.
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
for name in settings.get("default", []):
    signal.signal(getattr(signal, name), signal.SIG_DFL)
for name in settings.get("ignore", []):
    signal.signal(getattr(signal, name), signal.SIG_IGN)
for fd in settings.get("close", []):
    os.close(fd)
os.execvp(sys.argv[3], sys.argv[3:])

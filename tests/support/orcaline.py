#!/usr/bin/env python3
"""Runs Orca with its debug file written line by line, so that a test reading the file sees
each utterance as it is spoken and not when a buffer fills.

Orca refuses to start while another Orca of the same user runs anywhere on the machine, and
its --replace kills that one: this Orca, on its own private buses, skips the check and leaves
every other one alone.

Usage: orcaline.py DEBUG_FILE [orca arguments]   (an empty DEBUG_FILE: no debug output, as
an operator runs Orca)
"""

import builtins
import runpy
import sys

target = sys.argv[1]
_open = builtins.open


def _line_buffered(file, mode="r", *args, **kwargs):
    if file == target and "w" in mode:
        kwargs["buffering"] = 1
    return _open(file, mode, *args, **kwargs)


builtins.open = _line_buffered
sys.argv = ["orca"] + (["--debug-file", target] if target else []) + sys.argv[2:]
main = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")["main"]
main.__globals__["otherOrcas"] = lambda: []
sys.exit(main())

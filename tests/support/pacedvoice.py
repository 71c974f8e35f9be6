#!/usr/bin/env python3
"""A voice for speech-dispatcher's generic module that says nothing but takes as long as a
voice would (14 characters a second), and writes down what it was given and whether it got
to the end: a test hears what a screen reader's user would, calls cut short included.

Usage: pacedvoice.py LOG TEXT   (speech-dispatcher runs it once per utterance and ends it
when the next one interrupts it)

Each line of LOG: the start time, "start" or "whole", and the text, tab-separated.
"""

import sys
import time

CHARACTERS_PER_SECOND = 14.0

log, text = sys.argv[1], sys.argv[2]


def note(what):
    with open(log, "a", encoding="utf-8") as f:
        f.write(f"{start:.3f}\t{what}\t{text}\n")


start = time.time()
note("start")
time.sleep(len(text) / CHARACTERS_PER_SECOND)
note("whole")

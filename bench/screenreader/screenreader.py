#!/usr/bin/env python3
"""What a screen reader costs the program: its CPU per draw with Orca listening and without,
and how far behind a burst of key presses leaves it.

Usage: screenreader.py --program PATH [--draws N] [--burst N] [--no-orca | --orca-debug]

Each run has its own X session and accessibility bus (tests/support/a11ysession.py). A draw's
cost is the program's user and system time over N spaced presses (300 ms apart), divided by N.
The burst is N presses 10 ms apart, with a keyboard new game after every 90 draws; its lag is
the time from the last press until the program falls idle, on the burst's final count.
"""

import argparse
import os
import subprocess
import sys
import time
import warnings

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
import a11ysession  # noqa: E402
from xsession import cpu_ticks, stop_group, wait_for  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    return cpu_ticks(pid) / TICK


def settle(proc, quiet=1.0, timeout=600.0, poll=0.05):
    """Waits until the program has used no CPU for `quiet` seconds; gives the moment it last
    used some."""
    deadline = time.monotonic() + timeout
    last, busy = cpu_ticks(proc.pid), time.monotonic()
    while time.monotonic() - busy < quiet:
        if proc.poll() is not None:
            raise RuntimeError("the program ended while it was to go idle")
        if time.monotonic() > deadline:
            raise RuntimeError(f"the program was still busy after {timeout:.0f} s")
        time.sleep(poll)
        now = cpu_ticks(proc.pid)
        if now != last:
            last, busy = now, time.monotonic()
    return busy


def burst_keys(presses):
    """Space presses with a keyboard new game (Shift+Tab three times to "Nuova Partita",
    space, Tab three times back to "Estrai il numero") after every 90 draws; gives the keys and
    the count the game ends on."""
    keys, drawn = [], 0
    while len(keys) < presses:
        if drawn == 90:
            keys += ["shift+Tab"] * 3 + ["space"] + ["Tab"] * 3
            drawn = 0
        else:
            keys.append("space")
            drawn += 1
    return keys[:presses], drawn


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--draws", type=int, default=20)
    parser.add_argument("--burst", type=int, default=500)
    parser.add_argument("--no-orca", action="store_true")
    parser.add_argument("--orca-debug", action="store_true",
                        help="Orca writing its debug output, as the screen-reader test runs it")
    args = parser.parse_args()
    program = os.path.abspath(args.program)

    session = a11ysession.A11ySession()
    try:
        if not args.no_orca:
            session.start_orca(debug=args.orca_debug)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = session.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", ImportWarning)
            import pyatspi
        proc = subprocess.Popen([program], cwd=os.path.dirname(program), env=session.env,
                                stdout=subprocess.DEVNULL, stderr=session.log("program.log"),
                                start_new_session=True)
        try:
            def key(*names, delay=12):
                subprocess.run(["xdotool", "key", "--delay", str(delay), *names],
                               env=session.env, check=True)

            def app():
                for a in pyatspi.Registry.getDesktop(0):
                    if a is not None and a.name == "Novantara":
                        return a
                return None

            wait_for("the program on the bus", app, 60)
            wait_for("the splash", lambda: any(
                session.pid_of(w) == proc.pid and session.viewable(w) for w in session.clients()),
                60)
            key("space")

            def count_box():
                return pyatspi.findDescendant(app(), lambda o: o is not None and o.name ==
                                              "Tot. Num. Estratti" and o.getRole() ==
                                              pyatspi.ROLE_TEXT, True)
            box = wait_for("the draw screen", count_box, 60)

            def count():
                t = box.queryText()
                return t.getText(0, t.characterCount).strip()

            settle(proc)
            before = cpu_seconds(proc.pid)
            for _ in range(args.draws):
                key("space")
                time.sleep(0.3)
            wait_for("the spaced draws", lambda: count() == str(args.draws), 120)
            settle(proc)
            per_draw = (cpu_seconds(proc.pid) - before) / args.draws

            # A new game first, so the burst starts from nothing.
            key("shift+Tab", "shift+Tab", "shift+Tab", "space", "Tab", "Tab", "Tab")
            wait_for("the new game", lambda: count() == "", 60)
            settle(proc)
            keys, final = burst_keys(args.burst)
            start_cpu = cpu_seconds(proc.pid)
            key(*keys, delay=10)
            last = time.monotonic()
            # Caught up when the program falls idle: the reader's questions cost it CPU too.
            lag = settle(proc) - last
            if count() != str(final):
                raise SystemExit(f"the burst ended on {count()!r}, not {final}")
            burst_cpu = cpu_seconds(proc.pid) - start_cpu

            reader = ("without a screen reader" if args.no_orca else
                      "with Orca writing its debug output" if args.orca_debug else "with Orca")
            print(f"{reader}: {per_draw * 1000:.1f} ms of CPU per draw ({args.draws} draws "
                  f"300 ms apart); burst of {len(keys)} presses 10 ms apart: caught up "
                  f"{lag:.1f} s after the last, {burst_cpu:.2f} s of CPU")
        finally:
            stop_group(proc)
    finally:
        session.close()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""What a screen reader costs the program: its CPU per draw with Orca listening and without,
and how far behind a burst of key presses leaves it.

Usage: screenreader.py --program PATH [--draws N] [--burst N] [--rounds N]
                       [--no-orca | --orca-debug]

Each round runs the program without Orca and then with it, each run in its own X session and
accessibility bus (tests/support/a11ysession.py), and the medians of the rounds and their ratio
end the output. A draw's cost is the program's user and system time over N spaced presses (300
ms apart), divided by N; with Orca, a monitor of the accessibility bus counts meanwhile the
events the program sends and the questions Orca asks it, each of which costs the program a
round trip through Qt's D-Bus thread. The burst is N presses 10 ms apart, with a keyboard new
game after every 90 draws; its lag is the time from the last press until the program falls
idle, on the burst's final count.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time
import warnings

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
import a11ysession  # noqa: E402
from xsession import cpu_ticks, stop_group, wait_for  # noqa: E402


def cpu_seconds(pid):
    """The CPU time the process has used, all its threads, to the nanosecond: the clock ticks
    of /proc (10 ms) came to half a millisecond a draw over 20 draws, a third of the figure
    without a reader. Linux numbers a process's CPU clock from its pid, as
    clock_getcpuclockid(3) does."""
    return time.clock_gettime((~pid << 3) | 2)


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


class BusWatch:
    """What crosses the accessibility bus to and from the program meanwhile: the method calls
    it is asked, by their sender, and the signals it sends."""

    def __init__(self, session, program_name):
        address = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=session.env, check=True,
            stdout=subprocess.PIPE, text=True).stdout.strip()
        self.name = program_name
        self.out = session.log("bus.profile")
        self.monitor = subprocess.Popen(
            ["dbus-monitor", "--address", address, "--profile",
             f"type='method_call',destination='{program_name}'",
             f"type='signal',sender='{program_name}'"],
            stdout=self.out, stderr=subprocess.DEVNULL, start_new_session=True)
        # The monitor's header line says it is listening.
        wait_for("the bus monitor", lambda: os.path.getsize(self.out.name) > 0, 30)

    def stop(self):
        """The most calls one sender made (Orca's questions, not this script's few) and the
        signals the program sent."""
        stop_group(self.monitor)
        self.out.close()
        calls, signals = {}, 0
        with open(self.out.name) as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if fields[0] == "mc" and len(fields) > 4 and fields[4] == self.name:
                    calls[fields[3]] = calls.get(fields[3], 0) + 1
                elif fields[0] == "sig" and len(fields) > 3 and fields[3] == self.name:
                    signals += 1
        return max(calls.values(), default=0), signals


def measure(program, draws, presses, orca, orca_debug):
    """One run in a session of its own: the program's CPU per spaced draw, with Orca the
    questions it asked a draw and the events the program sent it, and the burst's lag and
    CPU."""
    session = a11ysession.A11ySession()
    try:
        if orca:
            session.start_orca(debug=orca_debug)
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
            watch = BusWatch(session, app().app.bus_name) if orca else None
            before = cpu_seconds(proc.pid)
            for _ in range(draws):
                key("space")
                time.sleep(0.3)
            wait_for("the spaced draws", lambda: count() == str(draws), 120)
            settle(proc)
            per_draw = (cpu_seconds(proc.pid) - before) / draws
            questions, events = watch.stop() if watch else (0, 0)

            # A new game first, so the burst starts from nothing.
            key("shift+Tab", "shift+Tab", "shift+Tab", "space", "Tab", "Tab", "Tab")
            wait_for("the new game", lambda: count() == "", 60)
            settle(proc)
            keys, final = burst_keys(presses)
            start_cpu = cpu_seconds(proc.pid)
            key(*keys, delay=10)
            last = time.monotonic()
            # Caught up when the program falls idle: the reader's questions cost it CPU too.
            lag = settle(proc) - last
            burst_cpu = cpu_seconds(proc.pid) - start_cpu
            if count() != str(final):
                raise SystemExit(f"the burst ended on {count()!r}, not {final}")
            return per_draw, questions / draws, events / draws, lag, burst_cpu, len(keys)
        finally:
            stop_group(proc)
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--draws", type=int, default=20)
    parser.add_argument("--burst", type=int, default=500)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--no-orca", action="store_true", help="only the runs without Orca")
    parser.add_argument("--orca-debug", action="store_true",
                        help="Orca writing its debug output, as the screen-reader test runs it")
    parser.add_argument("--run", choices=("none", "orca"), help=argparse.SUPPRESS)
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    if args.run:
        # One run, in a process of its own: pyatspi stays on the bus it found at import.
        print(*measure(program, args.draws, args.burst, args.run == "orca", args.orca_debug))
        return

    readers = ["none"] if args.no_orca else ["none", "orca"]
    name = {"none": "without a screen reader",
            "orca": "with Orca writing its debug output" if args.orca_debug else "with Orca"}
    per_draw = {reader: [] for reader in readers}
    for round_ in range(1, args.rounds + 1):
        # Both in each round, one after the other, so that the machine's load, which changes
        # between rounds, weighs on both alike.
        for reader in readers:
            command = [sys.executable, os.path.abspath(__file__), "--program", program,
                       "--draws", str(args.draws), "--burst", str(args.burst), "--run", reader]
            if args.orca_debug:
                command.append("--orca-debug")
            out = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout
            cost, questions, events, lag, burst_cpu, presses = out.splitlines()[-1].split()
            cost, lag, burst_cpu = float(cost), float(lag), float(burst_cpu)
            per_draw[reader].append(cost)
            asked = (f" (events sent {float(events):.1f}, Orca's questions {float(questions):.0f})"
                     if reader == "orca" else "")
            print(f"round {round_}, {name[reader]}: {cost * 1000:.1f} ms of CPU per draw"
                  f"{asked} ({args.draws} draws 300 ms apart); burst of {presses} presses 10 ms "
                  f"apart: caught up {lag:.1f} s after the last, {burst_cpu:.2f} s of CPU",
                  flush=True)
    medians = {reader: statistics.median(costs) for reader, costs in per_draw.items()}
    summary = ", ".join(f"{name[reader]} {median * 1000:.1f} ms" for reader, median in
                        medians.items())
    if len(readers) == 2:
        summary += f"; {medians['orca'] / medians['none']:.1f} times as much with Orca"
    print(f"CPU per draw, median of {args.rounds} rounds: {summary}")


if __name__ == "__main__":
    main()

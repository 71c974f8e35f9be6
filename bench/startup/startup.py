#!/usr/bin/env python3
"""Start-up time and memory of the program against a bare Qt Widgets window.

One private Xvfb + openbox serves the whole run. Runs of the program and of the bare
window alternate, after one warm-up each, so that both meet the same warm file cache
and the same server.

Start-up is the time from just before the process is spawned to the moment its first
top-level window is mapped and viewable. That moment is taken from MapNotify events,
not from polling the window tree: the server tells us the instant it maps a window, and
a polling loop would both add its period to the figure and compete with the child for
the CPU while it starts.

Memory is VmRSS (and Pss) of the process once it has gone quiet: for the program after
the splash is dismissed and a full game of 90 numbers drawn, for the bare window after
it is shown.

Usage: startup.py --program PATH --bare PATH [--runs N]
Exits 0 whatever the ratios; non-zero only when something could not be measured.
"""

import os
import sys

try:
    from Xlib import X, XK, error as xerror
    from Xlib.ext import xtest
except ImportError:
    # A python3 first on PATH (pyenv, venv) may lack Debian's python3-xlib.
    if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3") and \
            os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

import argparse
import select
import statistics
import subprocess
import time

# Bytecode would land in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tests", "support"))
import xsession  # noqa: E402
from xsession import stop_group  # noqa: E402

DRAW = "Novantara 2003 by Rimaz - Schermata Estrazione"
DRAWS = 90
TWIPS_PER_PX = 15
DRAW_CLIENT_HEIGHT = 7620  # below the menu bar
COUNT_READOUT = (8760, 3000, 732, 288)  # client twips: left, top, width, height

START_AIM = 1.2
MEMORY_AIM = 1.3

WAIT = 10.0  # seconds; only a limit for things that must happen, never a pause
POLL = 0.01
KEY_GAP = 0.01  # between synthetic key presses
QUIET = 0.5  # no CPU time used for this long counts as idle
CLK_TCK = os.sysconf("SC_CLK_TCK")


class Unmeasurable(Exception):
    pass


def px(twips):
    return round(twips / TWIPS_PER_PX)


def wait_for(what, predicate, timeout=WAIT):
    return xsession.wait_for(what, predicate, timeout, Unmeasurable, POLL)


# --- the process from /proc ---------------------------------------------------

def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        # The command name may hold spaces; the fields after it do not.
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def kib_fields(path, names):
    found = {}
    with open(path) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in names:
                found[key] = int(rest.split()[0])
    missing = set(names) - set(found)
    if missing:
        raise Unmeasurable(f"{path} has no {', '.join(sorted(missing))}")
    return found


def memory(pid):
    """VmRSS and its parts from status, Pss from smaps_rollup; all in KiB."""
    m = kib_fields(f"/proc/{pid}/status", ("VmRSS", "RssAnon", "RssFile", "RssShmem"))
    m.update(kib_fields(f"/proc/{pid}/smaps_rollup", ("Pss",)))
    return m


def wait_quiet(proc):
    """Waits until the process has used no CPU time for QUIET seconds."""
    deadline = time.monotonic() + WAIT
    last = cpu_ticks(proc.pid)
    since = time.monotonic()
    while time.monotonic() - since < QUIET:
        if proc.poll() is not None:
            raise Unmeasurable("the process ended while we waited for it to go idle")
        if time.monotonic() > deadline:
            raise Unmeasurable(f"the process was still busy after {WAIT:.0f} s")
        time.sleep(0.05)
        now = cpu_ticks(proc.pid)
        if now != last:
            last, since = now, time.monotonic()


# --- the X session --------------------------------------------------------------

class Desktop(xsession.XSession):
    """The private X session, watched through its events and typed into through XTEST."""

    def __init__(self):
        super().__init__("novantara-bench-", env={"QT_QPA_PLATFORM": "xcb"},
                         error=Unmeasurable, wait=wait_for, watch_root=True, need_xtest=True)
        self.space = self.dpy.keysym_to_keycode(XK.string_to_keysym("space"))

    # --- the window tree ---------------------------------------------------------

    def _owned(self, win, pid, depth=0):
        """win or a window below it (a frame's client) that belongs to pid."""
        if self.pid_of(win) == pid:
            return win
        if depth >= 3:
            return None
        try:
            children = win.query_tree().children
        except xerror.XError:
            return None
        for child in children:
            found = self._owned(child, pid, depth + 1)
            if found is not None:
                return found
        return None

    def drain(self):
        while self.dpy.pending_events():
            self.dpy.next_event()

    def wait_first_window(self, pid, proc):
        """Blocks on X events until a window of pid is mapped and viewable.

        Returns (window, perf_counter at the wake-up that brought the deciding event).
        openbox maps the client and then its frame; should the frame be mapped by the time
        we look at the client's own MapNotify, the figure is early by that gap (well under
        a millisecond, and the same for both programs).
        """
        deadline = time.monotonic() + WAIT
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Unmeasurable(f"no window of pid {pid} was mapped within {WAIT:.0f} s")
            if not self.dpy.pending_events():
                select.select([self.dpy], [], [], min(left, 0.5))
            woke = time.perf_counter()
            if proc.poll() is not None:
                raise Unmeasurable(f"the process ended with {proc.returncode} before its "
                                   "first window was mapped")
            while self.dpy.pending_events():
                ev = self.dpy.next_event()
                if ev.type == X.MapNotify:
                    win = self._owned(ev.window, pid)
                    if win is not None and self.viewable(win):
                        return win, woke
                elif ev.type == X.ReparentNotify and self.pid_of(ev.window) == pid:
                    # The client's own MapNotify goes to its new parent, the frame.
                    ev.parent.change_attributes(event_mask=X.SubstructureNotifyMask)
                    self.dpy.sync()
                    if self.viewable(ev.window):
                        return ev.window, time.perf_counter()

    def showing(self, pid):
        """Captions of pid's viewable client windows, as {caption: window}."""
        self.dpy.sync()
        found = {}
        for win in self.clients():
            if self.pid_of(win) == pid and self.viewable(win):
                found.setdefault(self.caption(win), win)
        return found

    def pixels(self, win, box):
        x, y, w, h = box
        try:
            data = win.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        except xerror.XError as e:
            raise Unmeasurable(f"could not read the window's pixels: {e}") from None
        return bytes(data, "latin-1") if isinstance(data, str) else bytes(data)

    def type_spaces(self, count):
        for i in range(count):
            if i:
                time.sleep(KEY_GAP)
            xtest.fake_input(self.dpy, X.KeyPress, self.space)
            xtest.fake_input(self.dpy, X.KeyRelease, self.space)
            self.dpy.sync()


# --- one run each -----------------------------------------------------------------

def spawn(x, path, log):
    t0 = time.perf_counter()
    proc = subprocess.Popen([path], cwd=os.path.dirname(path), env=x.env, stdout=log,
                            stderr=subprocess.STDOUT, start_new_session=True)
    return proc, t0


def start(x, path, log):
    x.drain()
    proc, t0 = spawn(x, path, log)
    try:
        win, t1 = x.wait_first_window(proc.pid, proc)
    except BaseException:
        stop_group(proc)
        raise
    return proc, win, (t1 - t0) * 1000.0


def finish(x, proc):
    stop_group(proc)
    # Let openbox unmanage the windows before the next run starts.
    x.dpy.sync()
    time.sleep(0.2)
    x.drain()


def readout_box(win):
    height = win.get_geometry().height
    menu = height - px(DRAW_CLIENT_HEIGHT)
    left, top, w, h = COUNT_READOUT
    inset = 3
    return (px(left) + inset, menu + px(top) + inset,
            px(left + w) - px(left) - 2 * inset, px(top + h) - px(top) - 2 * inset)


def run_program(x, path, log):
    proc, splash, ms = start(x, path, log)
    try:
        at_splash = memory(proc.pid)
        wait_for("the splash to take the keyboard focus", lambda: x.has_focus(splash))
        x.type_spaces(1)
        draw = wait_for("the draw screen", lambda: x.showing(proc.pid).get(DRAW))
        wait_for("the draw screen to take the keyboard focus", lambda: x.has_focus(draw))
        box = readout_box(draw)
        before = x.pixels(draw, box)
        x.type_spaces(DRAWS)
        wait_quiet(proc)
        after = memory(proc.pid)
        # Proof that the game is full: the count moved, and one more space leaves it alone.
        full = x.pixels(draw, box)
        x.type_spaces(1)
        wait_quiet(proc)
        if full == before:
            raise Unmeasurable("the draw count did not change: the spaces did not draw")
        if x.pixels(draw, box) != full:
            raise Unmeasurable(f"one more space still drew: the game was not full after "
                               f"{DRAWS} spaces")
    finally:
        finish(x, proc)
    return {"start_ms": ms, "shown": at_splash, "idle": after}


def run_bare(x, path, log):
    proc, _, ms = start(x, path, log)
    try:
        shown = memory(proc.pid)
        wait_quiet(proc)
        idle = memory(proc.pid)
    finally:
        finish(x, proc)
    return {"start_ms": ms, "shown": shown, "idle": idle}


# --- report -------------------------------------------------------------------------

def spread(values):
    return statistics.median(values), min(values), max(values)


def row(label, values, unit, fmt):
    med, lo, hi = spread(values)
    return (f"  {label:<34} {fmt.format(med):>9} {unit:<3}  "
            f"min {fmt.format(lo):>8}  max {fmt.format(hi):>8}")


def ratio_row(label, num, den, aim=None):
    r = statistics.median(num) / statistics.median(den)
    if aim is None:
        return f"  {label:<34} {r:9.2f}"
    verdict = "met" if r <= aim else "missed"
    return f"  {label:<34} {r:9.2f}      aim <= {aim}  ({verdict})"


def report(program, bare, runs):
    def mib(results, when, key):
        return [r[when][key] / 1024.0 for r in results]

    p_ms = [r["start_ms"] for r in program]
    b_ms = [r["start_ms"] for r in bare]
    p_rss, b_rss = mib(program, "idle", "VmRSS"), mib(bare, "idle", "VmRSS")
    p_pss, b_pss = mib(program, "idle", "Pss"), mib(bare, "idle", "Pss")
    lines = [
        f"Start-up: process spawned -> first top-level window mapped and viewable "
        f"({runs} runs each, after 1 warm-up each, interleaved)",
        row("program (splash window)", p_ms, "ms", "{:.1f}"),
        row("bare window", b_ms, "ms", "{:.1f}"),
        ratio_row("ratio program/bare", p_ms, b_ms, START_AIM),
        "",
        f"Memory once idle: program after the splash is dismissed and {DRAWS} numbers drawn,",
        "bare window after it is shown",
        row("program VmRSS", p_rss, "MiB", "{:.1f}"),
        row("bare window VmRSS", b_rss, "MiB", "{:.1f}"),
        ratio_row("ratio VmRSS program/bare", p_rss, b_rss, MEMORY_AIM),
        row("program Pss", p_pss, "MiB", "{:.1f}"),
        row("bare window Pss", b_pss, "MiB", "{:.1f}"),
        ratio_row("ratio Pss program/bare", p_pss, b_pss),
        "",
        "Detail (medians, MiB)            VmRSS  RssAnon  RssFile  RssShmem      Pss",
    ]
    for label, results, when in (("program, splash just mapped", program, "shown"),
                                 ("program, after the draws", program, "idle"),
                                 ("bare, just mapped", bare, "shown"),
                                 ("bare, idle", bare, "idle")):
        cols = [statistics.median(mib(results, when, k))
                for k in ("VmRSS", "RssAnon", "RssFile", "RssShmem", "Pss")]
        lines.append(f"  {label:<29}" + "".join(f"{c:9.1f}" for c in cols))
    print("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the program's executable")
    parser.add_argument("--bare", required=True, help="the bare window's executable")
    parser.add_argument("--runs", type=int, default=15, help="measured runs of each (15)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    program = os.path.abspath(args.program)
    bare = os.path.abspath(args.bare)
    for path in (program, bare):
        if not os.access(path, os.X_OK):
            parser.error(f"{path} is not an executable file")

    x = None
    try:
        x = Desktop()
        log = x.log("children.log")
        run_program(x, program, log)
        run_bare(x, bare, log)
        program_runs, bare_runs = [], []
        for _ in range(args.runs):
            program_runs.append(run_program(x, program, log))
            bare_runs.append(run_bare(x, bare, log))
        report(program_runs, bare_runs, args.runs)
    except (Unmeasurable, OSError, subprocess.SubprocessError) as e:
        print(f"startup.py: could not measure: {e}", file=sys.stderr)
        if x is not None and x.logs:
            out = x.logs[-1]
            out.seek(0)
            text = out.read().decode("utf-8", "replace").strip()
            if text:
                print(f"--- output of the measured programs ---\n{text[-4000:]}",
                      file=sys.stderr)
        return 1
    finally:
        if x is not None:
            x.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

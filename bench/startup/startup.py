#!/usr/bin/env python3
"""Start-up, response and memory of the program as its operator sees them, against bare Qt
Widgets windows of the splash's size.

One private Xvfb + openbox serves the whole run. Runs of the program, of the bare window with
one bold label (the floor for any window that shows text: Qt's first text pays for fontconfig
and the font database) and of the bare window without text alternate, after one warm-up each,
so that all meet the same warm file cache and the same server.

Every time is taken to pixels: from just before the cause (the process spawned, a key press, a
click) to the moment a box of the window holds what it holds once painted in full. The
warm-up run of each program records those boxes. The server's DAMAGE events wake the check
whenever the window's contents change, with a short poll as a fallback, so that nothing spins
against the measured process for the CPU. Times taken:

  first text   process spawned -> the splash's title painted (bare: the label; no text: the
               window's background)
  dismissal    space pressed on the splash -> the draw screen's title band painted
  first draw   click on "Estrai il numero" -> the count read-out shows "1"
  second draw  the same click again -> "2": a response that makes no window, for scale

The moment the first window is mapped is printed too, as a detail.

Memory is VmRSS (and Pss) of the process once it has gone quiet: for the program after the
splash is dismissed and a full game of 90 numbers drawn, for the bare windows after they are
shown.

Usage: startup.py --program PATH [--program PATH ...] --bare PATH [--runs N]
The bare executable is run as is for the label and with --no-text for the window without text.
Several programs (two builds, say) are measured interleaved in the same session, each against
the same bare windows.
Prints figures and ratios; exits 0 whatever they are, non-zero only when something could not
be measured.
"""

import os
import sys

try:
    from Xlib import X, XK, error as xerror
    from Xlib.ext import damage, xtest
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
from xsession import cpu_ticks, stop_group  # noqa: E402

DRAW = "Novantara 2003 by Rimaz - Schermata Estrazione"
DRAWS = 90
TWIPS_PER_PX = 15
DRAW_CLIENT_HEIGHT = 7620  # below the menu bar
# Boxes in client twips: left, top, width, height.
DRAW_TITLE = (1920, 120, 6012, 492)
DRAW_BUTTON = (8520, 6840, 1212, 612)
COUNT_READOUT = (8760, 3000, 732, 288)
# Splash window pixels, the same box in the bare windows: the title "Novantara" at 32.4 pt
# bold (border 2 + frame 10, 4 + label 168, 76), wide enough for the stand-in's text.
SPLASH_TITLE = (178, 80, 250, 56)

START_AIM = 1.1
MEMORY_AIM = 1.25
RESPONSE_AIM_MS = 10.0

WAIT = 10.0  # seconds; only a limit for things that must happen, never a pause
POLL = 0.002  # fallback check of the pixels when no damage event comes
KEY_GAP = 0.01  # between synthetic key presses
QUIET = 0.5  # no CPU time used for this long counts as idle
CLK_TCK = os.sysconf("SC_CLK_TCK")


class Unmeasurable(Exception):
    pass


def px(twips):
    return round(twips / TWIPS_PER_PX)


def wait_for(what, predicate, timeout=WAIT):
    return xsession.wait_for(what, predicate, timeout, Unmeasurable, 0.01)


# --- the process from /proc ---------------------------------------------------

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
        if not self.dpy.has_extension("DAMAGE"):
            raise Unmeasurable("the X server has no DAMAGE extension to watch paints with")
        self.dpy.damage_query_version()
        self.damage_event = self.dpy.extension_event.DamageNotify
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

    def _wake(self, deadline, what, proc):
        left = deadline - time.monotonic()
        if left <= 0:
            raise Unmeasurable(f"timed out after {WAIT:.0f} s waiting for {what}")
        if not self.dpy.pending_events():
            select.select([self.dpy], [], [], min(left, POLL))
        if proc.poll() is not None:
            raise Unmeasurable(f"the process ended with {proc.returncode} while we waited "
                               f"for {what}")
        return time.perf_counter()

    def wait_window(self, pid, proc, caption=None):
        """Blocks on X events until a window of pid (with caption, if given) is mapped and
        viewable; returns (window, perf_counter at the wake-up that brought it).

        openbox maps the client and then its frame; should the frame be mapped by the time
        we look at the client's own MapNotify, the figure is early by that gap (well under
        a millisecond, and the same for every program).
        """
        what = f"a window of pid {pid}" + (f" captioned {caption!r}" if caption else "")
        deadline = time.monotonic() + WAIT

        def fits(win):
            return win is not None and self.viewable(win) and \
                (caption is None or self.caption(win) == caption)

        while True:
            woke = self._wake(deadline, f"{what} to be mapped", proc)
            while self.dpy.pending_events():
                ev = self.dpy.next_event()
                if ev.type == X.MapNotify:
                    win = self._owned(ev.window, pid)
                    if fits(win):
                        return win, woke
                elif ev.type == X.ReparentNotify and self.pid_of(ev.window) == pid:
                    # The client's own MapNotify goes to its new parent, the frame.
                    ev.parent.change_attributes(event_mask=X.SubstructureNotifyMask)
                    self.dpy.sync()
                    if fits(ev.window):
                        return ev.window, time.perf_counter()

    def wait_pixels(self, win, box, reference, proc, what):
        """Blocks until box of win holds reference; returns perf_counter at that wake-up."""
        dmg = win.damage_create(damage.DamageReportNonEmpty)
        try:
            deadline = time.monotonic() + WAIT
            woke = time.perf_counter()
            while True:
                if self.pixels(win, box) == reference:
                    return woke
                woke = self._wake(deadline, what, proc)
                while self.dpy.pending_events():
                    ev = self.dpy.next_event()
                    if ev.type == self.damage_event and ev.damage == dmg:
                        self.dpy.damage_subtract(dmg)
        finally:
            self.dpy.damage_destroy(dmg)
            self.dpy.sync()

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

    def point_at(self, win, x, y):
        origin = win.translate_coords(self.root, 0, 0)
        at = (x - origin.x, y - origin.y)
        xtest.fake_input(self.dpy, X.MotionNotify, x=at[0], y=at[1])
        self.dpy.sync()

        def there():
            p = self.root.query_pointer()
            return (p.root_x, p.root_y) == at
        wait_for(f"the pointer to reach {at}", there)

    def click(self):
        xtest.fake_input(self.dpy, X.ButtonPress, 1)
        xtest.fake_input(self.dpy, X.ButtonRelease, 1)
        self.dpy.sync()


# --- one run each -----------------------------------------------------------------

def spawn(x, argv, log):
    t0 = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=os.path.dirname(argv[0]), env=x.env, stdout=log,
                            stderr=subprocess.STDOUT, start_new_session=True)
    return proc, t0


def finish(x, proc):
    stop_group(proc)
    # Let openbox unmanage the windows before the next run starts.
    x.dpy.sync()
    time.sleep(0.2)
    x.drain()


def ms(t0, t1):
    return (t1 - t0) * 1000.0


def client_box(win, box, inset=0):
    """Pixels of a box given in twips of a main window's client area, below its menu bar."""
    menu = win.get_geometry().height - px(DRAW_CLIENT_HEIGHT)
    left, top, w, h = box
    return (px(left) + inset, menu + px(top) + inset,
            px(left + w) - px(left) - 2 * inset, px(top + h) - px(top) - 2 * inset)


def painted(x, win, box, refs, key, what):
    """Reads box of a window that has gone quiet and keeps it as the reference for key."""
    pixels = x.pixels(win, box)
    if key.endswith("text") and len(set(pixels[i:i + 4] for i in range(0, len(pixels), 4))) < 2:
        raise Unmeasurable(f"{what}: the box {box} holds no text")
    refs[key] = pixels


class Program:
    """One run of the program: first text, dismissal, first draw, memory after a full game.
    The first run records the reference pixels (the warm-up)."""

    def __init__(self, path, label):
        self.argv = [path]
        self.label = label
        self.refs = {}

    def run(self, x, log):
        refs = self.refs
        warm = "splash text" not in refs
        x.drain()
        proc, t0 = spawn(x, self.argv, log)
        try:
            splash, mapped = x.wait_window(proc.pid, proc)
            if warm:
                wait_quiet(proc)
                painted(x, splash, SPLASH_TITLE, refs, "splash text", "the splash")
            text = x.wait_pixels(splash, SPLASH_TITLE, refs["splash text"], proc,
                                 "the splash's title to be painted")
            at_splash = memory(proc.pid)
            wait_for("the splash to take the keyboard focus", lambda: x.has_focus(splash))
            wait_quiet(proc)

            x.drain()
            pressed = time.perf_counter()
            x.type_spaces(1)
            draw, _ = x.wait_window(proc.pid, proc, DRAW)
            title = client_box(draw, DRAW_TITLE, 2)
            if warm:
                wait_quiet(proc)
                painted(x, draw, title, refs, "draw text", "the draw screen")
            shown = x.wait_pixels(draw, title, refs["draw text"], proc,
                                  "the draw screen's title to be painted")
            wait_for("the draw screen to take the keyboard focus", lambda: x.has_focus(draw))
            wait_quiet(proc)

            count = client_box(draw, COUNT_READOUT, 3)
            empty = x.pixels(draw, count)
            bx, by, bw, bh = client_box(draw, DRAW_BUTTON)
            x.point_at(draw, bx + bw // 2, by + bh // 2)
            wait_quiet(proc)
            clicked = time.perf_counter()
            x.click()
            if warm:
                wait_for("the count read-out to change", lambda: x.pixels(draw, count) != empty)
                wait_quiet(proc)
                painted(x, draw, count, refs, "first draw text", "the count read-out")
            drawn = x.wait_pixels(draw, count, refs["first draw text"], proc,
                                  "the count read-out to show 1")

            # The same click once the grids exist: what any response costs to pixels here.
            wait_quiet(proc)
            clicked_again = time.perf_counter()
            x.click()
            if warm:
                wait_for("the count read-out to change again",
                         lambda: x.pixels(draw, count) != refs["first draw text"])
                wait_quiet(proc)
                painted(x, draw, count, refs, "second draw text", "the count read-out")
            drawn_again = x.wait_pixels(draw, count, refs["second draw text"], proc,
                                        "the count read-out to show 2")

            x.type_spaces(DRAWS - 2)
            wait_quiet(proc)
            after = memory(proc.pid)
            # Proof that the game is full: one more space leaves the count alone.
            full = x.pixels(draw, count)
            x.type_spaces(1)
            wait_quiet(proc)
            if full == refs["first draw text"]:
                raise Unmeasurable("the count stayed at 1: the spaces did not draw")
            if x.pixels(draw, count) != full:
                raise Unmeasurable(f"one more space still drew: the game was not full after "
                                   f"{DRAWS} draws")
        finally:
            finish(x, proc)
        return {"mapped_ms": ms(t0, mapped), "text_ms": ms(t0, text),
                "dismiss_ms": ms(pressed, shown), "draw_ms": ms(clicked, drawn),
                "later_draw_ms": ms(clicked_again, drawn_again),
                "shown": at_splash, "idle": after}


class Bare:
    """One run of a bare window: first paint of its box, memory once shown."""

    def __init__(self, path, text):
        self.refs = {}
        self.label = "bare window, one label" if text else "bare window, no text"
        self.key = "bare text" if text else "bare background"
        self.argv = [path] if text else [path, "--no-text"]

    def run(self, x, log):
        refs = self.refs
        x.drain()
        proc, t0 = spawn(x, self.argv, log)
        try:
            win, mapped = x.wait_window(proc.pid, proc)
            if self.key not in refs:
                wait_quiet(proc)
                painted(x, win, SPLASH_TITLE, refs, self.key, self.label)
            text = x.wait_pixels(win, SPLASH_TITLE, refs[self.key], proc,
                                 f"the {self.label} to be painted")
            shown = memory(proc.pid)
            wait_quiet(proc)
            idle = memory(proc.pid)
        finally:
            finish(x, proc)
        return {"mapped_ms": ms(t0, mapped), "text_ms": ms(t0, text), "shown": shown,
                "idle": idle}


# --- report -------------------------------------------------------------------------

def spread(values):
    return statistics.median(values), min(values), max(values)


def row(label, values, unit, fmt, note=""):
    med, lo, hi = spread(values)
    return (f"  {label:<36} {fmt.format(med):>7} {unit:<3}  "
            f"min {fmt.format(lo):>7}  max {fmt.format(hi):>7}{note}")


def ratio_row(label, num, den, aim=None):
    r = statistics.median(num) / statistics.median(den)
    note = f"      (aim <= {aim})" if aim is not None else ""
    return f"  {label:<36} {r:7.2f}{note}"


def report(programs, paths, label, plain, runs):
    def col(results, key):
        return [r[key] for r in results]

    def mib(results, when, key):
        return [r[when][key] / 1024.0 for r in results]

    def each(make):
        return [line for name, results in programs for line in make(name, results)]

    lines = [
        f"{runs} runs of each, after 1 warm-up each, interleaved; times to pixels",
        *(f"  {name}: {path}" for (name, _), path in zip(programs, paths)),
        "",
        "First text: process spawned -> text painted",
        *each(lambda name, r: [row(f"{name} (splash title)", col(r, "text_ms"), "ms", "{:.1f}")]),
        row("bare window, one label", col(label, "text_ms"), "ms", "{:.1f}"),
        row("bare window, no text (painted)", col(plain, "text_ms"), "ms", "{:.1f}"),
        *each(lambda name, r: [
            ratio_row(f"ratio {name}/one label", col(r, "text_ms"), col(label, "text_ms"),
                      START_AIM),
            ratio_row(f"ratio {name}/no text", col(r, "text_ms"), col(plain, "text_ms"))]),
        "  detail: first window mapped",
        *each(lambda name, r: [row(f"  {name}", col(r, "mapped_ms"), "ms", "{:.1f}")]),
        row("  bare window, one label", col(label, "mapped_ms"), "ms", "{:.1f}"),
        row("  bare window, no text", col(plain, "mapped_ms"), "ms", "{:.1f}"),
        "",
        "Response, to pixels",
        *each(lambda name, r: [
            row(f"{name}: space on the splash", col(r, "dismiss_ms"), "ms", "{:.1f}",
                f"      (aim < {RESPONSE_AIM_MS:.0f} ms)"),
            row(f"{name}: first draw's click", col(r, "draw_ms"), "ms", "{:.1f}",
                f"      (aim < {RESPONSE_AIM_MS:.0f} ms)"),
            row(f"{name}: second draw's click", col(r, "later_draw_ms"), "ms", "{:.1f}",
                "      (no window made)")]),
        "",
        f"Memory once idle: program after the splash is dismissed and {DRAWS} numbers drawn,",
        "bare windows after they are shown",
        *each(lambda name, r: [row(f"{name} VmRSS", mib(r, "idle", "VmRSS"), "MiB", "{:.1f}")]),
        row("bare window, one label VmRSS", mib(label, "idle", "VmRSS"), "MiB", "{:.1f}"),
        row("bare window, no text VmRSS", mib(plain, "idle", "VmRSS"), "MiB", "{:.1f}"),
        *each(lambda name, r: [
            ratio_row(f"ratio VmRSS {name}/one label", mib(r, "idle", "VmRSS"),
                      mib(label, "idle", "VmRSS"), MEMORY_AIM),
            ratio_row(f"ratio VmRSS {name}/no text", mib(r, "idle", "VmRSS"),
                      mib(plain, "idle", "VmRSS")),
            ratio_row(f"ratio Pss {name}/one label", mib(r, "idle", "Pss"),
                      mib(label, "idle", "Pss"))]),
        "",
        "Detail (medians, MiB)              VmRSS  RssAnon  RssFile  RssShmem      Pss",
    ]
    table = [(f"{name}, splash painted", r, "shown") for name, r in programs]
    table += [(f"{name}, after the draws", r, "idle") for name, r in programs]
    table += [("one label, painted", label, "shown"), ("one label, idle", label, "idle"),
              ("no text, idle", plain, "idle")]
    for name, results, when in table:
        cols = [statistics.median(mib(results, when, k))
                for k in ("VmRSS", "RssAnon", "RssFile", "RssShmem", "Pss")]
        lines.append(f"  {name:<31}" + "".join(f"{c:9.1f}" for c in cols))
    print("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, action="append",
                        help="the program's executable; again for another build to compare")
    parser.add_argument("--bare", required=True, help="the bare window's executable")
    parser.add_argument("--runs", type=int, default=15, help="measured runs of each (15)")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")
    programs = [os.path.abspath(p) for p in args.program]
    bare = os.path.abspath(args.bare)
    for path in programs + [bare]:
        if not os.access(path, os.X_OK):
            parser.error(f"{path} is not an executable file")

    x = None
    try:
        x = Desktop()
        log = x.log("children.log")
        names = ["program"] if len(programs) == 1 else \
            [f"program {chr(ord('A') + i)}" for i in range(len(programs))]
        label, plain = Bare(bare, True), Bare(bare, False)
        kinds = [Program(p, n) for p, n in zip(programs, names)] + [label, plain]
        for kind in kinds:
            kind.run(x, log)
        results = {kind.label: [] for kind in kinds}
        for _ in range(args.runs):
            for kind in kinds:
                results[kind.label].append(kind.run(x, log))
        report([(n, results[n]) for n in names], programs if len(programs) > 1 else [],
               results[label.label], results[plain.label], args.runs)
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

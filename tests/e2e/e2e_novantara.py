#!/usr/bin/env python3
"""End-to-end runs of the real program in a private X server.

Each run starts its own Xvfb and openbox, then drives the program with real key
presses, mouse clicks and window-manager closes, and judges what is on the screen
from the X window tree and from the pixels of the windows.

Usage: e2e_novantara.py --program PATH [--cwd DIR] [--artifacts DIR] [--wm NAME]
                       [unittest arguments]

--wm names the window manager (openbox, kwin, mutter; openbox by default). One that is not
installed ends the run with status 77, which CTest counts as skipped.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, Xatom, error as xerror

# Bytecode would land in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xsession  # noqa: E402
from xsession import stop_group  # noqa: E402

PROGRAM = None
CWD = None  # the program's working directory; its own folder unless given
ARTIFACTS = None
WM = "openbox"

DRAW = "Novantara 2003 by Rimaz - Schermata Estrazione"
BOARD = "Novantara 2003 by Rimaz - Tabellone Numeri Estratti"
SEQUENCE = "Novantara 2003 by Rimaz - Sequenza Numeri Estratti"
MAIN_CAPTIONS = (DRAW, BOARD, SEQUENCE)

DIGIT_NAMES = ("zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove")

TWIPS_PER_PX = 15
MAIN_CLIENT = (9900, 7620)  # below the menu bar

# Boxes are (left, top, width, height) in twips from the client area's corner.
BUTTONS = {
    DRAW: {
        "Esci": (8520, 1080, 1212, 612),
        "Sequenza Num. Estratti": (8520, 5400, 1212, 612),
        "Tabellone": (8520, 6120, 1212, 612),
        "Estrai il numero": (8520, 6840, 1212, 612),
    },
    BOARD: {
        "Sequenza  Num. Estratti": (7080, 6480, 1212, 612),
        "Estrai": (8520, 6480, 1212, 612),
    },
    SEQUENCE: {
        "Tabellone": (7080, 6480, 1212, 612),
        "Estrai": (8400, 6480, 1212, 612),
    },
}
COUNT_READOUT = (8760, 3000, 732, 288)
TENS_PICTURE = (2400, 1320, 2532, 3828)
UNITS_PICTURE = (4920, 1320, 2532, 3828)
CELL_HEIGHT = {BOARD: 612, SEQUENCE: 492}

SPLASH_CLIENT = (7932, 4944)
SPLASH_FRAME = (150, 60, 7080, 4050)
# Inside the frame, but outside the picture and every label's box.
SPLASH_FRAME_SPOT = (180, 3420)
# Spots on the splash that must not dismiss it, in frame coordinates
# (past the frame's size means the window background around it).
SPLASH_DEAD_SPOTS = {
    "picture": (1200, 2000),
    "warning label": (3500, 3750),
    "background right of the frame": (7400, 2000),
    "background below the frame": (3500, 4400),
}

# Window managers under which the program's centring holds in every run (Placement checks it
# there). Mutter 48 once left the draw screen where it had put it itself, in the Debian 13 suite.
CENTRED_UNDER = {"openbox"}

WAIT = 20.0  # seconds; generous so that a loaded machine does not fail the run
POLL = 0.05


def px(twips, scale=1):
    return round(twips * scale / TWIPS_PER_PX)


def cell_box(n, height):
    row, col = divmod(n - 1, 10)
    return (720 + 840 * col, 840 + 600 * row, 852, height)


def wait_for(what, predicate, timeout=WAIT):
    """Polls until predicate returns something truthy; fails the test on timeout."""
    return xsession.wait_for(what, predicate, timeout, poll=POLL)


class Desktop(xsession.XSession):
    """The private X session, driven with xdotool and wmctrl like a user would."""

    def __init__(self, screen):
        super().__init__("novantara-e2e-",
                         atoms=("_NET_FRAME_EXTENTS", "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE",
                                "_NET_WM_STATE", "_NET_WM_ALLOWED_ACTIONS",
                                "_NET_CLIENT_LIST_STACKING"),
                         wait=wait_for,
                         screen=screen, wm=WM)

    def run(self, *args):
        return subprocess.run(list(args), env=self.env, check=True, timeout=WAIT,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    # --- the window tree ---------------------------------------------------

    def showing(self, pid):
        """The program's top-level windows that are mapped and viewable, as {caption: window}."""
        self.dpy.sync()
        found = {}
        for win in self.clients():
            if self.pid_of(win) != pid or not self.viewable(win):
                continue
            caption = self.caption(win)
            if caption is not None:
                found.setdefault(caption, []).append(win)
        return found

    def exists(self, win):
        try:
            win.get_geometry()
            return True
        except xerror.XError:
            return False

    def geometry(self, win):
        """Screen position and size of the window's own area (inside the frame)."""
        g = win.get_geometry()
        t = win.translate_coords(self.root, 0, 0)
        return -t.x, -t.y, g.width, g.height

    def frame_extents(self, win):
        return self.prop(win, "_NET_FRAME_EXTENTS", Xatom.CARDINAL)

    def frame(self, win):
        """Screen position and size of the window with the window manager's frame."""
        x, y, w, h = self.geometry(win)
        left, right, top, bottom = self.frame_extents(win) or (0, 0, 0, 0)
        return x - left, y - top, w + left + right, h + top + bottom

    def screen_size(self):
        g = self.root.get_geometry()
        return g.width, g.height

    def pixels(self, win, box):
        """Raw pixels of box (x, y, w, h in px of the window) as a tuple of 32-bit values."""
        x, y, w, h = box
        data = win.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        if isinstance(data, str):
            data = data.encode("latin-1")
        return tuple(int.from_bytes(data[i:i + 3], "little") for i in range(0, len(data), 4))

    # --- input -------------------------------------------------------------

    def key(self, name):
        self.run("xdotool", "key", name)

    def click(self, x, y):
        # xdotool's own --sync can hang when the pointer does not need to move.
        self.run("xdotool", "mousemove", str(x), str(y))
        wait_for(f"the pointer to reach {x},{y}", lambda: self._pointer() == (x, y))
        self.run("xdotool", "click", "1")

    def _pointer(self):
        p = self.root.query_pointer()
        return p.root_x, p.root_y

    def close_window(self, win):
        # Through the window manager, as the title-bar close box does.
        self.run("wmctrl", "-i", "-c", hex(win.id))

    def screenshot(self, path):
        self.run("import", "-window", "root", path)

    def wm_handled_all(self):
        """Returns once the window manager has handled every request sent to it before: it is
        asked to close a window of our own, which it does in its turn."""
        marker = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        delete = self.dpy.intern_atom("WM_DELETE_WINDOW")
        marker.change_property(self.dpy.intern_atom("WM_PROTOCOLS"), Xatom.ATOM, 32, [delete])
        marker.map()
        self.dpy.sync()
        try:
            wait_for("the window manager to take a window of the test's",
                     lambda: self.prop(marker, "WM_STATE") is not None)
            self.close_window(marker)

            def asked_to_close():
                while self.dpy.pending_events():
                    event = self.dpy.next_event()
                    if (event.type == X.ClientMessage and event.window.id == marker.id
                            and event.data[1][0] == delete):
                        return True
                return False
            wait_for("the window manager to ask the test's window to close", asked_to_close)
        finally:
            marker.destroy()
            self.dpy.sync()

    def atom_names(self, win, name):
        """An ATOM[] property of the window as a set of atom names."""
        return {self.dpy.get_atom_name(a) for a in self.prop(win, name, Xatom.ATOM) or []}

    def stacking(self):
        """The managed windows' ids from the bottom of the stack to its top."""
        return list(self.prop(self.root, "_NET_CLIENT_LIST_STACKING", Xatom.WINDOW) or [])

    def wm_state(self, win):
        """ICCCM's WM_STATE of the window: 1 normal, 3 iconic, None withdrawn."""
        state = self.prop(win, "WM_STATE")
        return state[0] if state is not None and len(state) else None


class ProgramCase(unittest.TestCase):
    """One X session and one program run per test."""

    SCREEN = "1280x1024x24"
    folder = None  # the working directory a case makes for itself

    def setUp(self):
        self.x = Desktop(self.SCREEN)
        self.addCleanup(self.x.close)
        self.log = open(os.path.join(self.x.tmp, "program.log"), "w+b")
        self.addCleanup(self.log.close)
        self.addCleanup(self._dump_log_on_failure)
        self.proc = None
        self.start_program()

    def start_program(self, args=(), env=None):
        """Starts the program afresh; env sets variables of its environment, or with None
        removes them."""
        stop_group(self.proc)
        env = {name: value
               for name, value in dict(self.x.env, QT_QPA_PLATFORM="xcb", **(env or {})).items()
               if value is not None}
        cwd = self.folder or CWD or os.path.dirname(PROGRAM)
        self.proc = subprocess.Popen([PROGRAM, *args], cwd=cwd, env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        self.addCleanup(stop_group, self.proc)

    def _dump_log_on_failure(self):
        outcome = getattr(self, "_outcome", None)
        failed = outcome is not None and not getattr(outcome, "success", True)
        if failed:
            self.log.seek(0)
            text = self.log.read().decode("utf-8", "replace").strip()
            if text:
                sys.stderr.write(f"--- program output ({self.id()}) ---\n{text}\n")

    # --- what is showing ---------------------------------------------------

    def showing(self):
        self.assertIsNone(self.proc.poll(), "the program ended unexpectedly")
        return self.x.showing(self.proc.pid)

    def wait_only(self, caption):
        """Waits until exactly one window, the one with this caption, is showing."""
        def only():
            s = self.showing()
            return len(s) == 1 and caption in s and len(s[caption]) == 1 and s[caption][0]
        try:
            return wait_for(f"only {caption!r} to show", only)
        except AssertionError as timeout:
            raise AssertionError(
                f"{timeout}; showing: {sorted(self.showing())}") from None

    def wait_splash(self, scale=1):
        """The splash window and its client area's corner on the screen, once it shows alone,
        has the keyboard focus and no title bar."""
        def splash():
            s = self.showing()
            others = [c for c in s if c not in MAIN_CAPTIONS]
            return len(s) == 1 and len(others) == 1 and s[others[0]][0]
        try:
            win = wait_for("the splash window", splash)
        except AssertionError as timeout:
            raise AssertionError(
                f"{timeout}; showing: {sorted(self.showing())}") from None
        x, y, w, h = self.x.geometry(win)
        cw, ch = px(SPLASH_CLIENT[0], scale), px(SPLASH_CLIENT[1], scale)
        bx, by = (w - cw) // 2, (h - ch) // 2
        self.assertTrue(0 <= bx <= 4 * max(1, scale) and bx == by,
                        f"splash is {w}x{h}, client {cw}x{ch}")
        # A key pressed before the window manager gives the splash the focus goes nowhere.
        wait_for("the splash to take the keyboard focus", lambda: self.x.has_focus(win))
        # openbox frames it with a border alone; KWin and Mutter do not frame it at all.
        extents = self.x.frame_extents(win)
        if extents is not None:
            left, right, top, bottom = extents
            self.assertEqual(top, bottom, f"splash has a title bar: {extents}")
        return win, (x + bx, y + by)

    def misplaced(self, what, frame, scale):
        """What is wrong with where the frame is: it must be centred to a logical pixel, or at
        the top-left corner along a side where it does not fit; None if nothing."""
        x, y, w, h = frame
        sw, sh = self.x.screen_size()
        for start, length, room, axis in ((x, w, sw, "x"), (y, h, sh, "y")):
            if length > room and start != 0:
                return f"{what}: frame {frame} on {sw}x{sh} not at the corner ({axis})"
            if length <= room and abs(2 * start + length - room) > 2 * max(1, scale):
                return f"{what}: frame {frame} not centred on {sw}x{sh} ({axis})"
        return None

    def placed(self, what, win, scale=1):
        """The corner of the window's client area on the screen, once the window manager has
        framed the window and the program has placed it with that frame. The program learns
        the frame only once the window is on screen, and then moves it by half the frame;
        under load that came after the window was painted, and a click on "Info" landed 13 px
        below it."""
        wait_for(f"the {what}'s frame", lambda: self.x.frame_extents(win))
        try:
            wait_for(f"the {what} to be placed",
                     lambda: not self.misplaced(what, self.x.frame(win), scale))
        except AssertionError:
            self.fail(self.misplaced(what, self.x.frame(win), scale))
        return self.x.geometry(win)[:2]

    def main_window(self, caption, kind=None):
        """The main window with this caption, once it shows alone and has been painted; under
        openbox, once the program has also placed it."""
        win = self.wait_only(caption)
        if WM in CENTRED_UNDER:
            self.placed(caption, win)
        _, _, w, h = self.x.geometry(win)
        menu = h - px(MAIN_CLIENT[1])
        self.assertEqual(w, px(MAIN_CLIENT[0]), f"{caption!r} is {w}x{h}")
        self.assertTrue(10 <= menu <= 60, f"{caption!r} is {w}x{h}: no room for a menu bar")
        window = (kind or Window)(self, caption, win, menu)
        window.wait_painted()
        return window

    def wait_pixels(self, what, read, check, timeout=WAIT):
        """Waits until check holds of what read() returns, and returns that; fails saying which
        colours it last saw. Pixels read before the window has painted them are black."""
        seen = []

        def holds():
            try:
                seen[:] = [read()]
            except xerror.BadMatch:  # not yet all on the screen, where KWin still places it
                return False
            return check(seen[0])
        try:
            wait_for(what, holds, timeout)
        except AssertionError as timeout_error:
            colours = sorted(set(seen[0])) if seen else []
            shown = ", ".join(f"#{c & 0xFFFFFF:06X}" for c in colours[:8])
            more = f" and {len(colours) - 8} more" if len(colours) > 8 else ""
            self.fail(f"{timeout_error}; saw {shown or 'nothing'}{more}")
        return seen[0]

    def open_draw_screen(self):
        """Dismisses the splash with the space bar; the draw screen, once it has the focus."""
        self.wait_splash()
        self.x.key("space")
        draw = self.main_window(DRAW, DrawScreen)
        wait_for("the draw screen to take the keyboard focus", lambda: self.x.has_focus(draw.win))
        return draw

    def wait_exit(self, what, timeout=WAIT):
        try:
            code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail(f"the program still runs {timeout:.0f} s after {what}; "
                      f"showing: {sorted(self.x.showing(self.proc.pid))}")
        self.assertEqual(code, 0, f"exit code after {what}")

    def settle(self, seconds=0.3):
        """Leaves time for a wrong reaction to show; only where nothing must happen."""
        time.sleep(seconds)


class Window:
    """A showing main window, addressed in client-area twips."""

    def __init__(self, case, caption, win, menu):
        self.case, self.caption, self.win, self.menu = case, caption, win, menu

    @property
    def origin(self):
        """The client area's corner on the screen as it is now: a window manager may still
        move the window after it shows."""
        return self.case.x.geometry(self.win)[:2]

    def box(self, box):
        left, top, w, h = box
        return px(left), self.menu + px(top), px(left + w) - px(left), px(top + h) - px(top)

    def click(self, label):
        x, y, w, h = self.box(BUTTONS[self.caption][label])
        self.click_at(x + w // 2, y + h // 2)

    def click_at(self, x, y):
        """Clicks the spot x, y px from the window's corner, wherever the window is now."""
        left, top = self.origin
        self.case.x.click(left + x, top + y)

    def pixels(self, box, inset=0):
        x, y, w, h = self.box(box)
        return self.case.x.pixels(self.win, (x + inset, y + inset, w - 2 * inset, h - 2 * inset))

    def blank(self, box, inset):
        return len(set(self.pixels(box, inset))) == 1

    def wait_painted(self):
        """Waits until every button shows its caption on its face: the window has been painted
        from its top to its bottom row of buttons."""
        for label, box in BUTTONS[self.caption].items():
            self.case.wait_pixels(f"{label!r} painted on {self.caption!r}",
                                  lambda box=box: self.pixels(box, 6),
                                  lambda seen: len(set(seen)) > 1)

    def filled_cells(self):
        height = CELL_HEIGHT[self.caption]
        return {n for n in range(1, 91) if not self.blank(cell_box(n, height), 5)}

    def close(self):
        self.case.x.close_window(self.win)


class DrawScreen(Window):
    def count(self):
        return self.pixels(COUNT_READOUT, 3)

    def draw_with(self, action):
        """Does action and waits until the count read-out shows something new."""
        before = self.count()
        action()
        wait_for(f"the count read-out to change on {self.caption!r}",
                 lambda: self.count() != before)


class Session(ProgramCase):
    def test_splash_draws_switching_and_close_box(self):
        self.wait_splash()
        self.settle()
        self.assertNotIn(DRAW, self.showing())
        self.x.key("space")

        draw = self.main_window(DRAW, DrawScreen)
        wait_for("the draw screen to take the keyboard focus", lambda: self.x.has_focus(draw.win))
        self.assertTrue(draw.blank(UNITS_PICTURE, 4), "a digit picture before the first draw")
        self.assertTrue(draw.blank(TENS_PICTURE, 4), "a digit picture before the first draw")
        for _ in range(3):
            # The focus starts on "Estrai il numero", so the space bar draws.
            draw.draw_with(lambda: self.x.key("space"))
            self.wait_only(DRAW)
        wait_for("a units picture after three draws", lambda: not draw.blank(UNITS_PICTURE, 4))

        draw.click("Tabellone")
        board = self.main_window(BOARD)
        wait_for("three numbers on the board", lambda: len(board.filled_cells()) == 3)

        board.click("Sequenza  Num. Estratti")
        sequence = self.main_window(SEQUENCE)
        wait_for("cells 1 to 3 of the sequence", lambda: sequence.filled_cells() == {1, 2, 3})

        sequence.click("Estrai")
        draw = self.main_window(DRAW, DrawScreen)
        # Clicking "Tabellone" moved the focus there, so draw with the mouse this time.
        draw.draw_with(lambda: draw.click("Estrai il numero"))

        draw.click("Sequenza Num. Estratti")
        sequence = self.main_window(SEQUENCE)
        wait_for("the fourth draw to continue the same game",
                 lambda: sequence.filled_cells() == {1, 2, 3, 4})
        sequence.click("Tabellone")
        board = self.main_window(BOARD)
        wait_for("four numbers on the board", lambda: len(board.filled_cells()) == 4)
        if ARTIFACTS:
            shot = os.path.join(ARTIFACTS, "e2e-board.png")
            self.x.screenshot(shot)
            self.assertTrue(os.path.getsize(shot) > 0)
        board.click("Estrai")
        draw = self.main_window(DRAW)

        draw.close()
        self.wait_exit("closing the draw screen with its close box")


class HeldKeys(ProgramCase):
    HOLD = 2.0  # seconds: well past the X server's repeat delay, with dozens of repeats

    def test_a_held_key_draws_one_number(self):
        draw = self.open_draw_screen()
        for key in ("space", "Return"):
            draw.draw_with(lambda: self.hold(key))
        draw.click("Sequenza Num. Estratti")
        sequence = self.main_window(SEQUENCE)
        wait_for("two cells in the sequence", lambda: len(sequence.filled_cells()) >= 2)
        self.settle()
        self.assertEqual(sequence.filled_cells(), {1, 2}, "a held key drew more than once")

    def hold(self, key):
        self.x.run("xdotool", "keydown", key)
        time.sleep(self.HOLD)
        self.x.run("xdotool", "keyup", key)
        self.settle()


class Steering(ProgramCase):
    """Nothing but the operator's keys and clicks steers the program: Qt's own options are not
    read, and a scale factor Qt cannot draw at is dropped."""

    def notices(self):
        """The program's lines about the scale factor so far."""
        with open(self.log.name, "rb") as log:  # own offset: the program shares self.log's
            output = log.read().decode("utf-8", "replace")
        return [line for line in output.splitlines() if "QT_SCALE_FACTOR" in line]

    def test_qt_options_do_nothing(self):
        sheet = os.path.join(self.x.tmp, "green.qss")
        with open(sheet, "w") as f:
            f.write("QWidget { background: #00ff00; color: #00ff00 }\n")
        self.start_program(["-qwindowtitle", "Pippo", "-qwindowgeometry", "300x200+10+10",
                            "-reverse", "-stylesheet", sheet])
        self.wait_splash()
        self.x.key("space")
        # The caption and the size are the table's.
        draw = self.main_window(DRAW, DrawScreen)
        # "Info" stays at the left end of the menu bar, once the window is painted.
        wait_for("Info at the left end of the menu bar", lambda: len(set(
            self.x.pixels(draw.win, (2, 2, 60, draw.menu - 4)))) > 1)
        # The background left of the show keeps the face colour, not the sheet's green.
        spot = draw.pixels((150, 4500, 150, 150))
        self.assertNotIn(0x00FF00, spot, "a style sheet from the command line was applied")

    def test_unusable_scale_factors_are_dropped(self):
        for value in ("-1", "0", "nan", "1e308", "0.4", "9", "abc", ""):
            with self.subTest(QT_SCALE_FACTOR=value):
                before = len(self.notices())
                self.start_program(env={"QT_SCALE_FACTOR": value})
                # Shown at its own size, as without the variable.
                self.wait_splash()
                notices = self.notices()[before:]
                self.assertEqual(len(notices), 1, notices)
                self.assertIn("ignorato", notices[0])


class Ending(ProgramCase):
    def dismiss_by_frame_click(self):
        _, (cx, cy) = self.wait_splash()
        fx, fy = SPLASH_FRAME[0] + SPLASH_FRAME_SPOT[0], SPLASH_FRAME[1] + SPLASH_FRAME_SPOT[1]
        self.x.click(cx + px(fx), cy + px(fy))
        draw = self.main_window(DRAW, DrawScreen)
        return draw

    def test_close_box_on_board_with_game_in_hidden_windows(self):
        draw = self.dismiss_by_frame_click()
        draw.draw_with(lambda: draw.click("Estrai il numero"))
        draw.draw_with(lambda: draw.click("Estrai il numero"))
        draw.click("Tabellone")
        board = self.main_window(BOARD)
        wait_for("two numbers on the board", lambda: len(board.filled_cells()) == 2)
        board.close()
        self.wait_exit("closing the board with its close box")

    def test_esci(self):
        draw = self.dismiss_by_frame_click()
        draw.draw_with(lambda: draw.click("Estrai il numero"))
        draw.click("Esci")
        self.wait_exit("Esci", timeout=3)


class About(ProgramCase):
    CAPTION = "About Novantara"

    def test_minimised_about_window_comes_back(self):
        self.wait_splash()
        self.x.key("space")
        draw = self.main_window(DRAW, DrawScreen)
        about = self.open_about(draw)
        self.x.run("xdotool", "windowminimize", str(about.id))
        wait_for("the About window to be minimised", lambda: not self.x.viewable(about))
        # "Info" shows it again, in front.
        self.open_about(draw)
        self.x.run("xdotool", "windowminimize", str(about.id))
        wait_for("the About window to be minimised", lambda: not self.x.viewable(about))
        # Closing the draw screen leaves it alone, back on screen, not an invisible program.
        draw.close()
        wait_for("the About window to come back", lambda: self.showing().keys() == {self.CAPTION})
        self.x.close_window(about)
        self.wait_exit("closing the About window")

    def test_message_box_stays_above_its_owner(self):
        self.wait_splash()
        self.x.key("space")
        draw = self.main_window(DRAW, DrawScreen)
        about = self.open_about(draw)
        # "System Info..." finds no system-information tool here: its message box is owned by
        # the About window, so that every window manager keeps it above that window.
        self.x.key("alt+s")
        box = wait_for("the message box", lambda: (self.showing().get("Novantara") or [None])[0])
        owner = self.x.prop(box, "WM_TRANSIENT_FOR", Xatom.WINDOW)
        self.assertEqual(list(owner or []), [about.id])
        types = self.x.prop(box, "_NET_WM_WINDOW_TYPE", Xatom.ATOM) or []
        self.assertIn(self.x.dpy.intern_atom("_NET_WM_WINDOW_TYPE_DIALOG"), list(types))
        # Minimised by the window manager, which offers it anyway, it comes back at once.
        self.x.run("xdotool", "windowminimize", str(box.id))
        wait_for("the message box back on screen",
                 lambda: self.x.viewable(box) and self.x.viewable(about))
        self.x.key("Return")
        wait_for("the message box to go", lambda: "Novantara" not in self.showing())
        self.assertIn(self.CAPTION, self.showing())

    def open_about(self, draw):
        draw.click_at(15, draw.menu // 2)
        return wait_for("the About window", lambda: (self.showing().get(self.CAPTION) or [None])[0])


# Offered for every fixed dialog by openbox 3.6 whatever the window asks (it drops minimise
# only for menus, toolbars, splash, dock and desktop windows, and leaves the Motif functions
# out on purpose); there the dialogs must come back from it instead.
MINIMISE_OFFERED_ANYWAY = {"openbox"}
MAXIMISE = {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}
ABOUT_SYSINFO = (4260, 3075, 1245, 345)


class Dialogs(ProgramCase):
    """About and its message box under the window manager that --wm names: what their frames
    offer, as the window manager itself says (_NET_WM_ALLOWED_ACTIONS), and that neither can
    be lost behind the window it belongs to, nor minimised into a program that answers
    nothing."""

    ABOUT = "About Novantara"

    def test_close_only_and_kept_above_the_owner(self):
        # The splash takes the focus by itself under each of them.
        self.wait_splash()
        self.x.key("space")
        draw = self.main_window(DRAW, DrawScreen)
        # "Info" from the keyboard: in the Debian 13 runs, under Mutter 48, a click on the menu
        # bar as soon as the window was framed and centred opened nothing, twice in the full
        # suite, never alone.
        wait_for("the draw screen to take the keyboard focus", lambda: self.x.has_focus(draw.win))
        self.x.key("F10")
        self.x.key("Return")
        about = wait_for("the About window", lambda: self.window(self.ABOUT))
        self.assert_close_only("About", about)
        self.assert_stacked([draw.win, about])

        x, y = self.placed("About window", about)
        left, top, w, h = ABOUT_SYSINFO
        self.x.click(x + px(left + w // 2), y + px(top + h // 2))  # "System Info..."
        box = wait_for("the message box", lambda: self.window("Novantara"))
        self.assertEqual(list(self.x.prop(box, "WM_TRANSIENT_FOR", Xatom.WINDOW) or []),
                         [about.id], "the message box is not owned by the About window")
        wait_for("the message box to be modal",
                 lambda: "_NET_WM_STATE_MODAL" in self.x.atom_names(box, "_NET_WM_STATE"))
        self.assert_close_only("message box", box)
        self.assert_stacked([draw.win, about, box])
        # A click on the draw screen raises it, but not above the two.
        draw.click_at(px(300), draw.menu + px(4500))
        self.assert_stacked([draw.win, about, box])

        # Asked to minimise the box as a task bar would: the window manager refuses, or the
        # box, and the About window it would take along, come back at once.
        self.x.run("xdotool", "windowminimize", str(box.id))
        self.x.wm_handled_all()
        wait_for("the message box and the About window on screen, in their order",
                 lambda: all(self.x.viewable(w) and self.x.wm_state(w) == 1
                             for w in (box, about))
                 and self.in_order([draw.win, about, box]))
        self.x.close_window(box)
        wait_for("the message box to go", lambda: self.window("Novantara") is None)
        wait_for("the About window to stay on screen",
                 lambda: self.x.viewable(about) and self.x.wm_state(about) == 1)
        # The program answers again: a draw.
        draw.draw_with(lambda: draw.click("Estrai il numero"))
        self.x.close_window(about)
        wait_for("the About window to go", lambda: self.window(self.ABOUT) is None)

    def window(self, caption):
        return (self.showing().get(caption) or [None])[0]

    def assert_close_only(self, what, win):
        # The window manager writes the list once it has managed the window.
        offered = wait_for(f"the {what}'s allowed actions", lambda: self.x.atom_names(
            win, "_NET_WM_ALLOWED_ACTIONS"))
        self.assertIn("_NET_WM_ACTION_CLOSE", offered, f"{WM} offers the {what} no close")
        self.assertFalse(offered & MAXIMISE, f"{WM} offers the {what} maximise: {offered}")
        if WM not in MINIMISE_OFFERED_ANYWAY:
            self.assertNotIn("_NET_WM_ACTION_MINIMIZE", offered,
                             f"{WM} offers the {what} minimise")

    def in_order(self, bottom_to_top):
        stack = self.x.stacking()
        ids = [w.id for w in bottom_to_top]
        return all(i in stack for i in ids) and sorted(ids, key=stack.index) == ids

    def assert_stacked(self, bottom_to_top):
        try:
            wait_for("each window above the one it belongs to", lambda: self.in_order(bottom_to_top))
        except AssertionError as timeout:
            names = {w.id: self.x.caption(w) for w in bottom_to_top}
            raise AssertionError(f"{timeout}; stack from the bottom: "
                                 f"{[names.get(i, hex(i)) for i in self.x.stacking()]}") from None


class Placement(ProgramCase):
    """Every window opens centred with its frame, or, larger than the screen, at its top-left
    corner, never above or left of it."""

    def check_every_window(self, scale=1, env=None):
        if env is not None:
            self.start_program(env=env)
        elif scale != 1:
            self.start_program(env={"QT_SCALE_FACTOR": str(scale)})
        splash, _ = self.wait_splash(scale)
        self.placed("splash", splash, scale)
        self.x.key("space")
        draw = self.wait_only(DRAW)
        self.placed("draw screen", draw, scale)
        # "Info", then Enter: the About window.
        self.x.key("F10")
        self.x.key("Return")
        about = wait_for("the About window",
                         lambda: (self.showing().get("About Novantara") or [None])[0])
        self.placed("About window", about, scale)

    def test_centred_with_frame(self):
        self.check_every_window()

    def test_larger_than_the_screen(self):
        # Twice 660 x 540 and a frame do not fit 1280 x 1024.
        self.check_every_window(scale=2)

    def test_half_size(self):
        # Below 1, where Qt cannot paint, the program scales itself: everything at half size.
        self.check_every_window(scale=0.5)
        win = self.showing()[DRAW][0]
        _, _, w, h = self.x.geometry(win)
        self.assertEqual(w, px(MAIN_CLIENT[0], 0.5), f"the draw screen is {w}x{h}")
        self.assertFooter(win, h, 0.5)

    def assertFooter(self, win, h, scale):
        menu = h - px(MAIN_CLIENT[1], scale)
        # The footer band (#FFC080), where a drawing at another size would show something else.
        footer = (1980, 7206)  # its left end, clear of the text
        spot = (px(footer[0], scale), menu + px(footer[1], scale), 2, 2)
        self.wait_pixels(f"the footer band at {scale} times the size",
                         lambda: self.x.pixels(win, spot), lambda seen: set(seen) == {0xFFC080})


    def test_every_scale_setting_bounded(self):
        # Whatever sets the scale, and however the settings combine, the windows are drawn at
        # 0.5 to 8 times their size and placed as at that factor; a value dropped or brought
        # to the bound says so in one line. Xvfb's one screen is named "screen".
        for env, scale, lines in (
                ({"QT_SCREEN_SCALE_FACTORS": "0.5"}, 0.5, 0),
                ({"QT_SCREEN_SCALE_FACTORS": "altro=3;screen=0.5"}, 0.5, 0),
                ({"QT_SCREEN_SCALE_FACTORS": "1e308"}, 1, 1),
                ({"QT_SCREEN_SCALE_FACTORS": "100"}, 1, 1),
                ({"QT_SCALE_FACTOR": "8", "QT_SCREEN_SCALE_FACTORS": "8"}, 8, 1),
                ({"QT_SCALE_FACTOR": "2", "QT_SCREEN_SCALE_FACTORS": "0.5"}, 1, 0),
                ({"QT_FONT_DPI": "10000"}, 1, 1),
                ({"QT_FONT_DPI": "192"}, 2, 0)):
            with self.subTest(**env):
                before = len(self.lines())
                self.check_every_window(scale, env=env)
                win = self.showing()[DRAW][0]
                _, _, w, h = self.x.geometry(win)
                self.assertEqual(w, px(MAIN_CLIENT[0], scale), f"the draw screen is {w}x{h}")
                if scale <= 1:  # drawn whole, as at that factor: its footer where it belongs
                    self.assertFooter(win, h, scale)
                said = self.lines()[before:]
                self.assertEqual(len(said), lines, said)

    def lines(self):
        """The program's lines on the standard error so far."""
        with open(self.log.name, "rb") as log:
            output = log.read().decode("utf-8", "replace")
        return [line for line in output.splitlines() if line.startswith("novantara: ")]


class SmallScreen(Placement):
    SCREEN = "640x480x24"

    def test_larger_than_the_screen(self):
        self.check_every_window()

    test_centred_with_frame = None
    test_every_scale_setting_bounded = None


class Splash(ProgramCase):
    def test_only_typing_keys_and_the_frame_dismiss(self):
        splash, (cx, cy) = self.wait_splash()
        for key in ("Shift_L", "Control_L", "Alt_L", "Left", "Down", "F2", "Delete", "alt+a"):
            self.x.key(key)
            self.settle()
            self.assertNotIn(DRAW, self.showing(), f"{key} dismissed the splash")
        for name, (fx, fy) in SPLASH_DEAD_SPOTS.items():
            self.x.click(cx + px(SPLASH_FRAME[0] + fx), cy + px(SPLASH_FRAME[1] + fy))
            self.settle()
            self.assertNotIn(DRAW, self.showing(), f"a click on the {name} dismissed the splash")
        self.wait_splash()

        self.x.key("7")
        self.main_window(DRAW)
        # Discarded, not hidden.
        wait_for("the splash window to be destroyed", lambda: not self.x.exists(splash))

    def test_each_typing_key_dismisses(self):
        # Space and a digit are used elsewhere; a fresh program per key, in one X session.
        for key in ("Escape", "Return", "a"):
            with self.subTest(key=key):
                self.start_program()
                self.wait_splash()
                self.x.key(key)
                self.main_window(DRAW)


class Pictures(ProgramCase):
    """Run from a folder without immagini, as an installed program is: the pictures that came
    with it must show, not the drawn stand-ins."""

    def test_draws_show_the_program_pictures(self):
        draw = self.open_draw_screen()
        for _ in range(3):
            draw.draw_with(lambda: self.x.key("space"))
        wait_for("a units picture after three draws", lambda: not draw.blank(UNITS_PICTURE, 4))
        with open(self.log.name, "rb") as log:  # own offset: the program shares self.log's
            output = log.read().decode("utf-8", "replace")
        self.assertNotIn("non leggibile", output, "a digit picture was not found")


class OwnFolder(ProgramCase):
    """Run from a folder whose own immagini holds ten broken files: the pictures that came with
    the program must not stand in for them, and every draw must say which file failed."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="novantara-own-")
        self.addCleanup(self.tmp.cleanup)
        os.mkdir(os.path.join(self.tmp.name, "immagini"))
        for name in DIGIT_NAMES:
            with open(os.path.join(self.tmp.name, "immagini", name + ".jpg"), "wb") as f:
                f.write(b"\xff\xd8\xff not a picture")
        self.folder = self.tmp.name
        super().setUp()

    def test_each_draw_tells_the_broken_files(self):
        draw = self.open_draw_screen()
        for _ in range(3):
            draw.draw_with(lambda: self.x.key("space"))
        wait_for("a digit drawn after three draws", lambda: not draw.blank(UNITS_PICTURE, 4))

        def lines():
            with open(self.log.name, "rb") as log:  # own offset: the program shares self.log's
                text = log.read().decode("utf-8", "replace")
            return [line for line in text.splitlines() if "non leggibile" in line]
        wait_for("a line for each picture of three draws", lambda: len(lines()) >= 3)
        for line in lines():
            self.assertRegex(line, r"^novantara: immagine immagini/[a-z]+\.jpg non leggibile "
                                   r"\(JPEG danneggiato\); cifra disegnata$")


# A dark high-contrast colour scheme as KDE writes it: black windows, yellow text, a cyan
# highlight. Qt's own KDE platform theme reads it.
HIGH_CONTRAST_KDEGLOBALS = """\
[Colors:Window]
BackgroundNormal=0,0,0
ForegroundNormal=255,255,0

[Colors:View]
BackgroundNormal=0,0,0
ForegroundNormal=255,255,0

[Colors:Button]
BackgroundNormal=0,0,0
ForegroundNormal=255,255,0

[Colors:Selection]
BackgroundNormal=0,255,255
ForegroundNormal=0,0,0
"""
# What starts the program on a desktop with no theme of its own.
NO_THEME = dict(QT_QPA_PLATFORMTHEME=None, KDE_SESSION_VERSION=None, KDE_FULL_SESSION=None,
                XDG_CURRENT_DESKTOP=None, DESKTOP_SESSION=None)
BLACK, YELLOW, WHITE = 0x000000, 0xFFFF00, 0xFFFFFF
STANDARD_FACE = 0xD4D0C8
WINDOW_SPOT = (300, 300, 60, 60)  # plain window background, left of the title band
TITLE_BAND = (1920, 120, 6012, 492)  # "Novantara" on #FFFF80
DRAW_BUTTON = (8520, 6840, 1212, 612)


class DesktopTheme(ProgramCase):
    """The desktop's colour theme reaches the program through Qt's platform theme: the system
    colours are the theme's, and text on the layouts' own colours stays readable."""

    def draw_screen(self, **env):
        self.start_program(env=env)
        draw = self.open_draw_screen()
        return draw

    def test_high_contrast_theme(self):
        config = self.x.env["XDG_CONFIG_HOME"]
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "kdeglobals"), "w") as f:
            f.write(HIGH_CONTRAST_KDEGLOBALS)
        draw = self.draw_screen(**dict(NO_THEME, QT_QPA_PLATFORMTHEME="kde",
                                       KDE_SESSION_VERSION="5"))
        # Painted (main_window waited for it): black here is the theme's, not an unpainted window.
        self.assertEqual(set(draw.pixels(WINDOW_SPOT)), {BLACK}, "the window is not the theme's")
        self.wait_pixels("the title black on its yellow band, not in the theme's yellow",
                         lambda: draw.pixels(TITLE_BAND),
                         lambda seen: BLACK in seen and YELLOW not in seen)

        def yellowish(seen):
            # The caption is small: its smoothed strokes come close to yellow without reaching it.
            return [p for p in seen
                    if p >> 16 >= 0xC0 and (p >> 8) & 0xFF >= 0xC0 and p & 0xFF <= 0x40]
        self.wait_pixels("the button's caption in the theme's text colour",
                         lambda: draw.pixels(DRAW_BUTTON, 6), yellowish)

    def test_no_theme(self):
        draw = self.draw_screen(**NO_THEME)
        self.wait_pixels("the window in the style's own face colour",
                         lambda: draw.pixels(WINDOW_SPOT), lambda seen: set(seen) == {STANDARD_FACE})
        self.wait_pixels("the title in black", lambda: draw.pixels(TITLE_BAND),
                         lambda seen: BLACK in seen)


def main():
    global PROGRAM, CWD, ARTIFACTS, WM
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--program", required=True)
    parser.add_argument("--cwd")
    parser.add_argument("--artifacts")
    parser.add_argument("--wm", choices=sorted(xsession.WINDOW_MANAGERS), default=WM)
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(args.program)
    CWD = args.cwd
    ARTIFACTS = args.artifacts
    WM = args.wm
    missing = xsession.window_manager_missing(WM)
    if missing:
        print(f"skipped: {missing}", file=sys.stderr)
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The Windows installer and the installed program under Wine, in a private X server.

One run is one operator's evening on a fresh Windows: the installer, run silently into a new
Wine prefix; the program, started from its Start-menu entry; the splash, five draws, the board,
About and its system-information button; "Esci"; the uninstaller. The prefix must then be as it
was before the installer ran. Another run sets the desktop to 150 % and looks for the 2x
pictures.

Usage: e2e_wine.py --installer SETUP.exe --marker MARKER.exe --pictures DIR
                   --digit-names assets/digitnames.txt [--artifacts DIR] [unittest arguments]
A Wine that cannot start skips the run (exit status 77) or, with CI set, fails it.
"""

import argparse
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
import e2e_novantara as e2e  # noqa: E402
import xsession  # noqa: E402
from e2e_novantara import (BOARD, DRAW, TENS_PICTURE, UNITS_PICTURE, px,  # noqa: E402
                           wait_for)

INSTALLER = MARKER = PICTURES = ARTIFACTS = None
DIGIT_NAMES = ()  # "zero" ... "nove", from assets/digitnames.txt
SKIP = 77

START_MENU_ENTRY = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Novantara.lnk"
INSTALL_DIR = ("Program Files", "Novantara")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Novantara"
SHARED_TOOLS_KEY = r"HKLM\SOFTWARE\Microsoft\Shared Tools"
FONT_SUBSTITUTES = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"
WINEDBG_KEY = r"HKCU\Software\Wine\WineDbg"
MSINFO_KEY = SHARED_TOOLS_KEY + r"\MSINFO"
SETUP_CAPTION = "Installazione di Novantara"  # the installer's pages and its message boxes
CANCELLED = 1  # NSIS's status when the user leaves the pages
REFUSED = 2  # the status of an installer or uninstaller that stopped, changing nothing
MESSAGE_CAPTION = "Novantara"  # the launcher's message box: titled with the application title
ABOUT = "About Novantara"
PREVIOUS_READOUT = (8760, 3960, 732, 288)
LAST_READOUT = (8760, 4920, 732, 288)
ABOUT_CLIENT = (6564, 4284)
SYSINFO_BUTTON = (4260, 3075, 1245, 345)
# Mean difference per colour channel (0..255) under which a picture box shows a digit picture:
# two JPEG decoders differ by a unit or two; a drawn stand-in differs by tens.
PICTURE_TOLERANCE = 4.0
# The devices' keys, which Wine writes anew from the X display whenever it starts one.
DEVICE_KEYS = re.compile(r"^system\.reg:System\\\\CurrentControlSet\\\\(Control\\\\Class|Enum)\\\\")
WINE_WAIT = 180  # seconds for a prefix to boot, an install or an uninstall on a loaded machine


class CannotStart(Exception):
    pass


class Wine:
    """A Wine prefix of its own, in the X session's folder, which goes with the session."""

    def __init__(self, session):
        self.wine = next((c for c in ("/usr/lib/wine/wine64", shutil.which("wine64"),
                                      shutil.which("wine")) if c and os.access(c, os.X_OK)), None)
        if self.wine is None:
            raise CannotStart("no wine64 found (package wine64)")
        server = os.path.join(os.path.dirname(self.wine), "wineserver")
        self.server = server if os.access(server, os.X_OK) else shutil.which("wineserver")
        self.prefix = os.path.join(session.tmp, "prefix")
        home = os.path.join(session.tmp, "home")
        os.mkdir(home)
        # No Mono or Gecko to offer, and no menu entries written to the host's desktop. Wine
        # spells Windows names in the Unix locale's character set: a UTF-8 one holds every name.
        self.env = dict(session.env, WINEPREFIX=self.prefix, WINEARCH="win64", WINEDEBUG="-all",
                        WINELOADER=self.wine, HOME=home, LC_ALL="C.UTF-8",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        try:
            self.run("wineboot", "-i")
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as failed:
            raise CannotStart(f"wineboot failed: {failed}") from None
        if not os.path.exists(os.path.join(self.prefix, "system.reg")):
            raise CannotStart("wineboot made no registry")
        # Wine makes a Windows 7 prefix; the program and its installer want Windows 10.
        self.run("winecfg", "-v", "win10")
        # A program that crashes ends, Wine's word on the fault in its output, instead of
        # living on behind Wine's crash dialog, which takes the focus a run waits for.
        self.run("reg", "add", WINEDBG_KEY, "/v", "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0",
                 "/f")
        self.add_windows_faces()
        # Wine settles its devices at the first restart: the state to compare is after it.
        self.restart()

    def add_windows_faces(self):
        """The faces of a Windows machine, as far as Debian's free packages give them: Wine serves
        fonts-wine's raster faces itself, "MS Sans Serif" among them, as Windows serves its own
        (copied into the fonts folder beside them, all their resolutions count, and larger
        letters are picked); and Liberation is registered under the names of the faces it is
        the metric twin of, as Windows' font substitutes are. fonts-wine's ms_sans_serif.ttf,
        bitmaps without outlines, stays out, as no Windows has it: Wine 8 refuses it to the
        program, Wine 10 takes it and gives its glyphs, at the captions' sizes, no advance and
        boxes some 300,000 pixels wide, which Qt's glyph cache cannot hold."""
        for face, twin in (("Arial", "Liberation Sans"), ("Times New Roman", "Liberation Serif"),
                           ("Courier New", "Liberation Mono")):
            self.run("reg", "add", FONT_SUBSTITUTES, "/v", face, "/t", "REG_SZ", "/d", twin, "/f")

    def close(self):
        if self.server:
            subprocess.run([self.server, "-k"], env=self.env, stderr=subprocess.DEVNULL)

    def run(self, *args, check=True):
        return subprocess.run([self.wine, *args], env=self.env, check=check, timeout=WINE_WAIT,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def start(self, *args, cwd, log):
        return subprocess.Popen([self.wine, *args], env=self.env, cwd=cwd, stdout=log,
                                stderr=subprocess.STDOUT, start_new_session=True)

    def settle(self):
        """Waits until every process of the prefix has ended and its registry is on disk."""
        if self.server:
            subprocess.run([self.server, "-w"], env=self.env, timeout=WINE_WAIT)

    def restart(self):
        """A Windows restart: what was left to be deleted at the next one is deleted."""
        self.settle()
        self.run("wineboot", "-r")
        self.settle()

    def path(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def snapshot(self):
        """Every file and folder under C:, and every registry key and value name."""
        entries = set()
        root = self.path()
        for folder, dirs, files in os.walk(root):
            rel = os.path.relpath(folder, root)
            entries.add(rel + os.sep)
            entries.update(os.path.join(rel, f) for f in files)
        for hive in ("system.reg", "user.reg", "userdef.reg"):
            key = None
            with open(os.path.join(self.prefix, hive), encoding="utf-8",
                      errors="replace") as f:
                for line in f:
                    if m := re.match(r"^\[(.*)\]", line):
                        key = f"{hive}:{m.group(1)}"
                        if DEVICE_KEYS.match(key):
                            key = None
                        else:
                            entries.add(key)
                    elif key and (m := re.match(r'^("(?:[^"\\]|\\.)*"|@)=', line)):
                        entries.add(f"{key} {m.group(1)}")
        return entries


def read_shortcut(path):
    """The target and the working folder of a Windows shortcut (.lnk, MS-SHLLINK)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise AssertionError(f"{path} is not a shortcut")
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76
    if flags & 0x01:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x02:  # HasLinkInfo
        size, _, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, at)
        if info_flags & 0x01:  # VolumeIDAndLocalBasePath
            def ansi(offset):
                return data[at + offset:data.index(b"\0", at + offset)].decode("latin-1")
            target = ansi(base) + ansi(suffix)
        at += size
    unicode = bool(flags & 0x80)
    strings = {}
    for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "workdir"), (0x20, "args"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            width = 2 if unicode else 1
            raw = data[at:at + count * width]
            # Wine counts the terminating NUL as well.
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            at += count * width
    return target, strings.get("workdir")


def picture_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                         capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def decoded_pictures():
    """The ten digit pictures as (width, height, RGB bytes), decoded by ImageMagick."""
    pictures = {}
    for digit, name in enumerate(DIGIT_NAMES):
        path = os.path.join(PICTURES, f"{name}.jpg")
        raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                             capture_output=True).stdout
        pictures[digit] = (*picture_size(path), raw)
    return pictures


def picture_distance(shown, box_w, picture):
    """Mean channel difference of a picture at the box's best-fitting small offset."""
    w, h, raw = picture
    best = None
    for dy in range(0, 5):
        for dx in range(0, 5):
            total = count = 0
            for y in range(0, h, 3):
                row = (y + dy) * box_w + dx
                for x in range(0, w, 3):
                    if row + x >= len(shown):
                        continue
                    value = shown[row + x]
                    i = (y * w + x) * 3
                    total += (abs(((value >> 16) & 255) - raw[i])
                              + abs(((value >> 8) & 255) - raw[i + 1])
                              + abs((value & 255) - raw[i + 2]))
                    count += 3
            if count and (best is None or total / count < best):
                best = total / count
    return best


def file_hashes(folder):
    """Every file under folder, by its path there, with the SHA-256 of its content."""
    hashes = {}
    for root, _, files in os.walk(folder):
        for f in files:
            path = os.path.join(root, f)
            with open(path, "rb") as data:
                hashes[os.path.relpath(path, folder)] = hashlib.sha256(data.read()).hexdigest()
    return hashes


class WineDesktop(e2e.Desktop):
    def showing(self, pid=None):
        """Every top-level window showing: in a fresh prefix, all of them are the program's."""
        self.dpy.sync()
        found = {}
        for win in self.clients():
            if self.viewable(win) and (caption := self.caption(win)) is not None:
                found.setdefault(caption, []).append(win)
        return found

    def activate(self, win):
        # Wine's windows ask for focus only after user input, and this server has had none.
        self.run("wmctrl", "-i", "-a", hex(win.id))


class InstalledProgram(e2e.ProgramCase):
    maxDiff = None

    def setUp(self):
        self.x = WineDesktop(self.SCREEN)
        self.addCleanup(self.x.close)
        try:
            self.wine = Wine(self.x)
        except CannotStart as why:
            if os.environ.get("CI"):
                self.fail(f"wine cannot start: {why}")
            print(f"SKIP: wine cannot start: {why}")
            sys.exit(SKIP)
        self.addCleanup(self.wine.close)
        self.log = open(os.path.join(self.x.tmp, "program.log"), "w+b")
        self.addCleanup(self.log.close)
        self.addCleanup(self._dump_log_on_failure)
        self.proc = None

    def showing(self):
        self.assertIsNone(self.proc.poll(), "the program ended unexpectedly")
        return self.x.showing()

    def shot(self, name):
        if ARTIFACTS:
            path = os.path.join(ARTIFACTS, name)
            self.x.screenshot(path)
            self.assertGreater(os.path.getsize(path), 0)

    def placed(self, what, win, scale=1):
        """The corner of the window's client area. On Windows the program places a window with
        its frame before the window is shown, and by Wine's measure of that frame, which is not
        the window manager's: there is no later move to wait for, and the frame is not centred
        on the screen to the pixel (3 to 4 px low under openbox)."""
        return self.x.geometry(win)[:2]

    def client_origin(self, win, client):
        """Screen position of a window's client area inside the frame Wine draws itself."""
        x, y, w, h = self.x.geometry(win)
        side = (w - px(client[0])) // 2
        return x + side, y + h - px(client[1]) - side

    def shown_digit(self, draw, box, pictures):
        x, y, w, h = draw.box(box)
        shown = self.x.pixels(draw.win, (x, y, w, h))
        distances = {d: picture_distance(shown, w, p) for d, p in pictures.items()}
        digit = min(distances, key=distances.get)
        self.assertLess(distances[digit], PICTURE_TOLERANCE,
                        f"picture box at {box} shows no digit picture (nearest: {digit}, "
                        f"{distances[digit]:.1f} apart): the drawn stand-in?")
        return digit

    def install(self):
        """Runs the installer silently, as an administrator would deploy it; the folder."""
        wine = self.wine
        wine.run(INSTALLER, "/S")
        wine.settle()
        installed = wine.path(*INSTALL_DIR)
        for f in ("novantara.exe", "Qt6Core.dll", "platforms/qwindows.dll", "qt.conf",
                  "translations/qtbase_it.qm", "fonts/DejaVuSerif.ttf", "immagini/zero.jpg",
                  "uninstall.exe"):
            self.assertTrue(os.path.isfile(os.path.join(installed, f)), f"not installed: {f}")
        self.assertIn("DisplayVersion", wine.run("reg", "query", UNINSTALL_KEY).stdout.decode(
            "utf-8", "replace"), "no entry in Programs and Features")
        return installed

    def status(self, *args):
        """The exit status of a Windows program run to its end."""
        return self.wine.run(*args, check=False).returncode

    def status_of_line(self, line, **values):
        """The exit status of a command line given as it stands, through a batch file: the
        installer's /D= and the uninstaller's _?= take the rest of the line, blanks and all,
        unquoted, which Wine's quoting of each argument would not leave them. The line names
        the values as %NAME%: they reach it through the environment, whatever their letters,
        where the batch file's code page would not take them."""
        batch = os.path.join(self.x.tmp, "line.bat")
        with open(batch, "w", encoding="ascii", newline="\r\n") as f:
            f.write(f"@{line}\nexit /b %errorlevel%\n")
        env = dict(self.wine.env, **values)
        return subprocess.run([self.wine.wine, "cmd", "/c", "Z:" + batch.replace("/", "\\")],
                              env=env, timeout=WINE_WAIT, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT).returncode

    def uninstall_in_place(self, installed):
        """The uninstaller run where it lies (_?=), so that its status is its own: run
        otherwise it hands over to a copy of itself and ends at once with 0."""
        folder = self.windows_path(installed)
        return self.status_of_line('"%FOLDER%\\uninstall.exe" /S _?=%FOLDER%', FOLDER=folder)

    def windows_path(self, path):
        return "C:\\" + os.path.relpath(path, self.wine.path()).replace("/", "\\")

    def installer_window(self, proc, what):
        """The installer's window or message box, once showing; proc must still run."""
        def showing():
            self.assertIsNone(proc.poll(), f"the installer ended before {what}")
            return self.x.showing().get(SETUP_CAPTION, [None])[0]
        win = wait_for(what, showing)
        self.settle(1.0)  # the page's text is drawn after the window maps
        return win

    def start_setup(self):
        log = open(os.path.join(self.x.tmp, "setup.log"), "w+b")
        self.addCleanup(log.close)
        proc = self.wine.start(INSTALLER, cwd=self.x.tmp, log=log)
        self.addCleanup(xsession.stop_group, proc)
        return proc

    def answer(self, proc, win, key, status):
        """Presses key in the installer's window and waits for it to end with status."""
        self.x.activate(win)
        wait_for("the installer to take the focus", lambda: self.x.has_focus(win))
        self.x.key(key)
        try:
            code = proc.wait(WINE_WAIT)
        except subprocess.TimeoutExpired:
            self.fail(f"the installer still runs after {key}")
        self.assertEqual(code, status, f"the installer's status after {key}")

    def wait_splash(self, ratio=1.0):
        """The splash, alone, its frame around a client area of its size at the screen's scale."""
        def splash():
            s = self.showing()
            others = [c for c in s if c not in e2e.MAIN_CAPTIONS]
            return len(s) == 1 and len(others) == 1 and s[others[0]][0]
        win = wait_for("the splash window", splash)
        _, _, w, h = self.x.geometry(win)
        cw, ch = (round(px(t) * ratio) for t in e2e.SPLASH_CLIENT)
        bx, by = (w - cw) // 2, (h - ch) // 2
        self.assertTrue(0 <= bx <= 4 * ratio and abs(bx - by) <= 1,
                        f"splash is {w}x{h}, client {cw}x{ch}")
        return win

    def start_installed(self, installed, ratio=1.0):
        """Starts the program as its Start-menu entry says, and takes the splash away with a
        key."""
        wine = self.wine
        # --- started as its Start-menu entry says: the program, in its own folder, where it
        # reads the pictures. (Wine's "start" of a shortcut does not wait for the program, and
        # its status is wanted.)
        target, workdir = read_shortcut(wine.path(*START_MENU_ENTRY[3:].split("\\")))
        self.assertEqual(target, r"C:\Program Files\Novantara\novantara.exe")
        self.assertEqual(workdir, r"C:\Program Files\Novantara")
        self.proc = wine.start(os.path.join(installed, "novantara.exe"), cwd=installed,
                               log=self.log)
        self.addCleanup(xsession.stop_group, self.proc)
        splash = self.wait_splash(ratio)
        self.settle()
        self.assertNotIn(DRAW, self.showing(), "the draw screen came before a key")
        self.x.activate(splash)
        try:
            wait_for("the splash to take the keyboard focus", lambda: self.x.has_focus(splash))
        except AssertionError as timeout:
            self.log.seek(0)
            said = self.log.read().decode(errors="replace")[-3000:]
            raise AssertionError(f"{timeout}; the splash is {splash.id:#x}, the focus on "
                                 f"{self.x.describe_focus()}; Wine said:\n{said}") from None
        self.x.key("space")

    def test_install_play_uninstall(self):
        wine = self.wine
        before = wine.snapshot()
        installed = self.install()
        self.start_installed(installed)

        draw = self.main_window(DRAW, e2e.DrawScreen)
        wait_for("the draw screen to take the keyboard focus", lambda: self.x.has_focus(draw.win))
        self.assertTrue(draw.blank(UNITS_PICTURE, 4), "a digit picture before the first draw")
        for _ in range(5):
            draw.draw_with(lambda: self.x.key("space"))
        self.shot("wine-draw.png")
        # A number below 10 has no tens picture: draw on until the last one has one.
        while draw.blank(TENS_PICTURE, 4):
            draw.draw_with(lambda: self.x.key("space"))
        for readout, what in ((e2e.COUNT_READOUT, "count"), (PREVIOUS_READOUT, "previous number"),
                              (LAST_READOUT, "last number")):
            self.assertFalse(draw.blank(readout, 3), f"the {what} read-out is empty")
        pictures = decoded_pictures()
        number = (10 * self.shown_digit(draw, TENS_PICTURE, pictures)
                  + self.shown_digit(draw, UNITS_PICTURE, pictures))

        draw.click("Tabellone")
        board = self.main_window(BOARD)
        filled = wait_for("the numbers on the board", board.filled_cells)
        self.assertGreaterEqual(len(filled), 5, f"board cells filled: {sorted(filled)}")
        self.assertIn(number, filled, f"the pictures show {number}, not on the board")
        self.shot("wine-board.png")
        board.click("Estrai")
        draw = self.main_window(DRAW, e2e.DrawScreen)

        # --- About, and its button with no system-information tool registered
        # The menu bar's one item, "Info", at its left end.
        draw.click_at(12, draw.menu // 2)
        about = wait_for("the About window", lambda: self.x.showing().get(ABOUT, [None])[0])
        ax, ay = self.client_origin(about, ABOUT_CLIENT)
        left, top, w, h = SYSINFO_BUTTON
        button = (ax + px(left + w // 2), ay + px(top + h // 2))
        self.x.click(*button)
        message = wait_for("the launcher's message",
                           lambda: self.x.showing().get(MESSAGE_CAPTION, [None])[0])
        self.shot("wine-message.png")
        self.x.key("Return")
        wait_for("the message to close", lambda: MESSAGE_CAPTION not in self.x.showing())
        self.assertFalse(self.x.exists(message) and self.x.viewable(message))

        # --- with a PATH value under MSINFO, the button starts the program it names: the
        # value unquoted, in a folder with blanks, beside a planted C:\Program.exe that a
        # command line searched along its blanks would start instead
        tool_dir = wine.path("Program Files", "Sys Info")
        os.mkdir(tool_dir)
        shutil.copy(MARKER, os.path.join(tool_dir, "msinfo.exe"))
        planted = wine.path("Program.exe")
        shutil.copy(MARKER, planted)
        tool = r"C:\Program Files\Sys Info\msinfo.exe"
        # Put back as it was: Wine makes the MSINFO key itself, without a PATH value.
        had = {key: wine.run("reg", "query", key, check=False).returncode == 0
               for key in (SHARED_TOOLS_KEY, MSINFO_KEY)}
        wine.run("reg", "add", MSINFO_KEY, "/v", "PATH", "/t", "REG_SZ", "/d", tool, "/f")
        self.x.click(*button)
        mark = os.path.join(tool_dir, "msinfo.exe.mark")
        wait_for("the registered program to start",
                 lambda: os.path.exists(mark) or os.path.exists(planted + ".mark"), timeout=30)
        self.assertFalse(os.path.exists(planted + ".mark"), r"C:\Program.exe was started")
        with open(mark, encoding="utf-8", errors="replace") as f:
            self.assertEqual(f.read().strip(), f'"{tool}"', "the program's command line")
        self.assertNotIn(MESSAGE_CAPTION, self.x.showing(), "a message although it started")
        if had[MSINFO_KEY]:
            wine.run("reg", "delete", MSINFO_KEY, "/v", "PATH", "/f")
        else:
            wine.run("reg", "delete", MSINFO_KEY if had[SHARED_TOOLS_KEY] else SHARED_TOOLS_KEY,
                     "/f")
        shutil.rmtree(tool_dir)
        os.remove(planted)

        # --- "Esci" ends the program, with status 0 as the Start-menu entry saw it
        self.x.activate(about)
        wait_for("About to take the focus back", lambda: self.x.has_focus(about))
        self.x.key("Escape")
        wait_for("About to close", lambda: ABOUT not in self.x.showing())
        draw = self.main_window(DRAW, e2e.DrawScreen)
        draw.click("Esci")
        self.wait_exit("Esci", timeout=30)

        # --- the uninstaller, as Programs and Features runs it, then the next restart
        wine.run(os.path.join(installed, "uninstall.exe"), "/S")
        wine.restart()
        after = wine.snapshot()
        self.assertEqual(sorted(after - before), [], "left behind by install and uninstall")
        self.assertEqual(sorted(before - after), [], "removed by install and uninstall")


    def test_desktop_at_150_percent_gets_the_2x_pictures(self):
        installed = self.install()
        # Every 2x variant made plain red, at twice its picture's size and marked with the
        # picture's hash as a variant must be: a red box is a 2x picture.
        folder = os.path.join(installed, "immagini")
        for name in DIGIT_NAMES:
            picture = os.path.join(folder, f"{name}.jpg")
            with open(picture, "rb") as f:
                mark = f"{hashlib.sha256(f.read()).hexdigest()}  {name}.jpg"
            w, h = picture_size(picture)
            subprocess.run(["convert", "-size", f"{2 * w}x{2 * h}", "xc:#FF0000", "-quality",
                            "95", "-set", "comment", mark, os.path.join(folder, f"{name}@2x.jpg")],
                           check=True)
        self.wine.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                      "REG_DWORD", "/d", "144", "/f")
        self.wine.settle()
        ratio = 1.5
        self.start_installed(installed, ratio)
        draw = wait_for("the draw screen", lambda: self.x.showing().get(DRAW, [None])[0])
        _, _, w, h = self.x.geometry(draw)
        client = tuple(round(px(t) * ratio) for t in e2e.MAIN_CLIENT)
        self.assertEqual(w, client[0], "the draw screen is not drawn at 150 %")
        menu = h - client[1]

        def box(twips, inset=6):
            left, top, bw, bh = (round(px(t) * ratio) for t in twips)
            return left + inset, menu + top + inset, bw - 2 * inset, bh - 2 * inset

        wait_for("the draw screen to take the keyboard focus", lambda: self.x.has_focus(draw))
        count = box(e2e.COUNT_READOUT)
        before = self.x.pixels(draw, count)
        self.x.key("space")
        wait_for("a draw", lambda: self.x.pixels(draw, count) != before)
        self.shot("wine-draw-150.png")
        shown = self.x.pixels(draw, box(UNITS_PICTURE))
        red = sum(1 for v in shown if (v >> 16) & 255 > 200 and (v >> 8) & 255 < 60
                  and v & 255 < 60)
        self.assertGreater(red / len(shown), 0.9, "the units picture is not the 2x variant")


    def test_running_copy_stops_uninstall_and_upgrade(self):
        # --- the welcome page, for a first install and over an installed copy
        setup = self.start_setup()
        win = self.installer_window(setup, "the welcome page")
        self.shot("installer-welcome.png")
        # Avanti, Installa, and the finish page, which offers no start of the program
        self.x.activate(win)
        wait_for("the installer to take the focus", lambda: self.x.has_focus(win))
        self.x.key("Return")
        self.settle(1.0)
        self.x.key("Return")
        installed = self.wine.path(*INSTALL_DIR)
        wait_for("the uninstaller to be written, the install's last file",
                 lambda: os.path.exists(os.path.join(installed, "uninstall.exe")),
                 timeout=WINE_WAIT)
        self.settle(2.0)
        self.shot("installer-finish.png")
        self.answer(setup, win, "Return", 0)
        self.assertTrue(os.path.exists(self.wine.path(*START_MENU_ENTRY[3:].split("\\"))),
                        "no Start-menu entry after the install through the pages")
        installed = self.install()
        hashes = file_hashes(installed)
        setup = self.start_setup()
        win = self.installer_window(setup, "the welcome page over an install")
        self.shot("installer-already-installed.png")
        self.answer(setup, win, "Escape", CANCELLED)

        # --- with the program running, neither the uninstaller nor the installer changes a
        # thing; qt.conf, which nothing holds open, shows whether anything was replaced
        self.start_installed(installed)
        draw = self.main_window(DRAW, e2e.DrawScreen)
        marked = os.path.join(installed, "qt.conf")
        with open(marked, "ab") as f:
            f.write(b"; changed here\r\n")
        hashes["qt.conf"] = file_hashes(installed)["qt.conf"]
        self.assertEqual(self.uninstall_in_place(installed), REFUSED,
                         "silent uninstall while the program runs")
        self.assertEqual(file_hashes(installed), hashes, "the uninstall changed files")
        self.assertEqual(self.status("reg", "query", UNINSTALL_KEY), 0,
                         "the entry in Programs and Features went")
        self.assertTrue(os.path.exists(self.wine.path(*START_MENU_ENTRY[3:].split("\\"))),
                        "the Start-menu entry went")
        self.assertEqual(self.status(INSTALLER, "/S"), REFUSED,
                         "silent upgrade while the program runs")
        self.assertEqual(file_hashes(installed), hashes, "the upgrade changed files")
        setup = self.start_setup()
        win = self.installer_window(setup, "the installer's word on the running copy")
        self.shot("installer-running-copy.png")
        self.answer(setup, win, "Escape", REFUSED)
        self.assertEqual(file_hashes(installed), hashes, "the cancelled upgrade changed files")

        # --- once it has ended, the upgrade replaces every file and the uninstall removes
        # them all, and the folder
        draw.click("Esci")
        self.wait_exit("Esci", timeout=30)
        self.wine.settle()
        self.assertEqual(self.status(INSTALLER, "/S"), 0, "silent upgrade")
        hashes.pop("qt.conf")
        after = file_hashes(installed)
        after.pop("qt.conf", None)
        self.assertEqual(after, hashes, "the upgrade left files out")
        with open(marked, "rb") as f:
            self.assertNotIn(b"changed here", f.read(), "qt.conf was not replaced")
        self.assertEqual(self.uninstall_in_place(installed), 0, "silent uninstall")
        self.wine.restart()
        self.assertFalse(os.path.exists(installed), "the folder outlived the uninstall")


    def test_refused_on_windows_7_and_a_custom_folder_goes_whole(self):
        wine = self.wine
        wine.run("winecfg", "-v", "win7")
        wine.settle()
        version = wine.run("cmd", "/c", "ver").stdout.decode("utf-8", "replace")
        self.assertIn("6.1", version, "the prefix is not Windows 7")
        before = wine.snapshot()
        self.assertEqual(self.status(INSTALLER, "/S"), REFUSED, "silent install on Windows 7")
        wine.settle()
        self.assertEqual(sorted(wine.snapshot() - before), [], "installed on Windows 7")
        setup = self.start_setup()
        win = self.installer_window(setup, "the refusal on Windows 7")
        self.shot("installer-windows7.png")
        self.answer(setup, win, "Return", REFUSED)

        # --- on Windows 10, into folders the installer makes, which the uninstall takes away
        wine.run("winecfg", "-v", "win10")
        wine.restart()
        before = wine.snapshot()
        folder = r"C:\Programmi\Città di prova"
        setup = "Z:" + INSTALLER.replace("/", "\\")
        self.assertEqual(self.status_of_line("%SETUP% /S /D=%FOLDER%", SETUP=setup, FOLDER=folder),
                         0, "install")
        installed = wine.path("Programmi", "Città di prova")
        self.assertTrue(os.path.isfile(os.path.join(installed, "novantara.exe")),
                        f"not installed; C: holds {sorted(os.listdir(wine.path()))}")
        self.assertEqual(self.uninstall_in_place(installed), 0, "silent uninstall")
        wine.restart()
        self.assertFalse(os.path.exists(wine.path("Programmi")), "the folders it made stayed")
        self.assertEqual(sorted(wine.snapshot() - before), [], "left behind")


def main():
    global INSTALLER, MARKER, PICTURES, ARTIFACTS, DIGIT_NAMES
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--installer", required=True)
    parser.add_argument("--marker", required=True)
    parser.add_argument("--pictures", required=True)
    parser.add_argument("--digit-names", required=True)
    parser.add_argument("--artifacts")
    args, rest = parser.parse_known_args()
    INSTALLER, MARKER = os.path.abspath(args.installer), os.path.abspath(args.marker)
    PICTURES = os.path.abspath(args.pictures)
    with open(args.digit_names, encoding="utf-8") as f:
        DIGIT_NAMES = tuple(line.strip() for line in f if line.strip() and line[0] != "#")
    ARTIFACTS = args.artifacts
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The real program under the Orca screen reader, in a private X session with its own
accessibility bus: what Orca says for each draw, and what the AT-SPI tree names.

Usage: e2e_screenreader.py --program PATH --version VERSION [--artifacts DIR] [unittest arguments]
"""

import argparse
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import unittest
import warnings

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import a11ysession  # noqa: E402
import xsession  # noqa: E402
from xsession import stop_group  # noqa: E402

PROGRAM = None
ARTIFACTS = None
BUTTON = "push button"  # Orca's word for a button, which its releases differ on (--button-word)
VERSION = None  # the program's, as its build gives it (--version)

DRAW = "Novantara 2003 by Rimaz - Schermata Estrazione"
BOARD = "Novantara 2003 by Rimaz - Tabellone Numeri Estratti"
SEQUENCE = "Novantara 2003 by Rimaz - Sequenza Numeri Estratti"
WAIT = 30.0  # seconds; Orca and the bus are slow to start on a loaded machine
# Orca's own navigation of an application's tables, which Orca 46 brought.
TABLE_NAVIGATION = importlib.util.find_spec("orca.table_navigator") is not None
# Orca 48's generator keeps what it made of each object for a while, on a clock of its own.
with open(importlib.util.find_spec("orca.generator").origin, encoding="utf-8") as _source:
    GENERATOR_STORE = "GENERATOR: Clearing cache." in _source.read()


def wait_for(what, predicate, timeout=WAIT):
    return xsession.wait_for(what, predicate, timeout, poll=0.05)


def start_under_orca(case, **session):
    """An accessibility session for the case, with Orca in it, and the program started there;
    both go with the case."""
    case.session = a11ysession.A11ySession(error=AssertionError, **session)
    case.addCleanup(case.session.close)
    case.session.start_orca()
    case.proc = subprocess.Popen([PROGRAM], cwd=os.path.dirname(PROGRAM), env=case.session.env,
                                 stdout=subprocess.DEVNULL,
                                 stderr=case.session.log("program.log"), start_new_session=True)
    case.addCleanup(stop_group, case.proc)


class ScreenReader(unittest.TestCase):
    def setUp(self):
        start_under_orca(self)
        # pyatspi finds the accessibility bus through the session bus, at import.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.session.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = self.session.display
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", ImportWarning)
            import pyatspi
        self.pyatspi = pyatspi
        self.addCleanup(self._keep_orca_output)

    def _keep_orca_output(self):
        if ARTIFACTS:
            for name in ("orca.out", "program.log"):
                path = os.path.join(self.session.tmp, name)
                if os.path.exists(path):
                    shutil.copy(path, os.path.join(ARTIFACTS, "screenreader-" + name))

    def key(self, *names):
        subprocess.run(["xdotool", "key", *names], env=self.session.env, check=True,
                       timeout=WAIT)

    def press(self, key, answer):
        """Presses key and waits for Orca to say answer after it."""
        before = len(self.session.speech())
        self.key(key)
        self.wait_said(answer, after=before)

    def end_presses(self):
        """Orca takes quick presses of one key for one command pressed twice or more: another
        key in between (Shift, which nothing answers) ends the run."""
        self.key("shift")

    def switch(self, key, title, button):
        """Presses key, which brings the window titled title, and waits for Orca to say the
        button that has the focus there. Orca 48 may present the window while it is still
        handling the key and then take the new focus silently; the operator's "where am I"
        (keypad Enter) says it then."""
        before = len(self.session.speech())
        self.key(key)
        spoken = f"{button} {BUTTON}"
        wait_for(f"Orca to say {title!r} and {spoken!r}, or the focus on {button!r}", lambda:
                 self.said(spoken, before) or (self.said(title, before) and self.focused(button)))
        if not self.said(spoken, before):
            self.press("KP_Enter", spoken)

    def focused(self, name):
        """Whether the push button called name has the focus, as the tree says."""
        r = self.pyatspi
        app = self.application()
        return app is not None and r.findDescendant(app, lambda obj: (
            obj is not None and obj.name == name and obj.getRole() == r.ROLE_PUSH_BUTTON
            and obj.getState().contains(r.STATE_FOCUSED)), True) is not None

    def said(self, fragment, after=0):
        """Whether Orca has said something holding fragment since utterance number after."""
        return any(fragment in line for line in self.session.speech()[after:])

    def wait_said(self, *fragments, after=0):
        """Waits until Orca has said every fragment since utterance number after; on a timeout
        the message holds what it did say."""
        try:
            wait_for(f"Orca to say {' and '.join(map(repr, fragments))}",
                     lambda: all(self.said(f, after) for f in fragments))
        except AssertionError as timeout:
            raise AssertionError(f"{timeout}; it said {self.session.speech()[after:]}") from None

    def status_bar(self, *fragments):
        """Orca's status-bar command (Orca+keypad Enter twice): waits for it to say every
        fragment."""
        self.end_presses()
        before = len(self.session.speech())
        self.key("Insert+KP_Enter", "Insert+KP_Enter")
        self.wait_said(*fragments, after=before)

    def braille_row(self, cells):
        """Waits for Orca's braille line to show a table's row: the cells' texts in that
        order, left to right (Orca 43 puts the window and the table before them, 48 does
        not)."""
        row = " ".join(cells)
        try:
            return wait_for(f"braille to show the row {row!r}", lambda: next(
                (line for line in reversed(self.session.braille()) if row in line), None))
        except AssertionError as timeout:
            raise AssertionError(f"{timeout}; it showed {self.session.braille()[-3:]}") from None

    # --- the AT-SPI tree ---------------------------------------------------

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "Novantara":
                return app
        return None

    def find(self, root, name, role=None):
        """The first object below root with that name (and role)."""
        def match(obj):
            return obj is not None and obj.name == name and (role is None or obj.getRole() == role)
        return self.pyatspi.findDescendant(root, match, True)

    def text_of(self, obj):
        text = obj.queryText()
        return text.getText(0, text.characterCount)

    def test_orca_speaks_each_draw_and_the_tree_names_the_controls(self):
        r = self.pyatspi
        # The splash gives way to the draw screen, whose focus is on "Estrai il numero".
        app = wait_for("the program on the accessibility bus", self.application)
        wait_for("the splash", lambda: any(
            self.session.pid_of(w) == self.proc.pid and self.session.viewable(w)
            for w in self.session.clients()))
        # The splash is named, and says what to do.
        self.wait_said("Premere un tasto per iniziare", "Novantara")
        self.switch("space", DRAW, "Estrai il numero")

        last = wait_for("the read-out Ultimo Estratto",
                        lambda: self.find(app, "Ultimo Estratto", r.ROLE_TEXT))
        count = self.find(app, "Tot. Num. Estratti", r.ROLE_TEXT)
        previous = self.find(app, "Penultimo Estratto", r.ROLE_TEXT)
        self.assertIsNotNone(count)
        self.assertIsNotNone(previous)
        self.assertIsNotNone(self.find(app, "Decine, vuoto"))
        self.assertIsNotNone(self.find(app, "Unità, vuoto"))
        self.assertIsNotNone(self.find(app, "Estrai il numero", r.ROLE_PUSH_BUTTON))
        # The captions label their read-outs.
        caption = self.find(app, "Ultimo Estratto", r.ROLE_LABEL)
        self.assertIsNotNone(caption)
        labelled_by = [rel for rel in last.getRelationSet()
                       if rel.getRelationType() == r.RELATION_LABELLED_BY]
        self.assertTrue(labelled_by, "Ultimo Estratto has no label relation")

        # Before the first draw the status bar says that nothing is out.
        self.status_bar("Nessun numero estratto")

        # Three draws with the space bar: each number is spoken with the focus left alone.
        drawn = []
        for k in (1, 2, 3):
            before = len(self.session.speech())
            self.key("space")
            number = wait_for(f"draw {k} in the read-out", lambda: (
                self.text_of(count).strip() == str(k) and self.text_of(last).strip()))
            drawn.append(int(number))
            # Pressed as soon as Orca has the call before, which a voice would still be
            # saying: the call may name that one's number again.
            self.wait_said(f"il {number}", f"totale {k}", after=before)
            tens, units = divmod(int(number), 10)
            for picture in (f"Unità, {units}", f"Decine, {tens}" if tens else "Decine, vuoto"):
                wait_for(f"the picture named {picture!r}",
                         lambda picture=picture: self.find(app, picture, r.ROLE_IMAGE))
        self.assertEqual(self.text_of(previous).strip(), str(drawn[1]))
        self.assertFalse(self.said("Tabellone"), "the hidden board was spoken")
        # The notices reach braille too, and carry no role word.
        wait_for(f"the last notice in braille; it showed {self.session.braille()[-3:]}",
                 lambda: any(f"il {drawn[-1]}, totale 3" in line
                             for line in self.session.braille()))
        self.assertFalse(self.said("notification"), self.session.speech())
        # The status bar, and "where am I" on the button, give the last call again when asked;
        # the draws themselves said nothing of it.
        self.assertFalse(self.said("Ultimo estratto"), self.session.speech())
        self.status_bar(f"Ultimo estratto {drawn[-1]}, totale 3")
        # Orca 48 keeps what it made of an object for up to two seconds, emptying that store
        # on a clock of its own: an operator asking after that hears the button afresh.
        emptied = "GENERATOR: Clearing cache."
        if GENERATOR_STORE:
            cleared = len(self.session.debug_lines(emptied))
            wait_for("Orca 48 to empty its store of what it made of the button",
                     lambda: len(self.session.debug_lines(emptied)) > cleared)
        self.end_presses()
        before = len(self.session.speech())
        self.key("KP_Enter")
        try:
            # Orca 43 says it in one utterance, Orca 48 in two.
            wait_for("where am I to name the button and the last call", lambda: re.search(
                rf"Estrai il numero .*Estratto il {drawn[-1]}, totale 3",
                " ".join(self.session.speech()[before:])))
        except AssertionError as timeout:
            raise AssertionError(f"{timeout}; it said {self.session.speech()[before:]}") from None

        # Tab to the last-number read-out: its whole value is spoken, every digit.
        self.press("Tab", "Tabellone " + BUTTON)
        before = len(self.session.speech())
        self.key("Tab")
        self.wait_said("Ultimo Estratto", after=before)
        wait_for(f"Orca to say the whole last number {drawn[-1]}; "
                 f"it said {self.session.speech()[before:]}",
                 lambda: str(drawn[-1]) in [line.split(" ")[0].rstrip(".")
                                            for line in self.session.speech()[before:]])
        self.press("shift+Tab", "Tabellone " + BUTTON)

        # Enter on "Tabellone" switches to the board: a table of 9 rows and 10 columns whose
        # cells say their number and whether it is out.
        self.switch("Return", BOARD, "Estrai")
        board = wait_for("the board in the tree", lambda: self.find(
            app, BOARD, r.ROLE_FRAME))
        table = self.find(board, "Tabellone", r.ROLE_TABLE).queryTable()
        self.assertEqual((table.nRows, table.nColumns), (9, 10))
        for n in range(1, 91):
            cell = table.getAccessibleAt((n - 1) // 10, (n - 1) % 10)
            self.assertEqual(cell.getRole(), r.ROLE_TABLE_CELL)
            self.assertEqual(cell.name, f"{n}, uscito" if n in drawn else f"{n}, non uscito")
            self.assertEqual(self.text_of(cell), str(n) if n in drawn else "")
            self.assertEqual(table.getRowAtIndex(cell.getIndexInParent()), (n - 1) // 10)
            self.assertEqual(table.getColumnAtIndex(cell.getIndexInParent()), (n - 1) % 10)

        # Moving through the table Orca says the whole row on coming to a new one, each cell
        # by what it shows (a drawn number) or by its name; braille shows the focused cell's
        # row left to right. Within the row, each cell alone.
        def shown(n):
            return str(n) if n in drawn else f"{n}, non uscito"

        def cells_said(numbers, after):
            """Whether Orca has said these cells, in this order, since utterance after."""
            said = [line.rstrip(".") for line in self.session.speech()[after:]]
            wanted = [shown(n) for n in numbers]
            return any(said[i:i + len(wanted)] == wanted for i in range(len(said)))

        def tab_to(numbers, key="Tab"):
            before = len(self.session.speech())
            self.key(key)
            try:
                wait_for(f"Orca to say the cells {numbers}", lambda: cells_said(numbers, before))
            except AssertionError as timeout:
                raise AssertionError(f"{timeout}; it said {self.session.speech()[before:]}") \
                    from None
            return before

        tab_to(range(1, 11))
        self.braille_row([shown(n) for n in range(1, 11)])
        for n in range(2, 11):
            tab_to([n])
        tab_to(range(11, 21))
        line = self.braille_row([shown(n) for n in range(11, 21)])
        print(f"\nBraille on board cell 11:\n  {line}", file=sys.stderr)
        before = tab_to([12])
        # The row, unchanged, is not said again; nor is a place said twice.
        self.assertFalse(cells_said([13], before), self.session.speech()[before:])
        self.assertFalse(self.said("colonna", before), self.session.speech()[before:])

        # "Where am I" on the cell (keypad Enter) says the cell and where it is in the table.
        before = len(self.session.speech())
        self.key("KP_Enter")
        self.wait_said(shown(12), "column 2", "row 2", after=before)

        # Orca+F11 has Orca say the cell alone on coming to a new row, then the row again.
        self.press("Insert+F11", "Speak cell")
        tab_to([11], key="shift+Tab")
        before = tab_to([10], key="shift+Tab")
        self.assertFalse(cells_said([9], before), self.session.speech()[before:])
        self.press("Insert+F11", "Speak row")
        tab_to(range(11, 21))
        tab_to([12])

        # Orca's own moves through a table, where it has them (Orca 46 on): to the cell beside,
        # above and below, to either end of the row and the column, to the first and the last
        # cell. Each says the cell, and the keyboard focus goes with it, so typing and Tab go
        # on from there.
        if TABLE_NAVIGATION:
            def cell_focused(n):
                cell = table.getAccessibleAt((n - 1) // 10, (n - 1) % 10)
                return cell.getState().contains(r.STATE_FOCUSED)

            for key, n in (("alt+shift+Down", 22), ("alt+shift+Right", 23),
                           ("alt+shift+Up", 13), ("alt+shift+Left", 12),
                           ("Insert+alt+shift+Right", 20), ("Insert+alt+shift+Left", 11),
                           ("Insert+alt+shift+Down", 81), ("Insert+alt+shift+Up", 1),
                           ("alt+shift+End", 90), ("alt+shift+Home", 1)):
                before = len(self.session.speech())
                # The cell's focus event, which Orca may take after it has made its next
                # move, and which would then set it back on this cell.
                focus_told = f"Dequeued object:state-changed:focused for [table cell: '{n},"
                told_before = len(self.session.debug_lines(focus_told))
                self.key(key)
                wait_for(f"{key} to bring Orca and the focus to cell {n}; it said "
                         f"{self.session.speech()[before:]}",
                         lambda: any(line.startswith(shown(n) + ".")
                                     for line in self.session.speech()[before:])
                         and cell_focused(n))
                wait_for(f"Orca to take cell {n}'s focus event", lambda: any(
                    "(1, 0," in line for line in self.session.debug_lines(focus_told)[told_before:]))
            self.press("alt+shift+Left", "Beginning of row")
            self.press("alt+shift+Up", "Top of column")
            tab_to([2])
            for n in range(3, 13):
                tab_to([n] if n != 11 else range(11, 21))

        # Orca's find (keypad Delete) reaches a drawn number by its digits: two of them name
        # no other cell, while one digit is in "17, non uscito". Should every draw have been a
        # single digit, an undrawn number is found by its words instead.
        sought = next((n for n in drawn if n >= 10), None)
        found = str(sought)
        if sought is None:
            sought = next(n for n in range(10, 91) if n not in drawn)
            found = f"{sought}, non uscito"
        self.press("KP_Delete", "Search for:")
        before = len(self.session.speech())
        subprocess.run(["xdotool", "type", "--delay", "50", str(sought)], env=self.session.env,
                       check=True, timeout=WAIT)
        self.key("Return")
        wait_for(f"Orca's find to say {found!r}; it said {self.session.speech()[before:]}",
                 lambda: found in self.session.speech()[before:])
        self.assertNotIn("string not found", self.session.speech()[before:])
        print(f"\nOrca's find for {sought}:", *self.session.speech()[before:], sep="\n  ",
              file=sys.stderr)

        before = len(self.session.speech())
        for _ in range(12):
            self.key("shift+Tab")
        self.wait_said("Estrai " + BUTTON, after=before)

        # Back on the draw screen, the focus where it was left, and the last notice not
        # spoken again; then its sequence button past Text1, Picture1, Picture2 and Text2.
        before = len(self.session.speech())
        self.switch("Return", DRAW, "Tabellone")
        self.assertFalse(self.said("Estratto il", before), self.session.speech()[before:])
        for _ in range(4):
            self.key("Tab")
        self.press("Tab", "Sequenza Num. Estratti " + BUTTON)
        self.key("Return")
        sequence = wait_for("the sequence screen in the tree", lambda: self.find(
            app, SEQUENCE, r.ROLE_FRAME))
        for k, n in enumerate(drawn, 1):
            cell = wait_for(f"sequence cell {k}",
                            lambda: self.find(sequence, f"estrazione {k}: {n}"))
            self.assertEqual(self.text_of(cell), str(n))
        self.assertIsNotNone(self.find(sequence, "estrazione 4, vuota"))
        # Past its two buttons, the first row of the draw order, in braille left to right.
        wait_for("the focus on the sequence's Tabellone", lambda: self.focused("Tabellone"))
        self.press("Tab", "Estrai " + BUTTON)
        self.key("Tab")
        line = self.braille_row([str(n) for n in drawn]
                                + [f"estrazione {k}, vuota" for k in range(len(drawn) + 1, 11)])
        print(f"\nBraille on sequence cell 1:\n  {line}", file=sys.stderr)
        self.press("shift+Tab", "Estrai " + BUTTON)
        self.press("shift+Tab", "Tabellone " + BUTTON)

        # F10 and Enter open the About window, which says its title and version as it opens.
        before = len(self.session.speech())
        self.key("F10")
        self.key("Return")
        self.wait_said(f"About Novantara, Version {VERSION}", after=before)
        self.switch("Escape", SEQUENCE, "Tabellone")

        # Back on the draw screen, the rest of the game: the 90th draw says the game is
        # complete, and a press after it says so and changes nothing.
        self.press("Tab", "Estrai " + BUTTON)
        self.switch("Return", DRAW, "Sequenza Num. Estratti")
        for _ in range(3):
            self.key("Tab")
        self.press("Tab", "Estrai il numero " + BUTTON)
        # One draw after another as Orca says them: a burst would flood Orca's queue, and Orca
        # drops notices while it is flooded.
        for total in range(int(self.text_of(count).strip()) + 1, 90):
            before = len(self.session.speech())
            self.key("space")
            self.wait_said(f"totale {total}", after=before)
        before = len(self.session.speech())
        self.key("space")
        self.wait_said(": tutti i numeri sono usciti", after=before)
        last_number = self.text_of(last)
        before = len(self.session.speech())
        self.key("space")
        # Said again whole if the 90th call may still be being said, else in short.
        self.wait_said("numeri sono usciti", after=before)
        self.assertEqual(self.text_of(count).strip(), "90")
        self.assertEqual(self.text_of(last), last_number)

        spoken = [line for line in self.session.speech()
                  if line.startswith(("Estratto il", "Tutti i", "Nuova partita"))]
        print("\nOrca's notices:", *spoken, sep="\n  ", file=sys.stderr)


class PacedVoice(unittest.TestCase):
    """Orca speaking through a voice that takes a voice's time: what the hall hears whole."""

    def setUp(self):
        start_under_orca(self, paced_voice=True)
        self.addCleanup(self._keep_heard)

    def _keep_heard(self):
        heard = self.session.heard()
        print("\nHeard through the paced voice:", *(
            f"{start - heard[0][0]:7.2f} s  {'whole' if whole else 'cut  '}  {text}"
            for start, text, whole in heard), sep="\n  ", file=sys.stderr)

    def keys(self, *names, delay_ms=0):
        subprocess.run(["xdotool", "key", "--delay", str(delay_ms), *names],
                       env=self.session.env, check=True, timeout=WAIT)

    def heard_whole(self, fragment, after=0):
        """Waits until the voice has said, to its end, a call holding fragment; returns it."""
        def whole():
            return next((text for _, text, done in self.session.heard()[after:]
                         if done and fragment in text), None)
        try:
            return wait_for(f"the voice to say {fragment!r} whole", whole, timeout=60)
        except AssertionError as timeout:
            raise AssertionError(f"{timeout}; it said {self.session.heard()[after:]}") from None

    def numbers(self, call):
        return [int(n) for n in re.findall(r"il (\d+)", call.split(", totale")[0])]

    def test_quick_presses_heard_whole(self):
        self.heard_whole("Premere un tasto per iniziare")
        self.keys("space")
        self.heard_whole("Estrai il numero")
        drawn = []

        # Two presses 300 ms apart: the second call names both numbers, and is heard whole.
        before = len(self.session.heard())
        self.keys("space", "space", delay_ms=300)
        call = self.heard_whole("totale 2", before)
        self.assertEqual(len(self.numbers(call)), 2, call)
        drawn += self.numbers(call)

        # A burst of ten: every number of it in the call heard at its end.
        before = len(self.session.heard())
        self.keys(*["space"] * 10, delay_ms=10)
        call = self.heard_whole("totale 12", before)
        # Its first numbers may be the last call's again, which a slow voice might not have
        # finished; the last ten are the burst's.
        named = self.numbers(call)
        burst = named[-10:]
        self.assertEqual(len(burst), 10, call)
        self.assertTrue(set(named[:-10]) <= set(drawn), call)
        drawn += burst
        self.assertEqual(len(set(drawn)), 12, f"numbers heard: {drawn}")


def main():
    global PROGRAM, ARTIFACTS, BUTTON, VERSION
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts")
    parser.add_argument("--button-word", default=BUTTON)
    parser.add_argument("--version", required=True)
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(args.program)
    ARTIFACTS = args.artifacts
    BUTTON = args.button_word
    VERSION = args.version
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

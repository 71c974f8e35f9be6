#!/usr/bin/env python3
"""A private X session with the accessibility bus: Xvfb and openbox, a D-Bus session bus,
AT-SPI's bus launcher, and optionally Orca with what it would speak.

As a script it runs one command inside such a session and returns its exit code:

    a11ysession.py -- COMMAND [ARGS...]
"""

import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import xsession  # noqa: E402
from xsession import stop_group, wait_for  # noqa: E402

BUS_WAIT = 60.0  # seconds for the buses and Orca to come up
# The text between quotes, then Orca's voice settings in braces (in a list when it speaks what
# its review or find lands on).
UTTERANCE = re.compile(r"""^(['"])(.*)\1\s*(\[?\{.*\}\]?)?$""")


class A11ySession(xsession.XSession):
    """An XSession whose programs can be read by screen readers.

    env adds, for every program started here, the session bus address and
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON, so that Qt programs expose their tree at once.
    """

    def __init__(self, prefix="novantara-a11y-", paced_voice=False, **kwargs):
        """paced_voice: Orca speaks through a speech server of the session's own whose voice
        takes a voice's time and writes down what was heard whole (heard()); otherwise Orca
        has no speech server, and only its debug output tells what it would say."""
        self.bus = self.launcher = self.orca = self.speechd = None
        self._orca_out = None
        self._paced = paced_voice
        super().__init__(prefix, **kwargs)
        try:
            self._start_buses()
        except BaseException:
            self.close()
            raise

    def _start_buses(self):
        home = os.path.join(self.tmp, "home")
        os.mkdir(home)
        socket = os.path.join(self.tmp, "bus")
        address = "unix:path=" + socket
        self.env.update(HOME=home, DBUS_SESSION_BUS_ADDRESS=address,
                        XDG_DATA_HOME=os.path.join(home, "data"),
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        GSETTINGS_BACKEND="memory")
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        # Orca's speech server, started on demand, hangs Orca where there is no sound device
        # (a build machine, a container, a login over SSH): it is never started on demand
        # here, and Orca's debug output is what tells what it says, or the paced voice.
        speechd = os.path.join(self.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(speechd)
        with open(os.path.join(speechd, "speechd.conf"), "w") as f:
            f.write("DisableAutoSpawn\n")
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address", address],
            env=self.env, stdout=subprocess.DEVNULL, stderr=self.log("dbus.log"),
            start_new_session=True)
        self._wait_long("the session bus", lambda: os.path.exists(socket))
        self.launcher = subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=self.log("at-spi.log"),
            start_new_session=True)
        self._wait_long("the accessibility bus", lambda: self._has_owner("org.a11y.Bus"))
        if self._paced:
            self._start_paced_voice()

    def _start_paced_voice(self):
        """A speech server on the socket Orca looks for, whose one voice is pacedvoice.py;
        ALSA's null device stands for the sound card it opens and never uses."""
        config = os.path.join(self.tmp, "speechd")
        os.makedirs(os.path.join(config, "modules"))
        self._heard = os.path.join(self.tmp, "heard.log")
        open(self._heard, "w").close()
        audio = 'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('AddModule "paced" "sd_generic" "paced.conf"\nDefaultModule paced\n'
                    'DefaultLanguage "it"\n' + audio)
        voice = os.path.join(HERE, "pacedvoice.py")
        with open(os.path.join(config, "modules", "paced.conf"), "w") as f:
            f.write(f'GenericExecuteSynth "exec {sys.executable} {voice} {self._heard} '
                    "\\'$DATA\\'\"\n"
                    'AddVoice "it" "MALE1" "it"\nAddVoice "en" "MALE1" "en"\n' + audio)
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        self.speechd = subprocess.Popen(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
             "--socket-path", socket, "--log-dir", self.tmp],
            env=self.env, stdout=subprocess.DEVNULL, stderr=self.log("speechd.log"),
            start_new_session=True)
        self._wait_long("the speech server", lambda: self._speechd_up(socket))

    def _speechd_up(self, socket):
        if self.speechd.poll() is not None:
            raise self._error(f"speech-dispatcher exited with status {self.speechd.returncode}")
        return os.path.exists(socket)

    def heard(self):
        """What the paced voice has said so far, in order: (start time, text, whole), whole
        False for an utterance the next one cut short (or one still being said)."""
        said = []
        with open(self._heard, encoding="utf-8", errors="replace") as f:
            for line in f:
                start, what, text = line.rstrip("\n").split("\t", 2)
                if what == "start":
                    said.append([float(start), text, False])
                elif said and said[-1][1] == text:
                    said[-1][2] = True
        return [tuple(entry) for entry in said]

    def _wait_long(self, what, predicate):
        return wait_for(what, predicate, BUS_WAIT, error=self._error, poll=0.05)

    def _has_owner(self, name):
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=5)
        return result.returncode == 0 and b"boolean true" in result.stdout

    # --- Orca ----------------------------------------------------------------

    def start_orca(self, debug=True):
        """Starts Orca and waits until it speaks. Its debug output, which shows what it would
        say with no speech server, is written line by line and read as it grows.

        Without debug Orca runs as an operator has it, with nothing to read of what it says
        (its debug output costs it, and the program, a good deal on every event); it is taken
        to be up once it listens for the tree's events."""
        self._orca_out = os.path.join(self.tmp, "orca.out")
        open(self._orca_out, "w").close()
        # Orca says why it will not start on its standard output.
        self.orca = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "orcaline.py"), self._orca_out if debug else ""],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self.log("orca.stdout"),
            stderr=self.log("orca.log"), start_new_session=True)
        self._wait_long("Orca to start speaking" if debug else "Orca to settle",
                        self.speech if debug else self._orca_listening)

    def _orca_listening(self, settle=5.0):
        """Orca without debug output says nothing of itself: given a few seconds alive, it has
        registered for the tree's events."""
        self._check_orca()
        if not hasattr(self, "_orca_started"):
            self._orca_started = time.monotonic()
        return time.monotonic() - self._orca_started > settle

    def _check_orca(self):
        """Fails at once, with Orca's own words, once Orca has exited."""
        if self.orca.poll() is not None:
            said = []
            for name in ("orca.stdout", "orca.log"):
                with open(os.path.join(self.tmp, name), errors="replace") as f:
                    said += [line.rstrip() for line in f if line.strip()]
            raise self._error(f"Orca exited with status {self.orca.returncode}: "
                              + (" / ".join(said[-5:]) or "it said nothing"))

    def speech(self):
        """Everything Orca has said so far, one utterance per entry."""
        self._check_orca()
        # 06:38:26.285687 - SPEECH OUTPUT: 'notification Estratto il 36, totale 1.'
        marker = "SPEECH OUTPUT: "
        said = []
        with open(self._orca_out, encoding="utf-8", errors="replace") as f:
            for line in f:
                if marker not in line:
                    continue
                text = line.split(marker, 1)[1].rstrip("\n")
                quoted = UTTERANCE.match(text)
                said.append(quoted.group(2) if quoted else text)
        return said

    def debug_lines(self, marker):
        """The lines of Orca's debug output that hold marker."""
        with open(self._orca_out, encoding="utf-8", errors="replace") as f:
            return [line for line in f if marker in line]

    def braille(self):
        """Every line Orca has shown on its braille display so far."""
        marker = "BRAILLE LINE:  "
        with open(self._orca_out, encoding="utf-8", errors="replace") as f:
            return [line.split(marker, 1)[1].strip().strip("'") for line in f if marker in line]

    def close(self):
        stop_group(self.orca)
        stop_group(self.speechd)
        stop_group(self.launcher)
        stop_group(self.bus)
        super().close()


def main(argv):
    if "--" not in argv:
        print(__doc__, file=sys.stderr)
        return 2
    command = argv[argv.index("--") + 1:]
    session = A11ySession()
    try:
        return subprocess.run(command, env=session.env).returncode
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

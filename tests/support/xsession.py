"""A private X session for driving the real program: Xvfb, an auth cookie, a window manager
(openbox unless asked for another).

Shared by the end-to-end tests and the start-up benchmark; each subclasses XSession
with what only it needs.
"""

import functools
import os
import secrets
import select
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay, error as xerror

DISPLAY_WAIT = 10.0  # seconds for Xvfb to report its display number


def cpu_ticks(pid):
    """The CPU time a process has used, user and system, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        # The command name may hold spaces; the fields after it do not.
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_for(what, predicate, timeout, error=AssertionError, poll=0.05):
    """Polls until predicate returns something truthy, and returns that; raises error on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise error(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(poll)


# How each window manager is started on the session's display, and only there: none of them
# is told to replace anything, since the private server has no other. KWin's and Mutter's
# warnings about the desktop services the session lacks (D-Bus, colour and power daemons)
# land in their logs.
WINDOW_MANAGERS = {
    "openbox": lambda display: ["openbox", "--sm-disable"],
    "kwin": lambda display: ["kwin_x11", "-display", display],
    "mutter": lambda display: ["mutter", "--x11", "--sm-disable", "--display", display],
}


def window_manager_missing(name):
    """What is missing to run that window manager here, or None."""
    program = WINDOW_MANAGERS[name](":0")[0]
    return None if shutil.which(program) else f"{program} is not installed"


def stop_group(proc, grace=3.0):
    if proc is None or proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(grace)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()


class XSession:
    """A private Xvfb with a window manager on a display number chosen by the server itself.

    prefix      names the temporary folder that holds the cookie, the logs and the XDG dirs
    atoms       interned on top of the ones the window walk needs
    env         added to the environment handed to programs started in the session
    error       raised when the server cannot be started or lacks what is asked of it
    wait        wait(what, predicate) for the window manager to take the screen; by
                default wait_for with 10 s and error
    watch_root  select SubstructureNotify on the root, where frames and
                override-redirect windows are mapped
    need_xtest  fail unless the server has XTEST, for typing without xdotool
    screen      the screen's width, height and depth, as Xvfb takes them
    wm          which of WINDOW_MANAGERS manages the screen
    """

    ATOMS = ("WM_STATE", "_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING", "_NET_SUPPORTING_WM_CHECK")

    def __init__(self, prefix, *, atoms=(), env=None, error=RuntimeError, wait=None,
                 watch_root=False, need_xtest=False, screen="1280x1024x24", wm="openbox"):
        self.tmp = tempfile.mkdtemp(prefix=prefix)
        self.xvfb = self.wm = None
        self.dpy = None
        self.logs = []
        self._error = error
        self._wait = wait or functools.partial(wait_for, timeout=10.0, error=error)
        try:
            self._start(atoms, env or {}, watch_root, need_xtest, screen, wm)
        except BaseException:
            self.close()
            raise

    def _start(self, atoms, extra_env, watch_root, need_xtest, screen, wm):
        auth = os.path.join(self.tmp, "Xauthority")
        cookie = secrets.token_hex(16)
        open(auth, "wb").close()
        # The server accepts every cookie in its file, whatever display the entry names.
        subprocess.run(["xauth", "-q", "-f", auth, "add", ":0", ".", cookie], check=True)
        rfd, wfd = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(wfd), "-screen", "0", screen, "-dpi", "96",
                 "-nolisten", "tcp", "-noreset", "-auth", auth],
                pass_fds=(wfd,), stdout=subprocess.DEVNULL, stderr=self.log("xvfb.log"),
                start_new_session=True)
            os.close(wfd)
            wfd = None
            number = b""
            deadline = time.monotonic() + DISPLAY_WAIT
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([rfd], [], [], left)[0]:
                    raise self._error("Xvfb did not report a display number")
                chunk = os.read(rfd, 16)
                if not chunk:
                    raise self._error("Xvfb exited before reporting a display number")
                number += chunk
        finally:
            os.close(rfd)
            if wfd is not None:
                os.close(wfd)
        self.display = ":" + number.decode().strip()
        subprocess.run(["xauth", "-q", "-f", auth, "add", self.display, ".", cookie], check=True)

        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM",
                            "SESSION_MANAGER")}
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        env.update(DISPLAY=self.display, XAUTHORITY=auth, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(self.tmp, "config"),
                   XDG_CACHE_HOME=os.path.join(self.tmp, "cache"))
        env.update(extra_env)
        self.env = env
        # python-xlib reads the cookie file named in our own environment.
        os.environ["XAUTHORITY"] = auth
        self.dpy = xdisplay.Display(self.display)
        self.dpy.set_error_handler(lambda *args: None)  # windows come and go under us
        if need_xtest and not self.dpy.has_extension("XTEST"):
            raise self._error("the X server has no XTEST extension to type with")
        self.root = self.dpy.screen().root
        self.atoms = {name: self.dpy.intern_atom(name) for name in self.ATOMS + tuple(atoms)}

        self.wm_name = wm
        self.wm = subprocess.Popen(WINDOW_MANAGERS[wm](self.display), env=env,
                                   stdout=subprocess.DEVNULL, stderr=self.log(f"{wm}.log"),
                                   start_new_session=True)
        self._wait(f"{wm} to manage the screen",
                   lambda: self.wm.poll() is None and self.prop(
                       self.root, "_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW) is not None)
        if watch_root:
            self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
            self.dpy.sync()

    def log(self, name):
        """A file in the session's folder, closed with the session."""
        f = open(os.path.join(self.tmp, name), "w+b")
        self.logs.append(f)
        return f

    def close(self):
        if self.dpy is not None:
            try:
                self.dpy.close()
            except Exception:
                pass
            self.dpy = None
        stop_group(self.wm)
        stop_group(self.xvfb)
        for f in self.logs:
            f.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # --- the window tree ---------------------------------------------------

    def prop(self, win, name, kind=X.AnyPropertyType):
        try:
            p = win.get_full_property(self.atoms[name], kind)
        except xerror.XError:
            return None
        return p.value if p is not None else None

    def pid_of(self, win):
        pids = self.prop(win, "_NET_WM_PID", Xatom.CARDINAL)
        return pids[0] if pids is not None and len(pids) else None

    def viewable(self, win):
        try:
            return win.get_attributes().map_state == X.IsViewable
        except xerror.XError:
            return False

    def caption(self, win):
        try:
            p = win.get_full_property(self.atoms["_NET_WM_NAME"], self.atoms["UTF8_STRING"])
            if p is None:
                p = win.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
        except xerror.XError:
            return None
        if p is None:
            return None
        v = p.value
        return v.decode("utf-8", "replace") if isinstance(v, bytes) else v

    def clients(self, win=None, depth=0):
        """Client windows (those with WM_STATE) below win, by default the root."""
        try:
            children = (self.root if win is None else win).query_tree().children
        except xerror.XError:
            return
        for child in children:
            if self.prop(child, "WM_STATE") is not None:
                yield child
            elif depth < 3:
                yield from self.clients(child, depth + 1)

    def describe_focus(self):
        """The window holding the input focus and its ancestors, as "id name" each, for a failure."""
        chain, focus = [], self.dpy.get_input_focus().focus
        while hasattr(focus, "id") and focus.id not in (0, self.root.id):
            try:
                chain.append(f"{focus.id:#x} {focus.get_wm_name()!r}")
                focus = focus.query_tree().parent
            except xerror.XError:
                break
        return " < ".join(chain) or repr(focus)

    def has_focus(self, win):
        """Whether the input focus is on win or on a window inside it."""
        focus = self.dpy.get_input_focus().focus
        while isinstance(focus, type(win)) and focus.id not in (0, self.root.id):
            if focus.id == win.id:
                return True
            try:
                focus = focus.query_tree().parent
            except xerror.XError:
                return False
        return False

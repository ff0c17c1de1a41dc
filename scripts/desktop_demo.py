#!/usr/bin/python3
"""The real `velkor --demo` on a virtual X display, driven as a user drives it.

Starts Xvfb at 1280x800, the accessibility bus and the program; finds the controls through the
accessibility interface (AT-SPI), the way a screen reader sees them, and moves the mouse and types
with xdotool. Saves what the screen shows with ImageMagick's `import`.

    desktop_demo.py VELKOR OUTPUT_FOLDER

opens the monitor, sets the addresses 1 to 4, connects, selects each controller and saves
desktop_*.png pictures into OUTPUT_FOLDER. The e2e test imports the same session.

Runs itself inside its own D-Bus session (dbus-run-session), so nothing of the user's desktop is
touched.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SIZE = (1280, 800)
PATIENCE = 120.0  # seconds any one step may take on a loaded machine


def in_own_bus():
    """Re-runs this program inside a private D-Bus session unless it already is."""
    if os.environ.get("VELKOR_DESKTOP_BUS") == "1":
        return
    env = dict(os.environ, VELKOR_DESKTOP_BUS="1")
    os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable] + sys.argv, env)


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=PATIENCE, every=0.2):
    """Returns the condition's first true value; raises naming what was awaited."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except Failure:
            raise
        except Exception:  # the accessibility tree changes under our feet
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("gave up waiting for " + what)
        time.sleep(every)


class Desktop:
    """Xvfb, the accessibility bus and `velkor --demo` on it."""

    def __init__(self, velkor, size=SIZE):
        import pyatspi  # from python3-pyatspi; imported here so --help works without it

        self.pyatspi = pyatspi
        self.velkor = velkor
        self.size = size
        self.processes = []
        self.folder = tempfile.mkdtemp(prefix="velkor-desktop-")

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        read_end, write_end = os.pipe()
        # -noreset: the server would otherwise start over whenever its last client leaves, and
        # refuse the program that connects in that moment.
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx24" % self.size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=self.folder)
        self.env.pop("WAYLAND_DISPLAY", None)
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        wait_for("the X display " + self.env["DISPLAY"], lambda: subprocess.run(
            ["xdpyinfo"], env=self.env, capture_output=True).returncode == 0, 30)
        # The bus the program registers its widgets on must be there before it starts.
        launcher = "/usr/libexec/at-spi-bus-launcher"
        self.processes.append(subprocess.Popen([launcher, "--launch-immediately"], env=self.env,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        wait_for("the accessibility bus", self._bus_up, 30)
        self.log = open(os.path.join(self.folder, "velkor.log"), "w")
        self.app_process = subprocess.Popen([self.velkor, "--demo"], env=self.env,
                                            stdout=self.log, stderr=subprocess.STDOUT)
        self.processes.append(self.app_process)
        self.app = wait_for("velkor on the accessibility bus", self._find_app)
        self.main = wait_for("the main window", lambda: self.frame(
            "VELKOR TRIAX SERIES COMMUNICATION UTILITY"))

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes.clear()
        shutil.rmtree(self.folder, ignore_errors=True)

    def _bus_up(self):
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                              "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                             capture_output=True, text=True, env=self.env)
        return out.returncode == 0

    def _find_app(self):
        if self.app_process.poll() is not None:
            self.log.flush()
            with open(self.log.name) as log:
                raise Failure("velkor ended with %s:\n%s\nXvfb %s, xdpyinfo %s" % (
                    self.app_process.returncode, log.read(), self.processes[0].poll(),
                    subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode))
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "velkor":
                return app
        return None

    # --- what the screen shows -------------------------------------------------------------

    def frame(self, title):
        for window in self.app:
            if window is not None and window.name == title and self.showing(window):
                return window
        return None

    def showing(self, acc):
        return acc.getState().contains(self.pyatspi.STATE_SHOWING)

    def find_all(self, root, role=None, name=None):
        """Every showing control below root with the role and name given, in reading order."""
        found = []

        def walk(acc):
            for child in acc:
                if child is None or not self.showing(child):
                    continue
                if (role is None or child.getRoleName() == role) and (
                        name is None or child.name == name):
                    found.append(child)
                walk(child)

        walk(root)
        return sorted(found, key=lambda a: (self.extents(a)[1], self.extents(a)[0]))

    def by_column(self, controls):
        return sorted(controls, key=lambda a: self.extents(a)[0])

    def extents(self, acc):
        e = acc.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    # --- a user's hands --------------------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, env=self.env)

    def click(self, acc):
        x, y, w, h = self.extents(acc)
        self.xdotool("mousemove", "--sync", x + w // 2, y + h // 2, "click", "1")

    def type_into(self, acc, text):
        self.click(acc)
        self.xdotool("key", "--clearmodifiers", "ctrl+a")
        self.xdotool("type", "--delay", "60", text)

    def shot(self, path):
        subprocess.run(["import", "-window", "root", path], check=True, env=self.env)

    # --- the monitor -----------------------------------------------------------------------

    def open_monitor(self):
        button = wait_for("the tool button Monitor program", lambda: (self.find_all(
            self.main, "push button", "Monitor program") or [None])[0])
        self.click(button)
        self.monitor = wait_for("the monitor window", lambda: self.frame("Monitor"))
        return self.monitor

    def slot_controls(self, role, name):
        """The four slots' controls of a kind, from the left."""
        return wait_for("four %s %r" % (role, name), lambda: self._four(role, name))

    def _four(self, role, name):
        found = self.by_column(self.find_all(self.monitor, role, name))
        return found if len(found) == 4 else None

    def set_addresses(self, addresses):
        boxes = self.slot_controls("spin button", None)
        for box, address in zip(boxes, addresses):
            self.type_into(box, str(address))
        self.xdotool("key", "Tab")
        wait_for("the addresses %s" % addresses,
                 lambda: [self.spin_value(b) for b in boxes] == list(addresses))

    def spin_value(self, box):
        return int(box.queryValue().currentValue)

    def connect_all(self):
        for button in self.slot_controls("push button", "Connect"):
            self.click(button)
        wait_for("four slots connected", lambda: len(self.find_all(
            self.monitor, "push button", "Connect")) == 0)

    def slot_readings(self, caption):
        """Each slot's value beside its caption (" PV" or " SV"), from the left."""
        values = []
        for label in self.by_column(self.find_all(self.monitor, "label", caption)):
            panel = label.parent
            texts = [c.name for c in panel if c is not None and c.getRoleName() == "label"
                     and c.name != caption]
            values.append(texts[0] if texts else "")
        return values

    def parameter_panel_shown(self):
        return bool(self.find_all(self.monitor, "panel", "Input"))

    def select(self, slot):
        """Selects a slot and waits for its parameter panel, shown once its block is read."""
        labels = self.slot_controls("label", "Address")
        self.click(labels[slot])
        # The panel of the controller selected before goes at once; a block read takes seconds
        # at 9600 baud, so its going is seen.
        try:
            wait_for("the panel to go", lambda: not self.parameter_panel_shown(), 5, 0.05)
        except Failure:
            pass
        wait_for("the parameter panel of slot %d" % (slot + 1), self.parameter_panel_shown)

    def parameter_panel_painted(self):
        """Every list of the parameter panel shows a choice: the whole block has been read."""
        lists = [c for group in self.find_all(self.monitor, "panel")
                 for c in self.find_all(group, "combo box")]
        return bool(lists) and all(c.name for c in lists)


def is_reading(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def take_shots(velkor, out):
    os.makedirs(out, exist_ok=True)
    with Desktop(velkor) as d:
        d.shot(os.path.join(out, "desktop_main_window.png"))
        d.open_monitor()
        d.slot_controls("push button", "Connect")
        d.shot(os.path.join(out, "desktop_monitor.png"))
        d.set_addresses([1, 2, 3, 4])
        d.connect_all()
        wait_for("a PV in every slot",
                 lambda: all(is_reading(t) for t in d.slot_readings(" PV")) and
                 len(d.slot_readings(" PV")) == 4)
        d.shot(os.path.join(out, "desktop_monitor_connected.png"))
        for slot in range(4):
            clicked = time.monotonic()
            d.select(slot)
            try:
                wait_for("the whole parameter block", d.parameter_panel_painted, 60)
            except Failure as e:
                print(e)
            name = "desktop_monitor_device%d.png" % (slot + 1)
            d.shot(os.path.join(out, name))
            print("%s: parameter panel %.1f s after the click" % (name, time.monotonic() - clicked))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    in_own_bus()
    take_shots(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main())

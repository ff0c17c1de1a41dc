#!/usr/bin/python3
"""The real `velkor --demo` on a 1280x800 virtual X display, driven with the mouse and keys.

Through the window system only (the accessibility interface the desktop's screen readers use,
xdotool's pointer and keyboard): the tool button opens the monitor, which comes up with the
captions of its design; a slot given address 1 and connected shows the controller's PV.
"""

import argparse
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import desktop_demo  # noqa: E402

VELKOR = None


def missing_tools():
    tools = ["Xvfb", "xdotool", "xdpyinfo", "dbus-run-session", "dbus-send"]
    missing = [t for t in tools if not shutil.which(t)]
    if not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        missing.append("at-spi2-core")
    try:
        import pyatspi  # noqa: F401
    except ImportError:
        missing.append("python3-pyatspi")
    return missing


class RealProgramOnADesktop(unittest.TestCase):
    def test_monitor_opens_with_its_captions_and_a_connected_slot_shows_a_pv(self):
        missing = missing_tools()
        if missing:
            self.skipTest("missing " + ", ".join(missing))
        with desktop_demo.Desktop(VELKOR) as d:
            d.open_monitor()
            self.assertEqual(d.monitor.name, "Monitor")
            # Opened maximised, it fills the screen, even with no window manager to do it.
            whole = desktop_demo.wait_for("the monitor on the whole screen", lambda: d.extents(
                d.monitor)[2:] == desktop_demo.SIZE and d.extents(d.monitor))
            self.assertEqual(whole, (0, 0, 1280, 800))
            bar = desktop_demo.wait_for("the monitor's menu bar",
                                        lambda: d.find_all(d.monitor, "menu bar"))[0]
            menus = [m.name for m in bar if m is not None]
            for menu in ["FILE", "DEVICE", "PARAMETERS", "VIEW", "EXIT"]:
                self.assertIn(menu, menus)
            self.assertEqual(menus[:5], ["FILE", "DEVICE", "PARAMETERS", "VIEW", "EXIT"])
            # Four slots, each with its address caption, its connect button and its readings.
            for role, caption in [("label", "Address"), ("push button", "Connect"),
                                  ("label", " PV"), ("label", " SV")]:
                self.assertEqual(len(d.slot_controls(role, caption)), 4, caption)

            d.set_addresses([1, 2, 3, 4])
            d.click(d.slot_controls("push button", "Connect")[0])
            # Connected, its button offers to cancel and its PV field shows a reading.
            desktop_demo.wait_for("slot 1's button to read Cancel", lambda: len(
                d.find_all(d.monitor, "push button", "Cancel")) == 1)
            pv = desktop_demo.wait_for(
                "a PV in slot 1",
                lambda: [t for t in d.slot_readings(" PV")[:1] if desktop_demo.is_reading(t)])
            self.assertTrue(desktop_demo.is_reading(pv[0]), pv)
            # The other slots stay unconnected.
            self.assertEqual(len(d.find_all(d.monitor, "push button", "Connect")), 3)


if __name__ == "__main__":
    if shutil.which("dbus-run-session"):
        desktop_demo.in_own_bus()
    parser = argparse.ArgumentParser()
    parser.add_argument("--velkor", required=True)
    args, rest = parser.parse_known_args()
    VELKOR = os.path.abspath(args.velkor)
    sys.argv[1:] = rest
    unittest.main()

"""velkor-cli monitor against velkor-sim on a pseudo-terminal: the engine with a real
QSerialPort, in ASCII and RTU, with an address nobody answers at. Every wait is bounded."""
import argparse
import os
import re
import signal
import subprocess
import sys
import time
import unittest

import sim_pty_test
from sim_pty_test import velkor_sim

CLI = None  # path of velkor-cli, from the command line
RUN_TIMEOUT_S = 30
ASCII_FLAGS = ["--baud", "9600", "--data", "7", "--parity", "E", "--framing", "ascii"]

TRACE = re.compile(r"^\s*\d+ ms  slot (\d)  (.{9}) fn +(\d+)  0x([0-9A-F]{4})  (count|value) -?\d+  (.*)$")
SLOT = re.compile(r"^slot (\d)  address +(\d+)  model (\S+)  PV (\S+)  SV (\S+)  errors (\d+)$")
TOTALS = re.compile(r"^transactions (\d+), errors (\d+), [\d.]+ transactions per second$")


def monitor(link, *args):
    out = subprocess.run([CLI, "monitor", "--port", link, *args], capture_output=True, text=True,
                         timeout=RUN_TIMEOUT_S)
    return out.returncode, out.stdout.splitlines(), out.stderr


class MonitorOnSim(unittest.TestCase):
    def check_run(self, framing, sim_settings, line_flags):
        with velkor_sim("--settings", sim_settings, "--device", "1:model=6",
                        "--device", "2:model=2") as (link, _):
            code, lines, err = monitor(link, *line_flags, "--address", "1,2,9", "--seconds", "6")
        self.assertEqual(code, 0, err)
        traces = [TRACE.match(l) for l in lines if TRACE.match(l)]
        self.assertGreater(len(traces), 20, lines[:10])
        # Both controllers are identified first, and polled without errors after that.
        kinds = [(t[1], t[2].strip(), t[3]) for t in traces]
        self.assertIn(("0", "kind 0", "103"), kinds)
        self.assertIn(("1", "kind 0", "103"), kinds)
        # A loaded test machine may now and then answer late; the line must stay nearly clean.
        answered = [t[6] for t in traces[:-1] if t[1] in "01"]  # the last one is cut short
        failed = [r for r in answered if r != "ok"]
        self.assertLessEqual(len(failed), len(answered) // 50, failed[:5])
        # Nobody at address 9: four time-outs, then the slot is dropped.
        slot2 = [t[6] for t in traces if t[1] == "2"]
        self.assertEqual(slot2, ["Received data time out error"] * 4, framing)
        slots = [SLOT.match(l) for l in lines if SLOT.match(l)]
        identified = {(s[1], s[2], s[3]) for s in slots if s[3] != "?"}
        self.assertEqual(identified, {("0", "1", "6"), ("1", "2", "2")})
        self.assertEqual([s[1] for s in slots[-2:]], ["0", "1"])  # slot 2 no longer shown
        for s in slots[-2:]:
            self.assertRegex(s[4], r"^-?\d+\.\d$")  # one decimal place, as the simulator holds it
        totals = TOTALS.match(lines[-1])
        self.assertIsNotNone(totals, lines[-1])
        self.assertEqual(int(totals[2]), 4 + len(failed))

    def test_ascii(self):
        self.check_run("ascii", "9600,7,E,1,ASCII", ASCII_FLAGS)

    def test_rtu(self):
        self.check_run("rtu", "19200,8,N,1,RTU",
                       ["--baud", "19200", "--data", "8", "--parity", "N", "--framing", "rtu"])

    def test_interrupt_ends_with_the_totals(self):
        with velkor_sim("--device", "1:model=1") as (link, _):
            proc = subprocess.Popen([CLI, "monitor", "--port", link, *ASCII_FLAGS,
                                     "--address", "1", "--quiet"], stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
            time.sleep(1.5)
            proc.send_signal(signal.SIGINT)
            out, err = proc.communicate(timeout=RUN_TIMEOUT_S)
        self.assertEqual(proc.returncode, 0, err)
        lines = out.splitlines()
        self.assertTrue(all(SLOT.match(l) or TOTALS.match(l) for l in lines), lines)
        self.assertIsNotNone(TOTALS.match(lines[-1]), lines)

    def test_a_missing_port_is_an_error_not_a_hang(self):
        code, _, err = monitor("/nonexistent/line", "--address", "1", "--seconds", "1")
        self.assertNotEqual(code, 0)
        self.assertIn("cannot open", err)


def main():
    global CLI
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--sim", required=True)
    args, rest = parser.parse_known_args()
    CLI = os.path.abspath(args.cli)
    sim_pty_test.SIM = os.path.abspath(args.sim)
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()

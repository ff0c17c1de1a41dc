"""velkor-cli monitor against velkor-sim on a pseudo-terminal: the engine with a real
QSerialPort, in ASCII and RTU, with an address nobody answers at. Every wait is bounded and ends
on what it waits for; nothing here counts on how fast the machine is."""
import re
import subprocess
import unittest

import cli_run
import sim_pty_test
from sim_pty_test import velkor_sim

CLI = None  # path of velkor-cli, from the command line
RUN_TIMEOUT_S = 30
ASCII_FLAGS = ["--baud", "9600", "--data", "7", "--parity", "E", "--framing", "ascii"]

TRACE = re.compile(r"^\s*\d+ ms  slot (\d)  (.{9}) fn +(\d+)  0x([0-9A-F]{4})  (count|value) -?\d+  (.*)$")
SLOT = re.compile(r"^slot (\d)  address +(\d+)  model (\S+)  PV (\S+)  SV (\S+)  errors (\d+)$")
TOTALS = re.compile(r"^transactions (\d+), errors (\d+), [\d.]+ transactions per second$")
PV = re.compile(r"^-?\d+\.\d$")  # one decimal place, as the simulator holds it


def monitor(link, *args):
    out = subprocess.run([CLI, "monitor", "--port", link, *args], capture_output=True, text=True,
                         timeout=RUN_TIMEOUT_S)
    return out.returncode, out.stdout.splitlines(), out.stderr


def monitor_until(link, done, *args):
    """Runs velkor-cli monitor until done(lines so far) holds, then interrupts it as Ctrl-C
    would; returns (exit code, every line, standard error, whether done was reached)."""
    return cli_run.run_until([CLI, "monitor", "--port", link, *args,
                              "--seconds", str(RUN_TIMEOUT_S)], done, RUN_TIMEOUT_S)


def slot2_dropped_with_both_read(lines):
    """A per-second block shows slots 0 and 1 identified with a PV read, and slot 2 is gone
    from it: the next line is no slot line of slot 2."""
    if len(lines) < 3:
        return False
    first, second, after = (SLOT.match(l) for l in lines[-3:])
    if not (first and second and first[1] == "0" and second[1] == "1"):
        return False
    if after and after[1] == "2":
        return False
    return all(s[3] != "?" and PV.match(s[4]) for s in (first, second))


class MonitorOnSim(unittest.TestCase):
    def check_run(self, framing, sim_settings, line_flags):
        with velkor_sim("--settings", sim_settings, "--device", "1:model=6",
                        "--device", "2:model=2") as (link, _):
            code, lines, err, reached = monitor_until(
                link, slot2_dropped_with_both_read, *line_flags, "--address", "1,2,9")
        self.assertTrue(reached, lines[-20:])
        self.assertEqual(code, 0, err)
        traces = [TRACE.match(l) for l in lines if TRACE.match(l)]
        # Both controllers are identified first, and polled after that.
        kinds = [(t[1], t[2].strip(), t[3]) for t in traces]
        self.assertIn(("0", "kind 0", "103"), kinds)
        self.assertIn(("1", "kind 0", "103"), kinds)
        for slot in "01":
            polled = [t for t in traces if t[1] == slot and t[2].strip() != "kind 0"]
            self.assertIn("ok", [t[6] for t in polled], slot)
        # Nobody at address 9: time-outs, then the slot is dropped. How many is counted on
        # virtual time; here a loaded machine may also let a reply of slot 0 or 1 run late.
        slot2 = [t[6] for t in traces if t[1] == "2"]
        self.assertTrue(slot2, framing)
        self.assertEqual(set(slot2), {"Received data time out error"}, framing)
        slots = [SLOT.match(l) for l in lines if SLOT.match(l)]
        identified = {(s[1], s[2], s[3]) for s in slots if s[3] != "?"}
        self.assertEqual(identified, {("0", "1", "6"), ("1", "2", "2")})
        # The totals add up the traced transactions; the one cut short by the interrupt is left
        # out of both.
        ended = [t[6] for t in traces if t[6] != "stopped"]
        totals = TOTALS.match(lines[-1])
        self.assertIsNotNone(totals, lines[-1])
        self.assertEqual(int(totals[1]), len(ended))
        self.assertEqual(int(totals[2]), len([r for r in ended if r != "ok"]))

    def test_ascii(self):
        self.check_run("ascii", "9600,7,E,1,ASCII", ASCII_FLAGS)

    def test_rtu(self):
        # Below 9600 baud an RTU reply has the longest time-out (3 ticks).
        self.check_run("rtu", "4800,8,N,1,RTU",
                       ["--baud", "4800", "--data", "8", "--parity", "N", "--framing", "rtu"])

    def test_interrupt_ends_with_the_totals(self):
        with velkor_sim("--device", "1:model=1") as (link, _):
            code, lines, err, reached = monitor_until(
                link, lambda lines: SLOT.match(lines[-1]) is not None, *ASCII_FLAGS,
                "--address", "1", "--quiet")
        self.assertTrue(reached, lines)
        self.assertEqual(code, 0, err)
        self.assertTrue(all(SLOT.match(l) or TOTALS.match(l) for l in lines), lines)
        self.assertIsNotNone(TOTALS.match(lines[-1]), lines)

    def test_a_missing_port_is_an_error_not_a_hang(self):
        code, _, err = monitor("/nonexistent/line", "--address", "1", "--seconds", "1")
        self.assertNotEqual(code, 0)
        self.assertIn("cannot open", err)


def set_cli(path):
    global CLI  # pylint: disable=global-statement
    CLI = path


if __name__ == "__main__":
    sim_pty_test.main_with_cli(set_cli)

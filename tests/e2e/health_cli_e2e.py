"""velkor-cli monitor --health and --trace against velkor-sim with line faults on a
pseudo-terminal: the per-controller health blocks and their advice, the hex bytes under each
transaction, and a port that vanishes mid-run. Every wait is bounded and ends on what it waits
for; shares are checked within a band, never as counts the machine's speed decides."""
import re
import signal
import subprocess
import unittest

import cli_run
import sim_pty_test
from sim_pty_test import velkor_sim

CLI = None  # path of velkor-cli, from the command line
RUN_TIMEOUT_S = 30
ASCII_FLAGS = ["--baud", "9600", "--data", "7", "--parity", "E", "--framing", "ascii"]

TRACE = re.compile(r"^\s*\d+ ms  slot (\d)  .{9} fn +\d+  0x[0-9A-F]{4}  (count|value) -?\d+  (.*)$")
HEX = re.compile(r"^(?:[0-9A-F]{2})(?: [0-9A-F]{2})*$")
TOTALS = re.compile(r"^transactions (\d+), errors (\d+), [\d.]+ transactions per second$")
SLOT = re.compile(r"^slot (\d)  address")


def run_until(link, done, *args):
    """Runs velkor-cli monitor until done(lines so far) holds, then interrupts it as Ctrl-C
    would; returns (exit code, every line, standard error, whether done was reached)."""
    return cli_run.run_until([CLI, "monitor", "--port", link, *ASCII_FLAGS, *args,
                              "--seconds", str(RUN_TIMEOUT_S)], done, RUN_TIMEOUT_S)


def blocks(lines):
    """The health blocks in order: (address, {figure line without its indent}, advice or None)."""
    found = []
    for i, line in enumerate(lines):
        m = re.match(r"^health address (\d+):$", line)
        if not m:
            continue
        body = []
        for follow in lines[i + 1:]:
            if not follow.startswith("  "):
                break
            body.append(follow.strip())
        advice = next((b[len("advice: "):] for b in body if b.startswith("advice: ")), None)
        found.append((int(m[1]), body, advice))
    return found


def figure(body, name):
    """The value of the figure line that starts with name, e.g. "checksum errors"."""
    for line in body:
        if line.startswith(name + " "):
            return line[len(name) + 1:]
    raise AssertionError(f"no {name!r} in {body}")


def seconds_after_slot2_dropped(count):
    """done(): slot 2 has left the per-second blocks (its controller never answered), and count
    more blocks have been printed since."""
    def done(lines):
        dropped_at = None
        for i in range(1, len(lines)):
            if lines[i - 1].startswith("slot 1 ") and not lines[i].startswith("slot 2 "):
                dropped_at = i
                break
        if dropped_at is None:
            return False
        return sum(1 for l in lines[dropped_at:] if l.startswith("slot 0 ")) >= count
    return done


class HealthOnSim(unittest.TestCase):
    def test_a_faulty_and_a_missing_controller_get_their_advice(self):
        with velkor_sim("--settings", "9600,7,E,1,ASCII", "--device", "1:model=6",
                        "--device", "3:model=1,faults=corrupt:0.1") as (link, _):
            # Some seconds of polling after the silent address is dropped: a few hundred replies
            # of address 3, even on a loaded machine.
            code, lines, err, reached = run_until(link, seconds_after_slot2_dropped(3), "--address",
                                                  "1,3,9", "--health", "--quiet")
        self.assertTrue(reached, lines[-20:])
        self.assertEqual(code, 0, err)
        self.assertIsNotNone(TOTALS.match(lines[-1]), lines[-1])
        found = {address: (body, advice) for address, body, advice in blocks(lines)}
        self.assertEqual(sorted(found), [1, 3, 9])

        body, advice = found[1]
        self.assertEqual(figure(body, "checksum errors"), "0.0 %")
        self.assertIsNone(advice, body)

        body, advice = found[3]
        replies = int(figure(body, "transactions"))
        self.assertGreater(replies, 100, body)
        share = float(figure(body, "checksum errors").rstrip(" %"))
        self.assertTrue(4.0 <= share <= 16.0, body)
        self.assertRegex(advice or "",
                         r"^checksum errors on \d+ % of replies: check wiring, termination and "
                         r"ground$")

        body, advice = found[9]
        self.assertEqual(figure(body, "round trip"), "no reply")
        self.assertEqual(figure(body, "answered"), "0.0 %")
        self.assertEqual(advice,
                         "no reply at all: check address, baud rate and framing (try Auto Detect)")

    def test_health_every_n_seconds_and_at_the_end(self):
        with velkor_sim("--device", "1:model=1") as (link, _):
            code, lines, err, reached = run_until(
                link, lambda lines: sum(1 for l in lines if l == "health address 1:") >= 2,
                "--address", "1", "--health", "1", "--quiet")
        self.assertTrue(reached, lines[-20:])
        self.assertEqual(code, 0, err)
        # Two on the way and one at the end, just before the totals.
        self.assertGreaterEqual(sum(1 for l in lines if l == "health address 1:"), 3)
        self.assertIsNotNone(TOTALS.match(lines[-1]), lines[-1])
        last = blocks(lines)[-1]
        self.assertIsNone(last[2], last[1])

    def test_trace_adds_the_bytes_of_each_transaction(self):
        with velkor_sim("--device", "1:model=1") as (link, _):
            code, lines, err, reached = run_until(
                link, lambda lines: len([l for l in lines if TRACE.match(l)]) >= 10,
                "--address", "1", "--trace")
        self.assertTrue(reached, lines[-20:])
        self.assertEqual(code, 0, err)
        for i, line in enumerate(lines):
            m = TRACE.match(line)
            if not m or m[3] == "stopped":
                continue
            tx, rx = lines[i + 1], lines[i + 2]
            self.assertTrue(tx.startswith("    TX "), tx)
            self.assertRegex(tx[len("    TX "):], HEX)
            # An ASCII request starts with ":" and ends with CR LF.
            self.assertTrue(tx[len("    TX "):].startswith("3A "), tx)
            self.assertTrue(tx.endswith(" 0D 0A"), tx)
            self.assertTrue(rx.startswith("    RX "), rx)
            if m[3] == "ok":
                self.assertRegex(rx, r"^    RX 3A( [0-9A-F]{2})* 0D 0A  \(\+\d+ ms\)$")

    def test_a_vanished_port_is_reported_once(self):
        with velkor_sim("--device", "1:model=1") as (link, sim):
            proc = subprocess.Popen([CLI, "monitor", "--port", link, *ASCII_FLAGS, "--address",
                                     "1", "--quiet", "--health", "--seconds",
                                     str(RUN_TIMEOUT_S)],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            # Once it polls (its first per-second line), the far end goes away.
            first = proc.stdout.readline()
            self.assertTrue(SLOT.match(first), first)
            sim.send_signal(signal.SIGTERM)
            sim.wait(timeout=10)
            try:
                out, err = proc.communicate(timeout=RUN_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                proc.kill()
                out, err = proc.communicate()
                self.fail("velkor-cli monitor did not end when its port went away")
        self.assertEqual(proc.returncode, 1, err)
        lost = [l for l in err.splitlines() if "port lost" in l]
        self.assertEqual(len(lost), 1, err)
        self.assertTrue(lost[0].startswith(f"velkor-cli: port lost: {link}"), lost[0])
        # What was seen until then is still told.
        lines = out.splitlines()
        self.assertIn("health address 1:", lines)
        self.assertIsNotNone(TOTALS.match(lines[-1]), lines[-1])


def set_cli(path):
    global CLI  # pylint: disable=global-statement
    CLI = path


if __name__ == "__main__":
    sim_pty_test.main_with_cli(set_cli)

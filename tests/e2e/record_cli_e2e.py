"""velkor-cli record against velkor-sim on a pseudo-terminal: two controllers recorded to a
record file and to a CSV file through a real QSerialPort, in ASCII and RTU, and the ways a
recording ends. Every wait is bounded and ends on what it waits for; counts of samples depend on
how fast the machine is, so only their least is asserted."""
import os
import re
import signal
import subprocess
import tempfile
import unittest

import cli_run
import sim_pty_test
from sim_pty_test import velkor_sim

CLI = None  # path of velkor-cli, from the command line
RUN_TIMEOUT_S = 60
ASCII_FLAGS = ["--baud", "9600", "--data", "7", "--parity", "E", "--stop", "1",
               "--framing", "ascii"]
RTU_FLAGS = ["--baud", "19200", "--data", "8", "--parity", "N", "--stop", "1", "--framing", "rtu"]

VALUE = r"-?\d+\.\d"
TIME = r"\d\d:\d\d:\d\d"
CSV_TIME = re.compile(r"^\d\d:\d\d:\d\d\.\d\d\d$")


def sample_line(addresses):
    """A sample on standard output: its number, its time and address=value per slot."""
    return re.compile(r"^(\d+)  " + TIME + "".join(f"  {a}=({VALUE}|Err)" for a in addresses) +
                      "$")


def record(folder, link, *args):
    out = subprocess.run([CLI, "record", "--port", link, *args], capture_output=True, text=True,
                         timeout=RUN_TIMEOUT_S, cwd=folder)
    return out.returncode, out.stdout.splitlines(), out.stderr


def record_until(folder, link, lines_wanted, then, *args):
    """Runs velkor-cli record until it printed lines_wanted lines, then calls then(proc); returns
    (exit code, lines, standard error, whether the lines came)."""
    return cli_run.run_until([CLI, "record", "--port", link, *args],
                             lambda lines: len(lines) >= lines_wanted, RUN_TIMEOUT_S, then=then,
                             cwd=folder)


def records_of(data):
    """The 25-byte records after the 12-byte header."""
    return [data[i:i + 25] for i in range(12, len(data), 25)]


def word(record, slot):
    return record[2 * slot] << 8 | record[2 * slot + 1]


def value_text(w):
    """A record's value word as the recorder writes it: tenths, one decimal, "-" when negative."""
    if w == 0x80A5:
        return "Err"
    v = w - 0x10000 if w & 0x8000 else w
    return ("-" if v < 0 else "") + f"{abs(v) // 10}.{abs(v) % 10}"


class RecordOnSim(unittest.TestCase):
    def test_two_controllers_in_ascii_to_csv(self):
        with tempfile.TemporaryDirectory() as folder, \
                velkor_sim("--pace", "--device", "1:model=6", "--device", "7:model=1") as (link, _):
            path = os.path.join(folder, "two.csv")
            code, out, err = record(folder, link, *ASCII_FLAGS, "--address", "1,7",
                                    "--period", "0", "--out", path, "--seconds", "3")
            with open(path, "rb") as saved:
                lines = saved.read().split(b"\r\n")
        self.assertEqual(code, 0, err)
        self.assertGreaterEqual(len(out), 2, err)
        samples = [sample_line([1, 7]).match(l) for l in out]
        self.assertTrue(all(samples), out)
        self.assertEqual([int(s[1]) for s in samples], list(range(1, len(out) + 1)))
        self.assertEqual(lines[0], b"01,07,00,00,00,00,00,00,00,00,00,00")
        self.assertEqual(lines[-1], b"")  # every line ends with CR LF
        self.assertEqual(len(lines) - 2, len(out))
        for line, sample in zip(lines[1:-1], samples):
            fields = line.decode().split(",")
            self.assertEqual(len(fields), 11, line)
            self.assertEqual(fields[0:2], [sample[2], sample[3]])
            self.assertEqual(fields[2:10], ["0.0"] * 8)
            self.assertRegex(fields[10], CSV_TIME)
        self.assertEqual(err.splitlines()[-1], f"{len(out)} samples in {path}")

    def test_two_controllers_in_rtu_to_a_record_file(self):
        with tempfile.TemporaryDirectory() as folder, \
                velkor_sim("--pace", "--settings", "19200,8,N,1,RTU", "--device", "1:model=6",
                           "--device", "7:model=2") as (link, _):
            path = os.path.join(folder, "two.rec")
            code, out, err = record(folder, link, *RTU_FLAGS, "--address", "0,1,0,7",
                                    "--period", "1", "--out", path, "--seconds", "3")
            with open(path, "rb") as saved:
                data = saved.read()
        self.assertEqual(code, 0, err)
        self.assertGreaterEqual(len(out), 2, err)
        samples = [sample_line([1, 7]).match(l) for l in out]
        self.assertTrue(all(samples), out)
        self.assertEqual(data[:12], bytes([0, 1, 0, 7, 0, 0, 0, 0, 0, 0, 1, 0]))
        self.assertEqual((len(data) - 12) % 25, 0)
        records = records_of(data)
        self.assertEqual(len(records), len(out))
        for rec, sample in zip(records, samples):
            self.assertEqual(rec[24], 0x5A)
            self.assertEqual(rec[0:2] + rec[4:6] + rec[8:20], bytes(16))
            self.assertEqual([value_text(word(rec, 1)), value_text(word(rec, 3))],
                             [sample[2], sample[3]])
            self.assertNotIn("Err", (sample[2], sample[3]))
            hour, minute, second = rec[20:23]
            self.assertTrue(hour < 24 and minute < 60 and second < 60, rec)

    def test_ctrl_c_ends_a_recording_with_every_sample_saved(self):
        with tempfile.TemporaryDirectory() as folder, \
                velkor_sim("--device", "3:model=0") as (link, _):
            path = os.path.join(folder, "cut.rec")
            code, out, err, reached = record_until(
                folder, link, 2, lambda proc: proc.send_signal(signal.SIGINT), *ASCII_FLAGS,
                "--address", "3", "--period", "0", "--out", path)
            self.assertTrue(reached, err)
            self.assertEqual(code, 0, err)
            with open(path, "rb") as saved:
                data = saved.read()
        self.assertEqual(data[:12], bytes([3] + [0] * 11))
        self.assertEqual(len(records_of(data)), len(out))
        self.assertEqual(len(data), 12 + 25 * len(out))
        self.assertEqual(err.splitlines()[-1], f"{len(out)} samples in {path}")

    def test_nobody_answering_ends_the_recording_with_status_1(self):
        with tempfile.TemporaryDirectory() as folder, \
                velkor_sim("--device", "1:model=6") as (link, _):
            path = os.path.join(folder, "none.rec")
            code, out, err = record(folder, link, *ASCII_FLAGS, "--address", "9",
                                    "--period", "0", "--out", path, "--seconds", "30")
            with open(path, "rb") as saved:
                data = saved.read()
        self.assertEqual(code, 1, err)
        self.assertEqual(len(out), 1)
        self.assertRegex(out[0], sample_line([9]))
        self.assertTrue(out[0].endswith("  9=Err"))
        said = err.splitlines()
        self.assertEqual(said.count("DEVICE  1Received data time out error"), 3, err)
        self.assertEqual(said[-2:], ["recording stopped: every device has been given up",
                                     f"1 sample in {path}"])
        self.assertEqual(data, bytes([9] + [0] * 11) + bytes([0x80, 0xA5] + [0] * 18) +
                         data[32:36] + b"Z")

    def test_the_line_going_away_ends_the_recording_with_status_1(self):
        with tempfile.TemporaryDirectory() as folder, \
                velkor_sim("--device", "1:model=6") as (link, sim):
            path = os.path.join(folder, "lost.rec")

            def stop_the_simulator(_):
                sim.send_signal(signal.SIGTERM)
                sim.wait(timeout=10)

            code, out, err, reached = record_until(
                folder, link, 2, stop_the_simulator, *ASCII_FLAGS, "--address", "1",
                "--period", "0", "--out", path, "--seconds", str(RUN_TIMEOUT_S - 10))
            self.assertTrue(reached, err)
            with open(path, "rb") as saved:
                data = saved.read()
        self.assertEqual(code, 1, err)
        said = err.splitlines()
        self.assertTrue(said[-2].startswith("recording stopped: port lost: "), err)
        self.assertEqual(said[-1], f"{len(out)} samples in {path}")
        self.assertEqual(len(data), 12 + 25 * len(out))


def set_cli(path):
    global CLI  # pylint: disable=global-statement
    CLI = path


if __name__ == "__main__":
    sim_pty_test.main_with_cli(set_cli)

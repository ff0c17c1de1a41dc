"""velkor-cli backup and restore against velkor-sim on a pseudo-terminal: a controller's whole
set saved to a file and written to another controller at another address, through a real
QSerialPort. Every wait is bounded and ends on what it waits for."""
import os
import subprocess
import tempfile
import unittest

import sim_pty_test
from sim_pty_test import velkor_sim

CLI = None  # path of velkor-cli, from the command line
# A transfer is a few hundred transactions; a loaded machine may repeat some of them.
RUN_TIMEOUT_S = 120
ASCII_FLAGS = ["--baud", "9600", "--data", "7", "--parity", "E", "--stop", "1",
               "--framing", "ascii"]


def cli(folder, *args):
    out = subprocess.run([CLI, *args], capture_output=True, text=True, timeout=RUN_TIMEOUT_S,
                         cwd=folder)
    return out.returncode, out.stdout.splitlines(), out.stderr


class BackupAndRestore(unittest.TestCase):
    def test_a_set_saved_and_written_to_another_controller(self):
        with tempfile.TemporaryDirectory() as folder, \
                velkor_sim("--device", "1:model=6", "--device", "7:model=6") as (link, _):
            path = os.path.join(folder, "six.par")
            code, out, err = cli(folder, "backup", "--port", link, *ASCII_FLAGS,
                                 "--address", "1", "--out", path)
            self.assertEqual(code, 0, err)
            self.assertEqual(out, ["KMG V2.50 parameters successful upload into buffer",
                                   "KMG V2.50 save parameters to file done"])
            self.assertIn("upload 100%", err.splitlines())
            with open(path, "rb") as saved:
                data = saved.read()
            # Model code 6 from firmware 2.50: 296 bytes of data, then tag, firmware and sum.
            self.assertEqual(len(data), 300)
            self.assertEqual(data[296:], bytes([71, 0x02, 0x50, 0x99]))
            self.assertEqual(os.listdir(folder), ["six.par"])

            code, out, err = cli(folder, "restore", "--port", link, *ASCII_FLAGS,
                                 "--address", "7", "--in", path)
            self.assertEqual(code, 0, err)
            self.assertEqual(out, ["KMG V2.50 parameters successful load",
                                   "restore done: 104 writes to the controller at address 7"])
            self.assertIn("download 100%", err.splitlines())

    def test_a_truncated_file_is_refused_and_nothing_is_written(self):
        with tempfile.TemporaryDirectory() as folder, \
                velkor_sim("--device", "1:model=6") as (link, _):
            path = os.path.join(folder, "cut.par")
            with open(path, "wb") as cut:
                cut.write(bytes(200))
            code, out, err = cli(folder, "restore", "--port", link, *ASCII_FLAGS,
                                 "--address", "1", "--in", path, "--yes")
            self.assertEqual(code, 1)
            self.assertEqual(out, [])
            self.assertEqual(err.splitlines()[0], "File data length or content error !")
            self.assertNotIn("download started", err.splitlines())


def set_cli(path):
    global CLI  # pylint: disable=global-statement
    CLI = path


if __name__ == "__main__":
    sim_pty_test.main_with_cli(set_cli)

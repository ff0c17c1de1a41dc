"""velkor-cli search and set-protocol against velkor-sim on a pseudo-terminal: a controller is
found at its own address and settings, moved to new ones, and found there again, through a real
QSerialPort. Every wait is bounded and ends on what it waits for."""
import subprocess
import unittest

import sim_pty_test
from sim_pty_test import velkor_sim

CLI = None  # path of velkor-cli, from the command line
RUN_TIMEOUT_S = 60
# A search is 2 ticks of silence per empty address; a run on a loaded machine may let the one
# answer come too late. A search that found nothing is run again, at most this often.
SEARCH_TRIES = 3


def cli(*args):
    out = subprocess.run([CLI, *args], capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
    return out.returncode, out.stdout.splitlines(), out.stderr


def search(link, *flags):
    for _ in range(SEARCH_TRIES):
        code, lines, err = cli("search", "--port", link, *flags)
        if code == 0:
            break
    return code, lines, err


class SearchAndChange(unittest.TestCase):
    def test_found_moved_and_found_again(self):
        with velkor_sim("--device", "26:model=2,settings=19200,8,N,1,RTU") as (link, _):
            # Baud and character format known: the 16 addresses of 11H~20H in ASCII, then RTU.
            known = ["--address-group", "11H~20H", "--baud", "19200", "--data", "8",
                     "--parity", "N", "--stop", "1"]
            code, lines, err = search(link, *known)
            self.assertEqual(code, 0, err)
            self.assertIn("found address 26 at 19200,8,N,1,RTU", lines)
            self.assertEqual(lines[-1], "Search Completed,Found 1 items")

            code, lines, err = cli("set-protocol", "--port", link, "--baud", "19200",
                                   "--data", "8", "--parity", "N", "--stop", "1",
                                   "--framing", "rtu", "--address", "26", "--to-address", "27",
                                   "--to-settings", "9600,8,N,1,ASCII")
            self.assertEqual(code, 0, "\n".join(lines) + err)
            self.assertEqual(lines[-1], "SET Protocol Success")

            code, lines, err = search(link, "--address-group", "11H~20H", "--baud", "9600",
                                      "--data", "8", "--parity", "N", "--stop", "1",
                                      "--framing", "ascii")
            self.assertEqual(code, 0, err)
            self.assertEqual([l for l in lines if l.startswith("found")],
                             ["found address 27 at 9600,8,N,1,ASCII"])

    def test_nothing_on_the_line(self):
        with velkor_sim("--device", "1:model=6") as (link, _):
            code, lines, _ = cli("search", "--port", link, "--address-group", "F1H~F7H",
                                 "--baud", "9600", "--data", "7", "--parity", "E", "--stop", "1",
                                 "--framing", "ascii")
            self.assertEqual(code, 1)
            self.assertEqual(lines[-1], "Search Completed,Found 0 items")
            code, lines, err = cli("set-protocol", "--port", link, "--baud", "9600", "--data",
                                   "7", "--parity", "E", "--stop", "1", "--framing", "ascii",
                                   "--address", "9", "--to-address", "10",
                                   "--to-settings", "9600,7,E,1,ASCII")
            self.assertNotEqual(code, 0)
            self.assertIn("Timeout error,Fail to changed", lines)


def set_cli(path):
    global CLI  # pylint: disable=global-statement
    CLI = path


if __name__ == "__main__":
    sim_pty_test.main_with_cli(set_cli)

"""velkor-cli params and par against velkor-sim on a pseudo-terminal: a controller's parameters
listed as the panel shows them, a backup file decoded into the values the controller held, and
the differences after one register changed, through a real QSerialPort. Every wait is bounded
and ends on what it waits for."""
import json
import os
import subprocess
import tempfile
import unittest

import sim_pty_test
from sim_pty_test import velkor_sim

CLI = None  # path of velkor-cli, from the command line
# A block read or an upload is a few hundred transactions; a loaded machine may repeat some.
RUN_TIMEOUT_S = 120
ASCII_FLAGS = ["--baud", "9600", "--data", "7", "--parity", "E", "--stop", "1",
               "--framing", "ascii"]


def cli(folder, *args):
    out = subprocess.run([CLI, *args], capture_output=True, text=True, timeout=RUN_TIMEOUT_S,
                         cwd=folder)
    return out.returncode, out.stdout, out.stderr


def by_caption(listing):
    return {p["caption"]: p for p in listing["parameters"]}


class ControllerListing(unittest.TestCase):
    def test_text_and_json_show_the_panels_values(self):
        with tempfile.TemporaryDirectory() as folder, \
                velkor_sim("--device", "1:model=6", "--device", "2:model=1") as (link, _):
            code, out, err = cli(folder, "params", "--port", link, *ASCII_FLAGS, "--address", "2")
            self.assertEqual(code, 0, err)
            lines = out.splitlines()
            self.assertEqual(lines[0], "model code 1, firmware 1.50")
            self.assertEqual(lines[1].split(), ["caption", "value", "unit", "raw", "register"])
            rows = {tuple(line.split()) for line in lines[2:]}
            self.assertIn(("SV", "100.0", "C", "1000", "0x4701"), rows)
            self.assertIn(("Pb", "20.0", "200", "0x470C"), rows)
            self.assertIn(("Alarm", "1", "Mode", "Up-Down", "Limit", "1", "0x4720"), rows)

            code, out, err = cli(folder, "params", "--port", link, *ASCII_FLAGS,
                                 "--address", "1", "--format", "json")
            self.assertEqual(code, 0, err)
            listing = json.loads(out)
            self.assertEqual(listing["model_code"], 6)
            self.assertEqual(listing["firmware"], "2.50")
            p = by_caption(listing)
            self.assertEqual(p["PV gain"], {"caption": "PV gain", "value": "1.000", "unit": "",
                                            "raw": 1000, "register": "0x1100",
                                            "decimals_known": True})
            self.assertEqual(p["Filter Range"]["value"], "0.10")
            self.assertEqual(p["SV"]["value"], "100.0")
            self.assertEqual(p["Input Type"]["value"], "K-Type")
            self.assertEqual(p["Ctrl. Method"]["value"], "PID")

    def test_a_missing_controller_ends_in_failure(self):
        with tempfile.TemporaryDirectory() as folder, \
                velkor_sim("--device", "1:model=1") as (link, _):
            code, out, err = cli(folder, "params", "--port", link, *ASCII_FLAGS, "--address", "9")
            self.assertEqual(code, 1)
            self.assertEqual(out, "")
            self.assertIn("no answer from the controller at address 9", err)


class BackupFiles(unittest.TestCase):
    def test_a_file_decoded_and_compared_after_one_register_changed(self):
        with tempfile.TemporaryDirectory() as folder, \
                velkor_sim("--device", "2:model=1") as (link, _):
            before = os.path.join(folder, "before.par")
            after = os.path.join(folder, "after.par")
            code, _, err = cli(folder, "backup", "--port", link, *ASCII_FLAGS,
                               "--address", "2", "--out", before)
            self.assertEqual(code, 0, err)

            code, out, err = cli(folder, "par", "show", before, "--format", "json")
            self.assertEqual(code, 0, err)
            listing = json.loads(out)
            self.assertEqual((listing["model_code"], listing["firmware"]), (1, "1.50"))
            p = by_caption(listing)
            # What the simulated controller holds; the file keeps no decimal point for the SV.
            self.assertEqual((p["SV"]["raw"], p["SV"]["decimals_known"]), (1000, False))
            self.assertEqual(p["Pb"]["value"], "20.0")
            self.assertEqual(p["Ti"]["value"], "240")
            self.assertEqual(p["Alarm 1 Mode"]["value"], "Up-Down Limit")
            self.assertEqual(p["Com.Write"]["value"], "Enable")

            code, out, err = cli(folder, "par", "diff", before, "--port", link, *ASCII_FLAGS,
                                 "--address", "2")
            self.assertEqual(code, 0, err)
            self.assertEqual(out.splitlines()[-1], "equal")

            # Pb to 25.0 by another master, as a technician at the keys would.
            code, _, err = cli(folder, "probe", "--port", link, *ASCII_FLAGS, "--address", "2",
                               "write", "0x470C", "250")
            self.assertEqual(code, 0, err)

            code, out, err = cli(folder, "par", "diff", before, "--port", link, *ASCII_FLAGS,
                                 "--address", "2", "--format", "json")
            self.assertEqual(code, 1, err)
            self.assertEqual(json.loads(out)["differences"],
                             [{"caption": "Pb", "first": "20.0", "second": "25.0",
                               "register": "0x470C"}])

            code, _, err = cli(folder, "backup", "--port", link, *ASCII_FLAGS,
                               "--address", "2", "--out", after)
            self.assertEqual(code, 0, err)
            code, out, err = cli(folder, "par", "diff", before, after)
            self.assertEqual(code, 1, err)
            self.assertEqual([line.split() for line in out.splitlines()],
                             [["caption", "before.par", "after.par"], ["Pb", "20.0", "25.0"],
                              ["different"]])

    def test_a_file_that_fails_the_checks_is_refused_with_the_windows_message(self):
        with tempfile.TemporaryDirectory() as folder:
            cut = os.path.join(folder, "cut.par")
            with open(cut, "wb") as f:
                f.write(bytes(200))
            bad_sum = os.path.join(folder, "sum.par")
            with open(bad_sum, "wb") as f:
                f.write(bytes(256) + bytes([0x42, 0x01, 0x50, 0x94]))
            good = os.path.join(folder, "good.par")
            with open(good, "wb") as f:
                f.write(bytes(256) + bytes([0x42, 0x01, 0x50, 0x93]))
            for path in (cut, bad_sum):
                code, out, err = cli(folder, "par", "show", path)
                self.assertEqual((code, out), (1, ""))
                self.assertEqual(err.splitlines()[0], "File data length or content error !")
                code, out, err = cli(folder, "par", "diff", good, path)
                self.assertEqual((code, out), (2, ""))
                self.assertEqual(err.splitlines()[0], "File data length or content error !")
            code, out, err = cli(folder, "par", "show", os.path.join(folder, "none.par"))
            self.assertEqual(code, 1)
            self.assertEqual(err.splitlines()[0],
                             "Can't perform one of the following file operations: Open, Seek, Read")
            code, out, err = cli(folder, "par", "diff", good, good)
            self.assertEqual(code, 0, err)
            self.assertEqual(out, "equal\n")


def set_cli(path):
    global CLI  # pylint: disable=global-statement
    CLI = path


if __name__ == "__main__":
    sim_pty_test.main_with_cli(set_cli)

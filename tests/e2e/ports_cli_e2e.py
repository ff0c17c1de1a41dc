"""velkor-cli ports and a refused open on a pseudo-terminal that velkor-sim serves, as a user the
port's mode keeps out and as the same user once in the port's group.

Mode bits do not stop root, so the commands run as nobody (setpriv), with the pseudo-terminal
given to group dialout, mode 0660, as udev leaves a USB adapter. Without root or setpriv there is
no one to refuse, and the cases are skipped. Every wait is bounded."""
import grp
import os
import shutil
import subprocess
import tempfile
import unittest

import sim_pty_test
from sim_pty_test import velkor_sim

CLI = None  # path of velkor-cli, from the command line
RUN_TIMEOUT_S = 60
TRIES = 3  # a loaded machine may run the simulator later than the reply time-out
ASCII_FLAGS = ["--baud", "9600", "--data", "7", "--parity", "E", "--stop", "1",
               "--framing", "ascii"]
TIMEOUT_TEXT = "Received data time out error"


def can_drop_root():
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        return False
    try:
        grp.getgrnam("dialout")
    except KeyError:
        return False
    return True


@unittest.skipUnless(can_drop_root(), "needs root, setpriv and a group dialout")
class RefusedPortTest(unittest.TestCase):

    def setUp(self):
        # A copy of the program where nobody can reach it, whatever folder the build is in.
        self.folder = tempfile.mkdtemp(prefix="velkor-ports-")
        os.chmod(self.folder, 0o755)
        self.cli = os.path.join(self.folder, "velkor-cli")
        shutil.copy(CLI, self.cli)
        os.chmod(self.cli, 0o755)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def run_as_nobody(self, link, args, groups):
        """velkor-cli ARGS as nobody in the given supplementary groups, with COM1 on the link."""
        env = dict(os.environ, VELKOR_COM1=link, HOME=self.folder)
        cmd = ["setpriv", "--reuid=nobody", "--regid=nogroup",
               "--groups=" + ",".join(groups) if groups else "--clear-groups",
               "--", self.cli, *args]
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=RUN_TIMEOUT_S,
                             cwd=self.folder, env=env)
        return out.returncode, out.stdout.splitlines(), out.stderr.splitlines()

    def read_register(self, link, groups):
        """A one-register read of address 1, asked again after a time-out."""
        for _ in range(TRIES):
            code, out, err = self.run_as_nobody(
                link, ["probe", "--port", "COM1", *ASCII_FLAGS, "--address", "1",
                       "read", "0x4700", "1"], groups)
            if TIMEOUT_TEXT not in err:
                break
        return code, out, err

    def test_a_port_of_group_dialout_says_how_to_join_it(self):
        with velkor_sim("--settings", "9600,7,E,1,ASCII", "--device", "1:model=6") as (link, _):
            os.chmod(os.path.dirname(link), 0o755)
            device = os.path.realpath(link)
            os.chown(device, 0, grp.getgrnam("dialout").gr_gid)
            os.chmod(device, 0o660)
            advice = ("permission denied. The port belongs to group dialout, and nobody is not "
                      "in it. Join the group with \"sudo usermod -aG dialout nobody\", then log "
                      "out and back in.")

            # The machine's own ports follow COM1 in the table and among the advice.
            code, out, err = self.run_as_nobody(link, ["ports"], [])
            self.assertEqual(code, 0, err)
            self.assertEqual(out[0].split(), ["COM", "DEVICE", "BY-ID", "LOW-LATENCY", "OPENS"])
            self.assertEqual(out[1].split(), ["COM1", link, "-", "-", "no:", "permission", "denied"])
            self.assertIn("", out)
            self.assertEqual(out[out.index("") + 1], f"COM1 {link}: {advice}")

            code, out, err = self.read_register(link, [])
            self.assertEqual(code, 1, out)
            self.assertEqual(out, [])
            self.assertIn(f"cannot open {link}: {advice}", err)

            # Joining the group is all it takes.
            code, out, err = self.run_as_nobody(link, ["ports"], ["dialout"])
            self.assertEqual(code, 0, err)
            # A pseudo-terminal has no low-latency mode to give.
            self.assertEqual(out[1].split(), ["COM1", link, "-", "off", "yes"])
            self.assertFalse([line for line in out if line.startswith(f"COM1 {link}:")])

            code, out, err = self.read_register(link, ["dialout"])
            self.assertEqual(code, 0, err)
            self.assertEqual(len(out), 1)
            self.assertRegex(out[0], r"^0x4700 = -?\d+ \(0x[0-9A-F]{4}\)$")


def set_cli(path):
    global CLI  # pylint: disable=global-statement
    CLI = path


if __name__ == "__main__":
    sim_pty_test.main_with_cli(set_cli)

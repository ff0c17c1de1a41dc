"""The Debian package: built by cpack from the build folder, unpacked into a scratch root, and its
programs run from there: each one's help, the man pages and desktop entry it ships, and
velkor --demo on a virtual X display, whose window comes up and whose demo line answers the
velkor-cli of the package. Every wait is bounded and ends on what it waits for."""
import argparse
import gzip
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = None  # the build folder, from the command line
RUN_TIMEOUT_S = 60
DISPLAY_TIMEOUT_S = 20
WINDOW_TIMEOUT_S = 120
TRIES = 3  # the demo's controllers answer from a thread that a loaded machine may run late
TITLE = "VELKOR TRIAX SERIES COMMUNICATION UTILITY"
FILES = [
    "./usr/bin/velkor",
    "./usr/bin/velkor-cli",
    "./usr/bin/velkor-sim",
    "./usr/share/applications/velkor.desktop",
    "./usr/share/icons/hicolor/scalable/apps/velkor.svg",
    "./usr/share/man/man1/velkor-cli.1.gz",
    "./usr/share/man/man1/velkor-sim.1.gz",
    "./usr/share/man/man1/velkor.1.gz",
]


def run(cmd, **kwargs):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=RUN_TIMEOUT_S, **kwargs)


def without_display():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"):
        env.pop(name, None)
    return env


def read_line(stream, seconds):
    """One line from a pipe, or None when none came in time."""
    ready, _, _ = select.select([stream], [], [], seconds)
    return stream.readline().decode() if ready else None


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class PackageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="velkor-package-")
        out = run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                   "-B", os.path.join(cls.folder, "out")])
        if out.returncode != 0:
            raise AssertionError("cpack failed:\n" + out.stdout + out.stderr)
        debs = [name for name in os.listdir(os.path.join(cls.folder, "out"))
                if name.endswith(".deb")]
        if len(debs) != 1:
            raise AssertionError(f"cpack made {debs}")
        cls.deb = os.path.join(cls.folder, "out", debs[0])
        cls.root = os.path.join(cls.folder, "root")
        unpacked = run(["dpkg", "-x", cls.deb, cls.root])
        if unpacked.returncode != 0:
            raise AssertionError("dpkg -x failed: " + unpacked.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def test_the_package_holds_the_three_programs_their_pages_entry_and_icon(self):
        self.assertRegex(os.path.basename(self.deb), r"^velkor_\d+\.\d+\.\d+_[a-z0-9]+\.deb$")
        self.assertEqual(self.field("Package"), "velkor")
        listing = run(["dpkg-deb", "-c", self.deb]).stdout.splitlines()
        files = sorted(line.split()[-1] for line in listing if not line.startswith("d"))
        self.assertEqual(files, FILES)
        for program in ("velkor", "velkor-cli", "velkor-sim"):
            self.assertTrue(os.access(os.path.join(self.root, "usr/bin", program), os.X_OK))

    def test_its_dependencies_are_debian_packages_of_the_libraries_it_links(self):
        depends = [re.sub(r"\s*\(.*\)", "", item).strip()
                   for item in self.field("Depends").split(",")]
        for needed in ("libc6", "libstdc++6", "libqt6core6", "libqt6widgets6",
                       "libqt6serialport6", "libqt6svg6", "qt6-qpa-plugins"):
            self.assertIn(needed, depends)
        for package in depends:
            known = run(["dpkg-query", "-W", "-f=${Status}", package])
            self.assertIn("installed", known.stdout, package)

    def test_each_program_helps_from_the_scratch_root(self):
        bin_dir = os.path.join(self.root, "usr/bin")
        cases = [
            ("velkor-cli", "usage: velkor-cli ports"),
            ("velkor-sim", "Usage: velkor-sim --link PATH"),
            # The desktop program answers without a display.
            ("velkor", "--demo"),
        ]
        for program, text in cases:
            with self.subTest(program):
                out = run([os.path.join(bin_dir, program), "--help"], env=without_display(),
                          cwd=self.folder)
                self.assertEqual(out.returncode, 0, out.stderr)
                self.assertIn(text, out.stdout)

    def test_man_pages_render_without_warnings_and_the_entry_names_what_is_shipped(self):
        if not shutil.which("groff"):
            self.skipTest("no groff")
        for page in ("velkor", "velkor-cli", "velkor-sim"):
            with self.subTest(page):
                path = os.path.join(self.root, "usr/share/man/man1", page + ".1.gz")
                with gzip.open(path, "rt") as source:
                    text = source.read()
                self.assertTrue(text.startswith(".TH " + page.upper().replace("-", "\\-")))
                out = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z"], input=text,
                                     capture_output=True, text=True, timeout=RUN_TIMEOUT_S)
                self.assertEqual((out.returncode, out.stderr), (0, ""))

        with open(os.path.join(self.root, "usr/share/applications/velkor.desktop")) as entry:
            keys = dict(line.rstrip("\n").split("=", 1) for line in entry if "=" in line)
        self.assertEqual(keys["Type"], "Application")
        self.assertTrue(os.path.exists(os.path.join(self.root, "usr/bin", keys["Exec"])))
        self.assertTrue(os.path.exists(os.path.join(
            self.root, "usr/share/icons/hicolor/scalable/apps", keys["Icon"] + ".svg")))

    def test_velkor_demo_comes_up_on_a_virtual_display(self):
        if not shutil.which("Xvfb") or not shutil.which("xwininfo"):
            self.skipTest("no Xvfb or xwininfo")
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        velkor = None
        try:
            ready, _, _ = select.select([read_end], [], [], DISPLAY_TIMEOUT_S)
            self.assertTrue(ready, "Xvfb gave no display")
            env = without_display()
            env["DISPLAY"] = ":" + os.read(read_end, 16).decode().strip()
            velkor = subprocess.Popen([os.path.join(self.root, "usr/bin/velkor"), "--demo"],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                      cwd=self.folder, env=env)
            line = read_line(velkor.stdout, WINDOW_TIMEOUT_S)
            self.assertIsNotNone(line, "velkor --demo said nothing")
            said = re.fullmatch(r"velkor: demo controllers on (\S+)\n", line)
            self.assertTrue(said, line)

            deadline = time.monotonic() + WINDOW_TIMEOUT_S
            shown = False
            while not shown and velkor.poll() is None and time.monotonic() < deadline:
                tree = run(["xwininfo", "-root", "-tree"], env=env).stdout
                shown = f'"{TITLE}"' in tree
                if not shown:
                    time.sleep(0.2)
            self.assertTrue(shown, "no main window on the display")

            # The demo line answers the packaged velkor-cli while the windows are up.
            cli_env = dict(env, VELKOR_COM1=said.group(1))
            for _ in range(TRIES):
                out = run([os.path.join(self.root, "usr/bin/velkor-cli"), "probe", "--port",
                           "COM1", "--settings", "292", "--address", "1", "read", "0x4700", "1"],
                          env=cli_env, cwd=self.folder)
                if "time out" not in out.stderr:
                    break
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertRegex(out.stdout, r"^0x4700 = -?\d+ \(0x[0-9A-F]{4}\)\n$")
            self.assertIsNone(velkor.poll())
        finally:
            if velkor:
                stop(velkor)
                velkor.stdout.close()
            stop(xvfb)
            os.close(read_end)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args, rest = parser.parse_known_args()
    BUILD = os.path.abspath(args.build)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)

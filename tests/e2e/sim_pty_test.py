"""velkor-sim on a pseudo-terminal, read by independent masters: mbpoll (RTU) and a pymodbus
serial client (ASCII and RTU). Every wait is bounded."""
import argparse
import contextlib
import logging
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import serial
from pymodbus.client import ModbusSerialClient
from pymodbus.framer.ascii_framer import ModbusAsciiFramer
from pymodbus.framer.rtu_framer import ModbusRtuFramer

SIM = None  # path of velkor-sim, from the command line
READY_TIMEOUT_S = 10
STOP_TIMEOUT_S = 5
# A master's wait for a reply that must come: generous, as a loaded machine may be slow to run
# the simulator; a reply ends the wait as soon as it is complete.
ANSWER_TIMEOUT_S = 5
# Its wait where no reply may come: a reply the simulator wrongly sent later still shows, as
# garbage before the next transaction's reply.
SILENCE_TIMEOUT_S = 1


@contextlib.contextmanager
def velkor_sim(*args):
    """Runs velkor-sim on a fresh link until the block ends; yields the link path."""
    workdir = tempfile.mkdtemp(prefix="velkor-sim-")
    link = os.path.join(workdir, "line")
    proc = subprocess.Popen([SIM, "--link", link, *args], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    try:
        deadline = time.monotonic() + READY_TIMEOUT_S
        line = ""
        while time.monotonic() < deadline and not line:
            line = proc.stdout.readline()
            if proc.poll() is not None:
                break
        if line.strip() != f"ready {link}":
            raise AssertionError(f"velkor-sim did not get ready: {line!r} {proc.stderr.read()}")
        yield link, proc
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=STOP_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        proc.stdout.close()
        proc.stderr.close()
        with contextlib.suppress(OSError):
            os.unlink(link)
        with contextlib.suppress(OSError):
            os.rmdir(workdir)


def mbpoll(link, address, reg, count=1, baud=9600, values=(), timeout=ANSWER_TIMEOUT_S):
    """One mbpoll transaction in RTU 8N1; returns (exit code, {register: value})."""
    cmd = ["mbpoll", "-m", "rtu", "-a", str(address), "-b", str(baud), "-d", "8", "-P", "none",
           "-s", "1", "-t", "4", "-0", "-r", str(reg), "-1", "-o", str(timeout)]
    if not values:
        cmd += ["-c", str(count)]  # a write takes its count from the values
    cmd += [link, *[str(v) for v in values]]
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=20)
    words = {}
    for text in out.stdout.splitlines():
        text = text.strip()
        if text.startswith("[") and "]:" in text:
            ref, value = text[1:].split("]:")
            words[int(ref)] = int(value.split()[0])
    return out.returncode, words


def client(link, framing, baud=9600, timeout=ANSWER_TIMEOUT_S):
    framer = ModbusAsciiFramer if framing == "ascii" else ModbusRtuFramer
    c = ModbusSerialClient(link, framer=framer, baudrate=baud, bytesize=8, parity="N",
                           stopbits=1, timeout=timeout, retries=0, retry_on_empty=False)
    assert c.connect(), "the client could not open the terminal"
    return c


def read(c, reg, count=1, slave=1):
    """The words read, or None when the controller did not answer or refused."""
    try:
        response = c.read_holding_registers(reg, count, slave=slave)
    except Exception:  # pylint: disable=broad-except
        return None
    if response is None or response.isError():
        return None
    return list(response.registers)


class RtuLine(unittest.TestCase):
    ARGS = ("--settings", "9600,8,N,1,RTU", "--device", "1:model=6",
            "--device", "2:model=2,level=2,key1=0x1234")

    def test_mbpoll_reads_and_writes(self):
        with velkor_sim(*self.ARGS) as (link, _):
            rc, words = mbpoll(link, 1, 0x4701, 4)
            self.assertEqual(rc, 0)
            self.assertEqual(words[0x4701], 1000)  # SV 100.0
            self.assertEqual(words[0x4704], 4000)  # range high
            rc, _ = mbpoll(link, 1, 0x4701, values=[1500])
            self.assertEqual(rc, 0)
            rc, words = mbpoll(link, 1, 0x4701)
            self.assertEqual(words[0x4701], 1500)
            # Security level 2 refuses the parameter block.
            rc, words = mbpoll(link, 2, 0x4710, 8, timeout=SILENCE_TIMEOUT_S)
            self.assertNotEqual(rc, 0)
            self.assertEqual(words, {})
            rc, words = mbpoll(link, 2, 0x4751)
            self.assertEqual(words[0x4751], 2 << 3 | 1)

    def test_mbpoll_at_the_wrong_baud_rate_gets_no_answer(self):
        with velkor_sim(*self.ARGS) as (link, _):
            rc, words = mbpoll(link, 1, 0x4701, baud=19200, timeout=SILENCE_TIMEOUT_S)
            self.assertNotEqual(rc, 0)
            self.assertEqual(words, {})
            rc, words = mbpoll(link, 1, 0x4701)
            self.assertEqual(rc, 0)

    def test_pymodbus_rtu(self):
        with velkor_sim(*self.ARGS) as (link, _):
            c = client(link, "rtu")
            try:
                self.assertEqual(read(c, 0x4724, 2), [1, 1])  # unit C, one decimal
                self.assertFalse(c.write_register(0x4701, 9999, slave=1).isError())
                self.assertEqual(read(c, 0x4701), [4000])  # clamped to the range
                self.assertEqual(read(c, 0x1130, 5), [1000, 200, 240, 60, 0])
                self.assertIsNone(read(c, 0x4700, 1, slave=3))  # nobody there
            finally:
                c.close()

    def test_ascii_master_on_an_rtu_line_gets_no_answer(self):
        with velkor_sim(*self.ARGS) as (link, _):
            c = client(link, "ascii", timeout=SILENCE_TIMEOUT_S)
            try:
                self.assertIsNone(read(c, 0x4701))
            finally:
                c.close()


def crc16(data):
    crc = 0xFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def rtu_transaction(link, body, reply_length):
    """Sends one RTU frame with pyserial; returns the reply, once reply_length bytes are in."""
    frame = bytes(body) + crc16(body).to_bytes(2, "little")
    with serial.Serial(link, 9600, bytesize=8, parity="N", stopbits=1,
                       timeout=ANSWER_TIMEOUT_S) as port:
        port.write(frame)
        return port.read(reply_length)


class Identification(unittest.TestCase):
    def test_vendor_read_identifies_the_model_code(self):
        with velkor_sim("--settings", "9600,8,N,1,RTU", "--device", "1:model=6",
                        "--device", "2:model=0") as (link, _):
            body = [1, 103, 0x00, 0x12, 0x00, 0x03]
            expected = bytes([1, 103, 6, 0, 2, 0, 6, 0, 0])
            self.assertEqual(rtu_transaction(link, body, 11),
                             expected + crc16(expected).to_bytes(2, "little"))
            # Model code 0 does not know the vendor read.
            body = [2, 103, 0x00, 0x12, 0x00, 0x03]
            expected = bytes([2, 0xE7, 1])
            self.assertEqual(rtu_transaction(link, body, 5),
                             expected + crc16(expected).to_bytes(2, "little"))


class AsciiLine(unittest.TestCase):
    ARGS = ("--settings", "9600,8,N,1,ASCII", "--device", "1:model=1", "--device", "7:model=0")

    def test_pymodbus_ascii(self):
        with velkor_sim(*self.ARGS) as (link, _):
            c = client(link, "ascii")
            try:
                words = read(c, 0x4700, 4)
                self.assertIsNotNone(words)
                self.assertEqual(words[1], 1000)
                self.assertFalse(c.write_register(0x4701, 1234, slave=1).isError())
                self.assertEqual(read(c, 0x4701), [1234])
                refused = c.read_holding_registers(0x5000, 1, slave=1)
                self.assertTrue(refused.isError())
                self.assertEqual(refused.exception_code, 2)
                self.assertEqual(read(c, 0x471B, 1, slave=7), [0x0320])  # model 0 firmware
            finally:
                c.close()

    def test_rtu_master_on_an_ascii_line_and_a_wrong_baud_get_no_answer(self):
        with velkor_sim(*self.ARGS) as (link, _):
            for framing, baud in (("rtu", 9600), ("ascii", 4800)):
                c = client(link, framing, baud, timeout=SILENCE_TIMEOUT_S)
                try:
                    self.assertIsNone(read(c, 0x4701), f"{framing} at {baud}")
                finally:
                    c.close()
            c = client(link, "ascii")
            try:
                self.assertEqual(read(c, 0x4701), [1000])
            finally:
                c.close()


class Lifecycle(unittest.TestCase):
    def test_stops_cleanly_and_removes_the_link(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with velkor_sim("--device", "1:model=1") as (link, proc):
                self.assertTrue(os.path.islink(link))
                proc.send_signal(sig)
                self.assertEqual(proc.wait(timeout=STOP_TIMEOUT_S), 0)
                self.assertFalse(os.path.lexists(link))

    def test_bad_command_lines_are_refused_with_a_message(self):
        bad = [
            [],
            ["--link"],
            ["--link", "/tmp/x"],
            ["--link", "/tmp/x", "--device", "1:model=3"],
            ["--link", "/tmp/x", "--device", "0:model=1"],
            ["--link", "/tmp/x", "--device", "1:model=1,faults=drop:2"],
            ["--link", "/tmp/x", "--device", "1:model=1,settings=9600,7,E,1,RTU"],
            ["--link", "/tmp/x", "--device", "1:model=1", "--device", "1:model=2"],
            ["--link", "/tmp/x", "--device", "1:model=1,level=2"],
            ["--link", "/tmp/x", "--device", "1:model=1", "--seed", "-1"],
            ["--link", "/tmp/x", "--device", "1:model=1", "--bogus"],
            ["--link", "/tmp/x", "--device", "1:" + "A" * 100000],
        ]
        for args in bad:
            out = subprocess.run([SIM, *args], capture_output=True, text=True, timeout=10)
            self.assertEqual(out.returncode, 2, args[:4])
            self.assertIn("velkor-sim:", out.stderr)
            self.assertIn("--help", out.stderr)

    def test_an_existing_file_is_not_replaced(self):
        with tempfile.NamedTemporaryFile() as existing:
            out = subprocess.run([SIM, "--link", existing.name, "--device", "1:model=1"],
                                 capture_output=True, text=True, timeout=10)
            self.assertEqual(out.returncode, 1)
            self.assertIn("not a symbolic link", out.stderr)
            self.assertTrue(os.path.isfile(existing.name))

    def test_help_documents_the_interface(self):
        out = subprocess.run([SIM, "--help"], capture_output=True, text=True, timeout=10)
        self.assertEqual(out.returncode, 0)
        for word in ("--link", "--settings", "--device", "--seed", "--pace", "faults", "latency",
                     "model=0|1|2|6", "fw=0x250"):
            self.assertIn(word, out.stdout)


def main_with_cli(set_cli):
    """Entry point of the velkor-cli scripts: --cli PATH --sim PATH, then unittest's options.
    set_cli receives the absolute path of velkor-cli."""
    global SIM  # pylint: disable=global-statement
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--sim", required=True)
    args, rest = parser.parse_known_args()
    set_cli(os.path.abspath(args.cli))
    SIM = os.path.abspath(args.sim)
    unittest.main(argv=[sys.argv[0], *rest])


def main():
    global SIM  # pylint: disable=global-statement
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", required=True)
    args, rest = parser.parse_known_args()
    SIM = os.path.abspath(args.sim)
    logging.basicConfig(level=logging.CRITICAL)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()

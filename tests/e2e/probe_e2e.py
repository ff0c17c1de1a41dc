"""velkor-cli probe on a pseudo-terminal pair against an independent pymodbus slave.

    probe_e2e.py --cli PATH test ascii|rtu|vanish
    probe_e2e.py --cli PATH measure [--count N]

socat joins two pseudo-terminals; the slave (modbus_slave.py) opens one side, velkor-cli the
other. Every wait is bounded; each case starts a fresh line and slave.

The slave is a Python process and the RTU time-out is 3 ticks (165 ms): on a loaded machine its
answer can come after velkor-cli has given up. What is checked is what a reply gives, not how fast
the machine is: a time-out where the slave must answer is asked again, once its late reply has
been taken off the line (a late reply arriving during the next run would be taken for that run's
reply).
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
TIMEOUT_TEXT = "Received data time out error"
TRIES = 5  # runs of one request that the slave must answer


class Failure(Exception):
    pass


def wait_until(what, predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.02)
    raise Failure("gave up waiting for " + what)


def stop(process):
    if process and process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=5)


class Line:
    """Two joined pseudo-terminals: side a for the peer, side b for velkor-cli."""

    def __init__(self, folder):
        self.a = os.path.join(folder, "a")
        self.b = os.path.join(folder, "b")
        self.socat = subprocess.Popen(
            ["socat", "pty,raw,echo=0,link=" + self.a, "pty,raw,echo=0,link=" + self.b],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("socat's pseudo-terminals",
                   lambda: os.path.exists(self.a) and os.path.exists(self.b), 10)

    def close(self):
        stop(self.socat)

    def take_late_reply(self, framing, length):
        """Reads velkor-cli's side until a whole reply has come (length bytes in RTU, a line in
        ASCII). Bytes that came while nobody held the side may already be gone: then this gives
        up after a few seconds, and the next run's open drops anything older than itself."""
        import termios
        import tty
        side = os.open(self.b, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            tty.setraw(side)
            seen = bytearray()

            def complete():
                try:
                    seen.extend(os.read(side, 256))
                except BlockingIOError:
                    pass
                return seen.endswith(b"\r\n") if framing == "ascii" else len(seen) >= length

            try:
                wait_until("the late reply", complete, 5)
            except Failure:
                pass
            termios.tcflush(side, termios.TCIFLUSH)
        finally:
            os.close(side)


def holds_open(pid, path):
    target = os.path.realpath(path)
    try:
        for fd in os.listdir("/proc/%d/fd" % pid):
            try:
                if os.readlink("/proc/%d/fd/%s" % (pid, fd)) == target:
                    return True
            except OSError:
                pass
    except OSError:
        pass
    return False


class Slave:
    def __init__(self, line, framing):
        self.process = subprocess.Popen(
            [PYTHON, os.path.join(HERE, "modbus_slave.py"), "--port", line.a, "--framing", framing],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Requests written before the slave opens its side would reach it as stale bytes.
        wait_until("the slave to open its side",
                   lambda: self.process.poll() is not None or holds_open(self.process.pid, line.a),
                   20)
        if self.process.poll() is not None:
            raise Failure("the Modbus slave did not start (is python3-pymodbus installed?)")

    def close(self):
        stop(self.process)


class Cli:
    def __init__(self, path, line, framing):
        self.path = path
        self.line = line
        self.framing = framing
        # RTU at 2400 baud: 3 ticks (165 ms) for the first byte, a margin for a busy machine.
        # A pseudo-terminal ignores the rate, and the slave's side runs 8N1.
        self.flags = (["--framing", "ascii"] if framing == "ascii"
                      else ["--framing", "rtu", "--baud", "2400", "--data", "8", "--parity", "N"])

    def args(self, *operation, trace=False):
        return ([self.path, "probe", "--port", self.line.b] + self.flags + ["--address", "1"]
                + (["--trace"] if trace else []) + list(operation))

    def run(self, *operation, address=None, trace=False):
        args = self.args(*operation, trace=trace)
        if address is not None:
            args[args.index("--address") + 1] = str(address)
        done = subprocess.run(args, capture_output=True, text=True, timeout=30)
        return done.returncode, done.stdout.splitlines(), done.stderr.splitlines()

    def answered(self, *operation, reply_length, trace=False):
        """A run of a request the slave answers; reply_length is its RTU reply's size."""
        for _ in range(TRIES):
            code, out, err = self.run(*operation, trace=trace)
            if TIMEOUT_TEXT not in err:
                break
            self.line.take_late_reply(self.framing, reply_length)
        return code, out, err


def expect(what, actual, wanted):
    if actual != wanted:
        raise Failure("%s: got %r, wanted %r" % (what, actual, wanted))


def read_reply_length(count):
    return 5 + 2 * count


WRITE_REPLY_LENGTH = 8
EXCEPTION_REPLY_LENGTH = 5


def first_answer(cli):
    return cli.answered("read", "0x4700", "1", reply_length=read_reply_length(1))[1]


def case_served(cli_path, framing):
    with tempfile.TemporaryDirectory() as folder:
        line = Line(folder)
        slave = None
        try:
            slave = Slave(line, framing)
            cli = Cli(cli_path, line, framing)
            expect("first read", first_answer(cli), ["0x4700 = 250 (0x00FA)"])

            expect("read of two words",
                   cli.answered("read", "0x4700", "2", reply_length=read_reply_length(2)),
                   (0, ["0x4700 = 250 (0x00FA)", "0x4701 = -1 (0xFFFF)"], []))
            # Written again after a time-out, the same value: the register holds it either way.
            expect("write", cli.answered("write", "0x4702", "-300", reply_length=WRITE_REPLY_LENGTH),
                   (0, ["0x4702 = -300 (0xFED4)"], []))
            expect("read back", cli.answered("read", "18178", "1", reply_length=read_reply_length(1)),
                   (0, ["0x4702 = -300 (0xFED4)"], []))
            expect("unmapped register",
                   cli.answered("read", "0x1000", "2", reply_length=EXCEPTION_REPLY_LENGTH),
                   (1, [], [" Read error : illegal address  !!!"]))
            # Nobody answers at address 2.
            expect("silent address", cli.run("read", "0x4700", "1", address=2),
                   (1, [], [TIMEOUT_TEXT]))
            code, out, err = cli.answered("read", "0x4707", "1", reply_length=read_reply_length(1),
                                          trace=True)
            expect("traced read", (code, out), (0, ["0x4707 = 8 (0x0008)"]))
            if not any(l.startswith("TX ") for l in err) or not any(l.startswith("RX ") for l in err):
                raise Failure("trace lacks the bytes: %r" % err)
            # A pseudo-terminal has no low-latency mode; asking for it is no error.
            if "low latency: off (the driver has no such mode)" not in err:
                raise Failure("trace lacks the low-latency line: %r" % err)
        finally:
            if slave:
                slave.close()
            line.close()


def case_vanish(cli_path):
    """The far end goes away while a request waits: a time-out, not a hang."""
    with tempfile.TemporaryDirectory() as folder:
        line = Line(folder)
        try:
            import termios
            import tty
            peer = os.open(line.a, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
            tty.setraw(peer)
            termios.tcflush(peer, termios.TCIOFLUSH)
            cli = Cli(cli_path, line, "ascii")
            probe = subprocess.Popen(cli.args("read", "0x4700", "1"), stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
            seen = bytearray()

            def request_seen():
                try:
                    seen.extend(os.read(peer, 64))
                except BlockingIOError:
                    pass
                return seen.endswith(b"\r\n")

            wait_until("the request on the line", request_seen, 10)
            expect("request", bytes(seen), b":010347000001B4\r\n")
            line.close()  # socat ends: both pseudo-terminals go away
            os.close(peer)
            try:
                out, err = probe.communicate(timeout=20)
            except subprocess.TimeoutExpired:
                probe.kill()
                raise Failure("velkor-cli hung after the line vanished")
            err = err.splitlines()
            expect("exit code", probe.returncode, 1)
            expect("last message", err[-1:], [TIMEOUT_TEXT])
            if not any("port lost" in l for l in err):
                raise Failure("the lost port was not reported: %r" % err)
        finally:
            line.close()


def measure(cli_path, count):
    for framing in ("ascii", "rtu"):
        with tempfile.TemporaryDirectory() as folder:
            line = Line(folder)
            slave = None
            try:
                slave = Slave(line, framing)
                cli = Cli(cli_path, line, framing)
                first_answer(cli)
                link_ms, process_ms = [], []
                for _ in range(count):
                    start = time.monotonic()
                    code, _, err = cli.run("read", "0x4700", "2", trace=True)
                    process_ms.append((time.monotonic() - start) * 1000)
                    if code != 0:
                        raise Failure("probe failed while measuring: %r" % err)
                    # The last chunk received completes the reply.
                    last = [l for l in err if l.startswith("RX +")][-1]
                    link_ms.append(float(last.split("+", 1)[1].split()[0]))
                print("%-5s request sent to reply complete: median %.2f ms, max %.2f ms; "
                      "whole velkor-cli run: median %.1f ms, max %.1f ms (%d runs)"
                      % (framing, statistics.median(link_ms), max(link_ms),
                         statistics.median(process_ms), max(process_ms), count))
            finally:
                if slave:
                    slave.close()
                line.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    sub = parser.add_subparsers(dest="command", required=True)
    test = sub.add_parser("test")
    test.add_argument("case", choices=["ascii", "rtu", "vanish"])
    bench = sub.add_parser("measure")
    bench.add_argument("--count", type=int, default=50)
    args = parser.parse_args()
    try:
        if args.command == "measure":
            measure(args.cli, args.count)
        elif args.case == "vanish":
            case_vanish(args.cli)
        else:
            case_served(args.cli, args.case)
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())

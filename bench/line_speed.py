#!/usr/bin/python3
"""Line speed side by side: velkor-cli monitor and a tight libmodbus loop on one line.

velkor-sim serves one model code 6 controller on a pseudo-terminal. On a line without pacing,
each peer polls it as fast as it answers, one after the other, in pairs (the order alternates);
each run prints transactions per second and CPU per transaction (user + system time of the whole
process), and the medians and their ratio follow. On paced lines (velkor-sim --pace spaces every
byte at the line's character time) each peer's wire utilisation follows: the share of elapsed
time the request and reply characters occupy on the line.

    bench/line_speed.py [--build build] [--seconds 5] [--runs 3]

libmodbus speaks RTU only: on an ASCII line velkor-cli runs alone. Exit status 1 when a run gave
no figures.
"""

import argparse
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

FAST_LINE = "19200,8,N,1,RTU"
PACED_LINES = ["9600,8,N,1,RTU", "19200,8,N,1,RTU", "9600,7,E,1,ASCII", "19200,7,E,1,ASCII"]
ADDRESS = 1
TOTALS = re.compile(r"transactions (\d+), errors (\d+), ([\d.]+) transactions per second")
LOOP_TOTALS = re.compile(r"transactions (\d+), errors (\d+), seconds ([\d.]+)")
# "   12345 ms  slot 0  kind 3    fn   3  0x4700  count 4  ok"
# The reads velkor-cli monitor repeats for one model code 6 controller with no selection, in its
# order (its transaction lines show them): given to the libmodbus loop, the controller does the
# same work for both masters, whose replies are then of the same lengths.
MONITOR_CYCLE = "0x4717:4,0x4700:4,0x4728:8,0x4700:4,0x4723:7,0x11B0:7,0x1182:8,0x118B:1"

TRANSACTION = re.compile(r"^\s*(\d+) ms\s+slot \d\s+.*?fn\s+(\d+)\s+0x[0-9A-F]{4}\s+"
                         r"(count|value) (-?\d+)\s+(.*)$")


class Failure(Exception):
    pass


class Line:
    def __init__(self, text):
        baud, data, parity, stop, framing = text.split(",")
        self.text = text
        self.baud, self.data, self.stop = int(baud), int(data), int(stop)
        self.parity = parity
        self.rtu = framing.upper() == "RTU"

    def cli_flags(self):
        return ["--baud", str(self.baud), "--data", str(self.data), "--parity", self.parity,
                "--stop", str(self.stop), "--framing", "rtu" if self.rtu else "ascii"]

    def character_ms(self):
        bits = 1 + self.data + (0 if self.parity == "N" else 1) + self.stop
        return 1000.0 * bits / self.baud

    def request_bytes(self):
        return 8 if self.rtu else 17

    def reply_bytes(self, function, operand):
        if function == 3:
            return 5 + 2 * operand if self.rtu else 11 + 4 * operand
        return self.request_bytes()  # function 6 echoes the request

    def wire_ms(self, characters):
        return characters * self.character_ms()

    def paced_ms(self, request, reply):
        """What velkor-sim --pace makes of the characters: it counts in whole microseconds, so
        the request's end and the reply's last character each fall on the next microsecond."""
        return (math.ceil(1000 * self.wire_ms(request)) + math.ceil(1000 * self.wire_ms(reply))) / 1000


def run_measured(command, timeout):
    """Runs command; returns its standard output and the CPU seconds it used."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        out, err = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        raise Failure("%s did not end" % os.path.basename(command[0]))
    # communicate() reaped the child; its resource use is in the children's totals.
    return out, err, process.returncode


def cpu_of(run):
    before = os.times()
    result = run()
    after = os.times()
    cpu = (after.children_user - before.children_user) + \
        (after.children_system - before.children_system)
    return result, cpu


class Sim:
    def __init__(self, sim, line, paced, folder):
        self.link = os.path.join(folder, "line-" + line.text.replace(",", "-"))
        command = [sim, "--link", self.link, "--settings", line.text, "--device",
                   "%d:model=6" % ADDRESS]
        if paced:
            command.append("--pace")
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
        ready = self.process.stdout.readline()
        if not ready.startswith("ready"):
            self.stop()
            raise Failure("velkor-sim did not start: %r" % ready)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def velkor_run(args, sim, line, quiet):
    command = [args.cli, "monitor", "--port", sim.link, *line.cli_flags(), "--address",
               str(ADDRESS), "--seconds", str(args.seconds)]
    if quiet:
        command.append("--quiet")
    (out, err, code), cpu = cpu_of(lambda: run_measured(command, args.seconds + 60))
    totals = TOTALS.search(out)
    if code != 0 or not totals:
        raise Failure("velkor-cli gave no figures (exit %d): %s" % (code, err.strip()))
    return {"transactions": int(totals.group(1)), "errors": int(totals.group(2)),
            "rate": float(totals.group(3)), "cpu": cpu, "out": out}


def libmodbus_run(args, sim, line, cycle=None):
    command = [args.libmodbus, sim.link, str(line.baud), line.parity, str(line.data),
               str(line.stop), str(ADDRESS), str(args.seconds)]
    if cycle:
        command.append(cycle)
    (out, err, code), cpu = cpu_of(lambda: run_measured(command, args.seconds + 60))
    totals = LOOP_TOTALS.search(out)
    if code != 0 or not totals:
        raise Failure("libmodbus_loop gave no figures (exit %d): %s" % (code, err.strip()))
    done, seconds = int(totals.group(1)), float(totals.group(3))
    return {"transactions": done, "errors": int(totals.group(2)), "rate": done / seconds,
            "cpu": cpu, "seconds": seconds}


def per_transaction_us(run):
    return 1e6 * run["cpu"] / max(run["transactions"], 1)


def velkor_wire_share(line, out):
    """Wire time of the transactions between the first poll after the identification and the
    last one printed, over the time between their requests (the monitor's own clock)."""
    rows = []
    for text in out.splitlines():
        match = TRANSACTION.match(text)
        if match:
            rows.append((int(match.group(1)), int(match.group(2)), int(match.group(4)),
                         match.group(5).strip() == "ok"))
    # The identification (function 103) ends by its time-out in RTU: start after it.
    start = max((i + 1 for i, row in enumerate(rows) if row[1] == 103), default=0)
    rows = rows[start:]
    if len(rows) < 2:
        raise Failure("velkor-cli printed too few transactions on the paced line")
    wire_ms = paced_ms = 0.0
    for at_ms, function, operand, ok in rows[:-1]:
        reply = line.reply_bytes(function, operand) if ok else 0
        wire_ms += line.wire_ms(line.request_bytes() + reply)
        paced_ms += line.paced_ms(line.request_bytes(), reply)
    return wire_ms / (rows[-1][0] - rows[0][0]), wire_ms / paced_ms


def libmodbus_wire_share(line, run):
    request, reply = line.request_bytes(), line.reply_bytes(3, 4)
    wire_ms = run["transactions"] * line.wire_ms(request + reply)
    paced_ms = run["transactions"] * line.paced_ms(request, reply)
    return wire_ms / 1000.0 / run["seconds"], wire_ms / paced_ms


def conditions():
    load = os.getloadavg()
    return "load average %.2f %.2f %.2f, %d CPUs" % (load[0], load[1], load[2], os.cpu_count())


def fast_line(args, folder):
    line = Line(FAST_LINE)
    print("Line %s without pacing, one model code 6 controller at address %d; %d paired run(s) "
          "of %d s; %s" % (line.text, ADDRESS, args.runs, args.seconds, conditions()))
    sim = Sim(args.sim, line, False, folder)
    peers = [("velkor-cli", lambda: velkor_run(args, sim, line, quiet=True)),
             ("libmodbus", lambda: libmodbus_run(args, sim, line)),
             ("libmodbus*", lambda: libmodbus_run(args, sim, line, MONITOR_CYCLE))]
    runs = {name: [] for name, _ in peers}
    try:
        for index in range(args.runs):
            # Rotate who goes first, so that a slow spell of the machine hits all alike.
            shift = index % len(peers)
            for name, run in peers[shift:] + peers[:shift]:
                runs[name].append(run())
            for name, _ in peers:
                run = runs[name][-1]
                print("  run %d  %-11s  %7.0f tx/s  %6.2f us/tx  errors %d"
                      % (index + 1, name, run["rate"], per_transaction_us(run), run["errors"]))
    finally:
        sim.stop()
    rate = {name: statistics.median(r["rate"] for r in runs[name]) for name in runs}
    cpu = {name: statistics.median(per_transaction_us(r) for r in runs[name]) for name in runs}
    print("Median (libmodbus*: the same reads as the monitor's poll cycle, %s)" % MONITOR_CYCLE)
    for name, _ in peers:
        print("  %-11s  %7.0f tx/s  %6.2f us/tx" % (name, rate[name], cpu[name]))
    for other in ("libmodbus", "libmodbus*"):
        print("  velkor-cli / %-10s: %.2f x the transactions per second, %.2f x the CPU per "
              "transaction" % (other, rate["velkor-cli"] / rate[other],
                               cpu["velkor-cli"] / cpu[other]))


def paced_lines(args, folder):
    print("Paced lines (velkor-sim --pace): wire utilisation, median of %d run(s) of %d s; in\n"
          "brackets the most the simulator's microsecond pacing allows for the same\n"
          "transactions" % (args.runs, args.seconds))
    for text in args.paced:
        line = Line(text)
        sim = Sim(args.sim, line, True, folder)
        try:
            velkor = [velkor_wire_share(line, velkor_run(args, sim, line, quiet=False)["out"])
                      for _ in range(args.runs)]
            loop = [libmodbus_wire_share(line, libmodbus_run(args, sim, line))
                    for _ in range(args.runs)] if line.rtu else []
        finally:
            sim.stop()
        def share(runs):
            return "%5.1f %% (%5.1f %%)" % (100 * statistics.median(r[0] for r in runs),
                                            100 * statistics.median(r[1] for r in runs))
        report = "  %-18s velkor-cli %s" % (line.text, share(velkor))
        report += ("   libmodbus %s" % share(loop)) if loop else "   libmodbus -  (RTU only)"
        print(report)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build", help="build folder (default: build)")
    parser.add_argument("--cli", help="velkor-cli (default: BUILD/src/cli/velkor-cli)")
    parser.add_argument("--sim", help="velkor-sim (default: BUILD/sim/velkor-sim)")
    parser.add_argument("--libmodbus", help="libmodbus_loop (default: BUILD/bench/libmodbus_loop)")
    parser.add_argument("--seconds", type=int, default=5, help="length of each run")
    parser.add_argument("--runs", type=int, default=3, help="runs of each peer per line")
    parser.add_argument("--paced", nargs="*", default=PACED_LINES,
                        help="paced lines BAUD,DATA,PARITY,STOP,RTU|ASCII (none: skip)")
    args = parser.parse_args()
    args.cli = args.cli or os.path.join(args.build, "src/cli/velkor-cli")
    args.sim = args.sim or os.path.join(args.build, "sim/velkor-sim")
    args.libmodbus = args.libmodbus or os.path.join(args.build, "bench/libmodbus_loop")
    if args.seconds < 1 or args.runs < 1:
        parser.error("--seconds and --runs take 1 or more")
    for program in (args.cli, args.sim, args.libmodbus):
        if not os.access(program, os.X_OK):
            parser.error("%s is not built" % program)

    folder = tempfile.mkdtemp(prefix="velkor-line-speed-")
    try:
        fast_line(args, folder)
        if args.paced:
            paced_lines(args, folder)
    except Failure as failure:
        print("line_speed: %s" % failure, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""A command-line run followed line by line: it is interrupted as Ctrl-C would once what the
test waits for has been printed, and bounded in time in any case."""
import queue
import signal
import subprocess
import threading
import time


def interrupt(proc):
    proc.send_signal(signal.SIGINT)


def run_until(command, done, timeout_s, then=interrupt, cwd=None):
    """Runs command until done(lines so far) holds, then calls then(proc), which by default
    interrupts it; returns (exit code, every line, standard error, whether done was reached).
    A run that never gets there is killed 10 s after timeout_s."""
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            cwd=cwd)
    said = queue.Queue()

    def read():
        for line in proc.stdout:
            said.put(line.rstrip("\n"))
        said.put(None)

    threading.Thread(target=read, daemon=True).start()
    lines, reached = [], False
    deadline = time.monotonic() + timeout_s + 10
    while True:
        try:
            line = said.get(timeout=max(0.0, deadline - time.monotonic()))
        except queue.Empty:
            proc.kill()
            break
        if line is None:
            break
        lines.append(line)
        if not reached and done(lines):
            reached = True
            then(proc)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    err = proc.stderr.read()
    proc.stdout.close()
    proc.stderr.close()
    return proc.returncode, lines, err, reached

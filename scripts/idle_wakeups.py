#!/usr/bin/env python3
"""Idle cost of the input-method process: wake-ups per second and CPU time.

Starts qvsrfz from a build tree under a private Xvfb with a fresh HOME,
activates it and types a few keys through the key-service socket, waits
until typing has been quiet for a while (15 s by default), then reads every
thread's context switches (/proc/<pid>/task/*/status, voluntary plus
nonvoluntary) and the process's CPU time (/proc/<pid>/stat) over a window
(10 s by default). Each context switch of a sleeping thread is one wake-up.

    python3 scripts/idle_wakeups.py [--build-dir build] [--quiet 15] [--window 10]
"""
import argparse
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

SRFXX_SIZE = 2048
REQUEST_MAGIC = 3599
CMD_PING, CMD_WINDOW, CMD_KEY, CMD_STOP = 1, 2, 3, 6


def request(path, command, text=b"", key=None):
    record = bytearray(SRFXX_SIZE)
    struct.pack_into("<III", record, 0, REQUEST_MAGIC, 0, command)
    if key is not None:
        struct.pack_into("<I", record, 32, key)
    else:
        record[32:32 + len(text)] = text
    struct.pack_into("<iiIi", record, 1032, 100, 128, 2, 100)
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.settimeout(2)
        s.connect(path)
        s.sendall(record)
        reply = b""
        while len(reply) < SRFXX_SIZE:
            chunk = s.recv(SRFXX_SIZE - len(reply))
            if not chunk:
                break
            reply += chunk
    return reply


def reply_text(reply):
    return reply[32:reply.index(b"\0", 32)] if len(reply) == SRFXX_SIZE else b""


def threads(pid):
    """{tid: (name, context switches)} of every thread of the process."""
    found = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
        except OSError:
            continue
        switches = int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])
        found[tid] = (fields["Name"].strip(), switches)
    return found


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--quiet", type=float, default=15.0, help="seconds after the last key")
    parser.add_argument("--window", type=float, default=10.0, help="seconds measured")
    args = parser.parse_args()
    build = os.path.realpath(args.build_dir)
    exe = os.path.join(build, "ime", "qvsrfz")

    root = tempfile.mkdtemp(prefix="idle-wakeups-")
    home = os.path.join(root, "home")
    runtime = os.path.join(root, "run")
    os.makedirs(home)
    os.makedirs(runtime, mode=0o700)
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            pass_fds=[write_fd], stderr=subprocess.DEVNULL)
    os.close(write_fd)
    display = ":" + os.read(read_fd, 16).decode().strip()
    os.close(read_fd)
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=runtime,
               DIVOVAZEDU_INSTALL_DIR=os.path.join(build, "install-dir"))
    ime = subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(home, ".vozerev", "RURUR_SERVICE_XZWB")
    try:
        deadline = time.monotonic() + 20
        while True:
            try:
                if reply_text(request(path, CMD_PING)) == b"R":
                    break
            except OSError:
                pass
            if time.monotonic() > deadline:
                sys.exit("the input-method process did not get ready")
            time.sleep(0.05)
        request(path, CMD_WINDOW, b"3")  # focus in
        for key in b"nihao ":
            request(path, CMD_KEY, key=key)
            time.sleep(0.1)
        request(path, CMD_WINDOW, b"2")  # focus out: windows hidden
        time.sleep(args.quiet)

        before, cpu_before, start = threads(ime.pid), cpu_ticks(ime.pid), time.monotonic()
        time.sleep(args.window)
        after, cpu_after, elapsed = threads(ime.pid), cpu_ticks(ime.pid), time.monotonic() - start

        total = 0
        print(f"idle {args.quiet:.0f} s after the last key, measured over {elapsed:.1f} s:")
        for tid, (name, switches) in sorted(after.items(), key=lambda t: int(t[0])):
            woken = switches - before.get(tid, (name, 0))[1]
            total += woken
            print(f"  thread {tid:>7} {name:<16} {woken / elapsed:8.1f} wake-ups/s")
        cpu_seconds = (cpu_after - cpu_before) / os.sysconf("SC_CLK_TCK")
        print(f"  all threads              {total / elapsed:8.1f} wake-ups/s")
        print(f"  CPU time {cpu_seconds * 1000:.0f} ms = {100 * cpu_seconds / elapsed:.3f}% of a core")
    finally:
        try:
            request(path, CMD_STOP, b"6")
        except OSError:
            pass
        try:
            ime.wait(timeout=5)
        except subprocess.TimeoutExpired:
            print("the process did not end on the stop command; sent SIGTERM", file=sys.stderr)
            ime.send_signal(signal.SIGTERM)
            ime.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()

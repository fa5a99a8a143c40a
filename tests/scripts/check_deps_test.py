#!/usr/bin/env python3
"""scripts/check_deps.py names the package when scripts/deps.sh lacks one.

Runs the real check against this build's own records, with packages left
out of deps.sh's list (as if someone had forgotten them), and expects it to
fail and to name each of them with a use of the right kind: a header the
compiler read, a shared library a program loads, a program a test runs, a
Python module a test imports, a data file a generator reads.

Usage: check_deps_test.py --source-dir DIR --build-dir DIR
"""

import argparse
import os
import re
import subprocess
import sys

# Package left out, the kind of use the check must report, what the used
# path looks like.
CASES = [
    ("libboost-dev", "header", r"^/usr/include/boost/"),
    ("libssl-dev", "header", r"^/usr/include/.*openssl/"),
    ("waylandpp-dev", "shared library", r"/libwayland-client\+\+\.so"),
    ("python3-dbus", "python module", r"/dbus/"),
    ("xvfb", "program", r"/Xvfb$"),
    ("rime-essay", "data file", r"/essay\.txt$"),
    ("fcitx5", "program", r"^/usr/bin/fcitx5$"),
]


def blocks(output):
    """Title line of each missing package -> its "kind path (used by ...)" lines."""
    out, title = {}, None
    for line in output.splitlines():
        if line.startswith("deps: missing from scripts/deps.sh: "):
            title = line[len("deps: missing from scripts/deps.sh: "):]
            out[title] = []
        elif line.startswith("  ") and title is not None:
            out[title].append(line.strip())
        else:
            title = None
    return out


def names(title, package):
    """The title names the package itself or as the one that brought it here."""
    return re.search(r"(^|[ ,(])%s($|[ ,)])" % re.escape(package), title) is not None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()
    check = os.path.join(args.source_dir, "scripts", "check_deps.py")
    command = [sys.executable, check, "--source-dir", args.source_dir, "--build-dir", args.build_dir]
    for package, _, _ in CASES:
        command += ["--drop", package]
    result = subprocess.run(command, capture_output=True, text=True)
    print(result.stdout, end="")
    print(result.stderr, end="", file=sys.stderr)

    failures = []  # (package or "", what went wrong)
    if result.returncode != 1:
        failures.append(("", "the check ended with %d, not 1 (a failure)" % result.returncode))
    found = blocks(result.stdout)
    last = result.stdout.strip().splitlines()[-1] if result.stdout.strip() else ""
    for package, kind, path in CASES:
        uses = [u for title, lines in found.items() if names(title, package) for u in lines]
        if not uses:
            failures.append((package, "left out, but the check does not name it"))
        elif not any(u.startswith(kind + " ") and re.search(path, u[len(kind) + 1:].split(" (used by ")[0])
                     for u in uses):
            failures.append((package, "named, but without a %s matching %s: %s" % (kind, path, uses)))
        if not names(last.split(": ", 2)[-1], package):
            failures.append((package, "not named by the closing line: " + last))

    for package, failure in failures:
        print("FAIL: %s %s" % (package, failure))
    failed = {package for package, _ in failures}
    print("%d passed, %d failed" % (len([c for c in CASES if c[0] not in failed]),
                                    len([c for c in CASES if c[0] in failed]) + ("" in failed)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""scripts/check_deps.py names the package when scripts/deps.sh lacks one.

Runs the real check against this build's own records, with packages left
out of deps.sh's list (as if someone had forgotten them), and expects it to
fail and to name each of them with a use of the right kind: a header the
compiler read, a shared library a program loads, a program a test runs or
the product starts (also one named inside a command line, "lsb_release
-a" or the TLS tests' "openssl req -x509 ...", and one this machine may
lack, placed by the check's own table), a Python module a test imports, a
data file a generator reads.

Then runs the check's source readers over a small tree of its own, for what
the real tree shows only among other uses: a program inside a command line,
a typelib imported by a Python script held in a string, a program this
machine lacks (placed by the table, or named as unplaced), and the programs
that tests start from a command line or an argument vector built before
the call (std::system(command.c_str()), subprocess.run(command), the
names a loop hands to shutil.which), with openssl hidden from the check's
view as on a machine without it.

Usage: check_deps_test.py --source-dir DIR --build-dir DIR
"""

import argparse
import importlib
import os
import re
import subprocess
import sys
import tempfile

# Package left out, the kind of use the check must report, what the used
# path (or, for a program this machine lacks, its name) looks like.
CASES = [
    ("libboost-dev", "header", r"^/usr/include/boost/"),
    ("libssl-dev", "header", r"^/usr/include/.*openssl/"),
    ("waylandpp-dev", "shared library", r"/libwayland-client\+\+\.so"),
    ("python3-dbus", "python module", r"/dbus/"),
    ("xvfb", "program", r"/Xvfb$"),
    ("rime-essay", "data file", r"/essay\.txt$"),
    ("fcitx5", "program", r"^/usr/bin/fcitx5$"),
    # Started by the product: web pages and links, and "lsb_release -a".
    ("xdg-utils", "program", r"(^|/)xdg-open\b"),
    ("lsb-release", "program", r"(^|/)lsb_release\b"),
    # Started by the TLS tests: "openssl req -x509 ..." through std::system.
    ("openssl", "program", r"(^|/)openssl\b"),
]
# Left out with them, not looked for: ca-certificates depends on openssl
# and would bring it back.
ALSO_LEFT_OUT = ["ca-certificates"]
# The user the check must give for a package's use: openssl is the TLS
# tests' program (deps.sh's own list of names is no use of it).
USED_BY = {"openssl": r"^tests/"}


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


def dropped_packages(args):
    """The real check with the packages of CASES left out: (package or "", failure) pairs."""
    check = os.path.join(args.source_dir, "scripts", "check_deps.py")
    command = [sys.executable, check, "--source-dir", args.source_dir, "--build-dir", args.build_dir]
    for package in [c[0] for c in CASES] + ALSO_LEFT_OUT:
        command += ["--drop", package]
    result = subprocess.run(command, capture_output=True, text=True)
    print(result.stdout, end="")
    print(result.stderr, end="", file=sys.stderr)

    failures = []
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
        elif package in USED_BY and not any(re.search(USED_BY[package], u.split(" (used by ")[-1]) for u in uses):
            failures.append((package, "named, but not as used by %s: %s" % (USED_BY[package], uses)))
        if not names(last.split(": ", 2)[-1], package):
            failures.append((package, "not named by the closing line: " + last))
    return failures


# A small source tree: what each file holds.
FIXTURE = {
    # A command line handed to the command runner, and argument vectors
    # handed to the spawn functions: one of a program that the table
    # places, one of a program nobody placed.
    "common/detect.cpp": '''
        void detect() {
          getrunxx("lsb_release -a", path);
          spawn_async({"divovazedu-absent-tool", "--help"});
          lmsystem({"divovazedu-unplaced-tool", url});
          log_error("divovazedu-sentence-word is a word of a sentence, never run");
        }
    ''',
    # A TLS test's certificate, made by a command line built before the
    # call; the programs of a vector built before the spawn, and of exec.
    "tests/tls_test.cpp": '''
        void make_certificate(const std::string& name, const std::string& cert) {
          const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + name +
                                      " -out '" + cert + "' >/dev/null 2>&1";
          ASSERT_EQ(std::system(command.c_str()), 0);
          ASSERT_EQ(std::system(("divovazedu-unplaced-cert req -x509 -out '" + cert + "'").c_str()), 0);
          const std::string server = "divovazedu-unplaced-server";
          spawn_async({server, "30"});
          ::execlp("divovazedu-unplaced-exec", "divovazedu-unplaced-exec", nullptr);
        }
    ''',
    # A session that looks for its programs in a loop and starts one from
    # a vector built before the call.
    "tests/session_test.py": '''
import shutil
import subprocess
for needed in ("divovazedu-unplaced-loop", "dbus-daemon"):
    shutil.which(needed)
command = ["divovazedu-unplaced-argv", "-root"]
subprocess.run(command, check=True)
''',
    # A test whose only Gtk import is in the script it runs with "-c".
    "tests/gtk_script_test.py": '''
import subprocess
import sys
SCRIPT = """
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
"""
subprocess.run([sys.executable, "-c", SCRIPT], check=True)
''',
}


def load_check(source_dir):
    sys.path.insert(0, os.path.join(source_dir, "scripts"))
    return importlib.import_module("check_deps")


def source_readers(args):
    """The check's source readers over FIXTURE: (case, failure) pairs."""
    check = load_check(args.source_dir)
    # A program no machine has, placed by the table as on a clean machine.
    table = getattr(check, "PROGRAM_PACKAGES", {})
    table["divovazedu-absent-tool"] = "divovazedu-absent-package"
    # openssl hidden from the check's view, as on a machine without it.
    real_which = check.which
    check.which = lambda name: None if name == "openssl" else real_which(name)
    failures = []
    with tempfile.TemporaryDirectory() as tree:
        for name, text in FIXTURE.items():
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            with open(os.path.join(tree, name), "w") as f:
                f.write(text)
        uses = check.Uses([tree])
        check.read_named_programs(uses, tree)
        check.read_python_modules(uses, tree)
    programs = uses.by_kind.get("program", {})
    absent = getattr(uses, "absent_programs", {})
    typelibs = uses.by_kind.get("typelib", {})

    # lsb_release is placed by dpkg where it is installed, else by the table.
    seen = [user for path, user in programs.items() if path.endswith("/lsb_release")]
    seen += [user for name, (package, user) in absent.items() if name == "lsb_release" and package == "lsb-release"]
    if seen != ["common/detect.cpp"]:
        failures.append(("command line", "\"lsb_release -a\" is not seen as lsb_release: %s" % seen))
    if absent.get("divovazedu-absent-tool") != ("divovazedu-absent-package", "common/detect.cpp"):
        failures.append(("program this machine lacks", "not placed by the table: %s" % absent))
    unplaced = [p for p in uses.problems if "divovazedu-unplaced-tool" in p]
    if not unplaced or "common/detect.cpp" not in unplaced[0]:
        failures.append(("program nobody placed", "not named as a problem: %s" % uses.problems))
    if any("divovazedu-sentence-word" in p for p in uses.problems):
        failures.append(("a sentence's first word", "taken for a program: %s" % uses.problems))
    gtk = [user for path, user in typelibs.items() if path.endswith("/Gtk-3.0.typelib")]
    if gtk != ["tests/gtk_script_test.py"]:
        failures.append(("Python in a string", "the Gtk-3.0 typelib it imports is not seen: %s" % typelibs))
    if absent.get("openssl") != ("openssl", "tests/tls_test.cpp"):
        failures.append(("openssl req", "the TLS test's openssl, absent here, is not placed in openssl: %s" % absent))
    for program, user in (("divovazedu-unplaced-cert", "tests/tls_test.cpp"),
                          ("divovazedu-unplaced-server", "tests/tls_test.cpp"),
                          ("divovazedu-unplaced-exec", "tests/tls_test.cpp"),
                          ("divovazedu-unplaced-loop", "tests/session_test.py"),
                          ("divovazedu-unplaced-argv", "tests/session_test.py")):
        named = [p for p in uses.problems if "the program %s," % program in p]
        if not named or not named[0].startswith(user + " "):
            failures.append((program, "started by a test, but not named as a problem: %s" % uses.problems))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()

    failures = dropped_packages(args)
    cases = [c[0] for c in CASES]
    fixture_failures = source_readers(args)
    failures += fixture_failures
    cases += ["command line", "program this machine lacks", "program nobody placed",
              "a sentence's first word", "Python in a string", "openssl req", "divovazedu-unplaced-cert",
              "divovazedu-unplaced-server", "divovazedu-unplaced-exec", "divovazedu-unplaced-loop",
              "divovazedu-unplaced-argv"]

    for case, failure in failures:
        print("FAIL: %s %s" % (case, failure))
    failed = {case for case, _ in failures}
    print("%d passed, %d failed" % (len([c for c in cases if c not in failed]),
                                    len([c for c in cases if c in failed]) + ("" in failed)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that scripts/deps.sh installs everything the build and the tests use.

A clean Debian 12 machine has only its base system and what scripts/deps.sh
installs, while a developer's machine (and CI's, which runs on one) usually
has more; a package missing from deps.sh then passes unseen until a newcomer
builds. So this check takes what the build and the tests really used and
fails, naming the package, for anything that no package of deps.sh (nor one
they depend on, nor the base system) provides:
  - every header the compiler read from outside the tree (the build's own
    dependency records: `ninja -t deps`, or the compiler's .d files under
    Unix Makefiles), and the outside data files the generators read;
  - every shared library that the built programs, add-ons and tests load
    (ldd), and that of fcitx4 unpacked into the build tree, which the tests
    run;
  - every outside program that the build runs (`ninja -t commands`), that
    ctest starts, or that the scripts, the tests and the programs they
    start name (alone, or as the first word of a command line such as
    "lsb_release -a"), and every Python module (and GObject typelib) that
    the scripts and the tests import, also inside a Python script held in
    a string (what a test runs with "python3 -c").
A program that this machine lacks is placed in its package by
PROGRAM_PACKAGES below, so the check names it on a clean machine too; one
named where a program is started that is neither installed here nor in that
table fails the check rather than passing unseen.
Files under the source and build trees are the project's own; fcitx4's
packages, which deps.sh unpacks into build/third_party/fcitx4, count as
provided there.

Usage: check_deps.py --source-dir DIR --build-dir DIR [--drop PACKAGE]...
(--drop leaves a package out of deps.sh's list, to see what would be missed).
"""

import argparse
import ast
import glob
import importlib.util
import os
import re
import shutil
import struct
import subprocess
import sys

# Programs are looked up as on a clean machine, not through the paths a
# developer's shell adds (language version managers and the like).
SYSTEM_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"

# Single words in the sources that are also the names of programs installed
# on some machines, but are data there, never run: Pinyin syllables and
# letter codes ("man", "vi", "hd", "bq", "yq"), a colour ("red"), a field of
# an X event ("time"), the failed call an error message names ("write").
NOT_PROGRAMS = {"bq", "hd", "man", "red", "time", "vi", "write", "yq"}

# The Debian 12 package of each program that the product or the tests start
# and that a machine may lack. A program installed here is placed by dpkg,
# which knows its owner; this table places one that is not, as on a clean
# machine before scripts/deps.sh ran or on one where deps.sh forgot it.
# A table rather than apt-file: apt-file needs Debian's whole file index
# downloaded first (tens of megabytes, and the network, at every check),
# while the programs started here are few and change seldom; one missing
# from the table fails the check by name (see `started_program`), so the
# table cannot fall behind in silence.
PROGRAM_PACKAGES = {
    "xdg-open": "xdg-utils",        # web pages and links (the product's fallback)
    "lsb_release": "lsb-release",   # the build choice and the system detection
    "xrandr": "x11-xserver-utils",  # the screen geometry
    "gsettings": "libglib2.0-bin",  # the deepin dock
    "lscpu": "util-linux",
    "fc-list": "fontconfig",
    "fcitx5": "fcitx5",
    "unzip": "unzip",
    "curl": "curl",
    "Xvfb": "xvfb",
    "dbus-daemon": "dbus",
    "xwininfo": "x11-utils",
    "openssl": "openssl",
}

# Programs the product tries first and does without: where one is missing
# it starts the next ("python -m webbrowser", which Debian 12 lacks without
# python-is-python3, then "xdg-open", which PROGRAM_PACKAGES places).
OPTIONAL_PROGRAMS = {"python"}

# The project's own functions that start a program: an argument vector's
# first element, or a constant command line run by the shell.
ARGV_CALLS = ("spawn_async", "spawn_wait", "spawn_capture", "spawn_wait_input", "lmsystem")
COMMAND_CALLS = ("run_command", "command_output", "getrunxx", "output_of", "session_fact", "popen", "system")
# The C library's calls whose first argument is the program (execlp("Xvfb", ...)).
EXEC_CALLS = ("execlp", "execvp", "execl", "execv", "execle", "execve", "execvpe")
# Python calls whose first argument is an argument vector (or one program).
PYTHON_ARGV_CALLS = ("Popen", "run", "call", "check_call", "check_output", "execvp", "execv", "which")
# Shell words that are no program of their own; the word after them is.
SHELL_KEYWORDS = {"if", "then", "else", "elif", "fi", "for", "in", "do", "done", "while", "until", "case",
                  "esac", "function", "!", "{", "}", "exec", "command", "local", "export", "set", "return",
                  "exit", "shift", "cd", "read", "declare", "unset", "trap", "wait", "source", "."}


# dpkg's owner records, the installed packages and their relations.
class Packages:
    def __init__(self):
        out = run(["dpkg-query", "-W", "-f",
                   "${Package}\t${db:Status-Abbrev}\t${Essential}\t${Priority}\t"
                   "${Provides}\t${Pre-Depends}\t${Depends}\n"])
        self.installed = {}
        self.providers = {}
        for line in out.splitlines():
            name, status, essential, priority, provides, predepends, depends = line.split("\t")
            if not status.startswith("ii"):
                continue
            self.installed[name] = {
                "base": essential == "yes" or priority == "required",
                "depends": parse_relations(predepends) + parse_relations(depends),
            }
            for group in parse_relations(provides):
                self.providers.setdefault(group[0], set()).add(name)
        self._owners = {}

    def satisfying(self, name):
        """The installed packages that satisfy a dependency on `name`."""
        if name in self.installed:
            return {name}
        return self.providers.get(name, set())

    def closure(self, roots):
        """`roots` with what they depend on (Depends and Pre-Depends), recursively.
        Of a choice "a | b" the first alternative installed counts, as apt
        takes the first one on a clean machine."""
        seen = set()
        todo = list(roots)
        while todo:
            name = todo.pop()
            if name in seen or name not in self.installed:
                continue
            seen.add(name)
            for group in self.installed[name]["depends"]:
                for alternative in group:
                    found = self.satisfying(alternative)
                    if found:
                        todo.extend(found)
                        break
        return seen

    def base_system(self):
        return {name for name, p in self.installed.items() if p["base"]}

    def reverse_dependents(self, name):
        """Installed packages that depend on `name` directly."""
        out = set()
        for other, p in self.installed.items():
            for group in p["depends"]:
                if any(name in self.satisfying(alternative) for alternative in group):
                    out.add(other)
        return out

    def owners(self, paths):
        """Path -> set of packages that own it (empty when none does). Paths
        are looked up as given, with /usr added or taken away (merged /usr:
        dpkg may record /lib/x/libc.so.6 for what ldd calls /usr/lib/...) and
        through their symbolic links, in a few large dpkg-query calls."""
        variants = {}
        for path in paths:
            if path not in self._owners:
                variants[path] = path_variants(path)
        wanted = sorted({v for vs in variants.values() for v in vs} - set(self._owners))
        found = {}
        for start in range(0, len(wanted), 20000):
            batch = wanted[start:start + 20000]
            result = subprocess.run(["dpkg-query", "-S", "--"] + batch, capture_output=True, text=True)
            for line in result.stdout.splitlines():
                if line.startswith("diversion by "):
                    continue
                names, sep, owned = line.partition(": ")
                if not sep:
                    continue
                found.setdefault(owned, set()).update(n.strip().split(":")[0] for n in names.split(","))
        for path, vs in variants.items():
            self._owners[path] = set().union(*(found.get(v, set()) for v in vs))
        return {path: self._owners[path] for path in paths}


def parse_relations(text):
    """"a (>= 1) | b:any, c" -> [["a", "b"], ["c"]]."""
    groups = []
    for group in text.split(","):
        names = []
        for alternative in group.split("|"):
            alternative = alternative.strip()
            if alternative:
                names.append(re.split(r"[\s(\[]", alternative, maxsplit=1)[0].split(":")[0])
        if names:
            groups.append(names)
    return groups


def path_variants(path):
    out = []
    for p in (os.path.normpath(path), os.path.realpath(path)):
        out.append(p)
        if re.match(r"^/usr/(lib|lib32|lib64|libx32|bin|sbin)/", p):
            out.append(p[len("/usr"):])
        elif re.match(r"^/(lib|lib32|lib64|libx32|bin|sbin)/", p):
            out.append("/usr" + p)
    return list(dict.fromkeys(out))


def run(argv, cwd=None, env=None):
    return subprocess.run(argv, check=True, capture_output=True, text=True, cwd=cwd, env=env).stdout


_which = {}


def which(name):
    if name not in _which:
        _which[name] = shutil.which(name, path=SYSTEM_PATH)
    return _which[name]


class Uses:
    """What the build and the tests use from outside the tree: kind -> path -> one user."""

    def __init__(self, trees):
        self.trees = [os.path.realpath(t) + os.sep for t in trees]
        self.by_kind = {}
        self.own = set()  # paths found inside the trees
        self.problems = []  # things that cannot be had at all
        # Programs this machine lacks, placed by PROGRAM_PACKAGES:
        # name -> (package, one user).
        self.absent_programs = {}

    def inside(self, path):
        real = os.path.realpath(path) + os.sep
        return any(real.startswith(t) for t in self.trees) or any(
            (os.path.normpath(path) + os.sep).startswith(t) for t in self.trees)

    def add(self, kind, path, user):
        path = os.path.normpath(path)
        paths = self.by_kind.setdefault(kind, {})
        if path in paths or path in self.own:
            return
        if self.inside(path):
            self.own.add(path)
        else:
            paths[path] = user


# (a) Headers: the build's dependency records.
def read_headers(uses, build_dir, cache):
    generator = cache.get("CMAKE_GENERATOR", "")
    if "Ninja" in generator:
        ninja = cache.get("CMAKE_MAKE_PROGRAM") or "ninja"
        out = run([ninja, "-C", build_dir, "-t", "deps"])
        target = ""
        seen = set()
        for line in out.splitlines():
            if not line.strip():
                continue
            if not line.startswith(" "):
                target = line.split(":")[0]
                continue
            path = line.strip()
            if path not in seen:
                seen.add(path)
                uses.add("header", os.path.join(build_dir, path), target)
    else:
        # Unix Makefiles: the compiler's own depfiles beside the objects.
        for depfile in glob.glob(os.path.join(build_dir, "**", "CMakeFiles", "**", "*.d"), recursive=True):
            with open(depfile, errors="replace") as f:
                text = f.read().replace("\\\n", " ")
            for rule in text.splitlines():
                target, sep, deps = rule.partition(": ")
                if not sep:
                    continue
                for dep in deps.split():
                    uses.add("header", os.path.join(build_dir, dep), target)
    if not uses.by_kind.get("header"):
        uses.problems.append("the build's dependency records list no header: build first")


# (a) The outside data the generators read: the folders and files the
# configuration names, and the files the generators open inside them.
def read_data_inputs(uses, source_dir, cache):
    folders = {"rime_path": cache.get("DIVOVAZEDU_RIME_DIR"), "unihan_path": cache.get("DIVOVAZEDU_UNICODE_DIR")}
    for key, value in cache.items():
        if key.startswith("DIVOVAZEDU_") and value.startswith("/") and os.path.isfile(value):
            uses.add("data file", value, "CMake cache " + key)
    for path in source_files(source_dir, ("tools",), (".cpp", ".h")):
        text = read_text(path)
        for function, name in re.findall(r'\b(rime_path|unihan_path)\("([^"]+)"\)', text):
            if folders.get(function):
                uses.add("data file", os.path.join(folders[function], name), rel(source_dir, path))


# (b) Shared libraries: every ELF program and library of the build tree,
# with the libraries they need, resolved as the dynamic loader does (their
# run paths, then the loader's cache, then the default folders) and followed
# into the libraries found. Read from the files themselves: quicker than
# ldd, which starts the loader once per file.
PT_LOAD, PT_DYNAMIC = 1, 2
DT_NEEDED, DT_STRTAB, DT_RPATH, DT_RUNPATH = 1, 5, 15, 29


def elf_header(path):
    """(class, byte order, type) of an ELF file, or None for another file."""
    try:
        with open(path, "rb") as f:
            head = f.read(18)
    except OSError:
        return None
    if len(head) < 18 or head[:4] != b"\x7fELF":
        return None
    order = "<" if head[5] == 1 else ">"
    return head[4], order, struct.unpack(order + "H", head[16:18])[0]


def elf_dynamic(path):
    """The needed libraries and the run paths of an ELF file."""
    with open(path, "rb") as f:
        head = f.read(64)
        elf_class, order = head[4], "<" if head[5] == 1 else ">"
        if elf_class == 2:
            phoff, = struct.unpack(order + "Q", head[32:40])
            phentsize, phnum = struct.unpack(order + "HH", head[54:58])
            ph_format, dyn_format = order + "IIQQQQQQ", order + "qQ"
        else:
            phoff, = struct.unpack(order + "I", head[28:32])
            phentsize, phnum = struct.unpack(order + "HH", head[42:46])
            ph_format, dyn_format = order + "IIIIIIII", order + "iI"
        loads, dynamic = [], None
        f.seek(phoff)
        table = f.read(phentsize * phnum)
        for i in range(phnum):
            fields = struct.unpack_from(ph_format, table, i * phentsize)
            if elf_class == 2:
                p_type, _, p_offset, p_vaddr, _, p_filesz = fields[:6]
            else:
                p_type, p_offset, p_vaddr, _, p_filesz = fields[:5]
            if p_type == PT_LOAD:
                loads.append((p_vaddr, p_offset, p_filesz))
            elif p_type == PT_DYNAMIC:
                dynamic = (p_offset, p_filesz)
        if dynamic is None:
            return [], []
        f.seek(dynamic[0])
        data = f.read(dynamic[1])
        size = struct.calcsize(dyn_format)
        entries = [struct.unpack_from(dyn_format, data, i) for i in range(0, len(data) - size + 1, size)]
        strtab = next((v for t, v in entries if t == DT_STRTAB), None)
        if strtab is None:
            return [], []
        base = next((off + strtab - vaddr for vaddr, off, sz in loads if vaddr <= strtab < vaddr + sz), None)

        def string(offset):
            f.seek(base + offset)
            chunk = f.read(4096)
            return chunk[:chunk.index(b"\0")].decode("utf-8", "replace")

        needed, paths = [], []
        for tag, value in entries:
            if tag == 0:
                break
            if tag == DT_NEEDED:
                needed.append(string(value))
            elif tag in (DT_RPATH, DT_RUNPATH):
                origin = os.path.dirname(path)
                paths += [p.replace("$ORIGIN", origin).replace("${ORIGIN}", origin) for p in string(value).split(":") if p]
        return needed, paths


def elf_files(build_dir):
    for root, dirs, files in os.walk(build_dir):
        dirs[:] = [d for d in dirs if d != "CMakeFiles"]
        for name in files:
            path = os.path.join(root, name)
            if os.path.islink(path) or name.endswith((".o", ".a")):
                continue
            header = elf_header(path)
            if header and header[2] in (2, 3):  # a program or a shared object
                yield path


def loader_cache():
    """soname -> paths, from the dynamic loader's cache (ldconfig -p)."""
    cache = {}
    for line in run(["/sbin/ldconfig", "-p"]).splitlines():
        m = re.match(r"^\s+(\S+) \((.*)\) => (/\S+)$", line)
        if m:
            cache.setdefault(m.group(1), []).append(m.group(3))
    return cache


def read_libraries(uses, build_dir):
    fcitx4_root = os.path.join(build_dir, "third_party", "fcitx4")
    multiarch = run(["gcc", "-print-multiarch"]).strip()
    # fcitx4 runs with its own libraries found there, as its test starts it.
    fcitx4_libs = os.path.join(fcitx4_root, "usr", "lib", multiarch)
    defaults = ["/lib/" + multiarch, "/usr/lib/" + multiarch, "/lib", "/usr/lib"]
    cache = loader_cache()
    resolved = {}  # (soname, extra folders) -> path

    def find(soname, folders):
        key = (soname, tuple(folders))
        if key not in resolved:
            candidates = [os.path.join(d, soname) for d in folders]
            candidates += [p for p in cache.get(soname, []) if p.startswith(tuple(d + "/" for d in defaults[:2]))]
            candidates += cache.get(soname, []) + [os.path.join(d, soname) for d in defaults]
            resolved[key] = next((c for c in candidates if os.path.isfile(c)), None)
        return resolved[key]

    files = list(elf_files(build_dir))
    done = set()
    todo = [(f, rel(build_dir, f)) for f in files]
    while todo:
        path, user = todo.pop()
        real = os.path.realpath(path)
        if real in done:
            continue
        done.add(real)
        try:
            needed, run_paths = elf_dynamic(path)
        except (OSError, struct.error, ValueError) as e:
            uses.problems.append("%s cannot be read as ELF: %s" % (user, e))
            continue
        folders = run_paths + ([fcitx4_libs] if path.startswith(fcitx4_root + os.sep) else [])
        for soname in needed:
            found = find(soname, folders)
            if found is None:
                uses.problems.append("%s needs %s, which no installed package provides" % (user, soname))
                continue
            uses.add("shared library", found, user)
            todo.append((found, user))
    return len(files)


# (c) Programs: what the build runs, what ctest starts, and the program
# names and absolute paths in the scripts and the sources.
def command_programs(command):
    """The programs of one shell command line: the first word of each part
    (CMake writes "cd dir && prog args && ..."; variable settings skipped)."""
    programs = []
    for part in re.split(r"&&|\|\||;|\|", command):
        words = [w.strip("'\"") for w in part.split()]
        while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
            words.pop(0)
        if words:
            programs.append(words[0])
    return programs


def add_program(uses, word, user):
    if word.startswith("/"):
        if os.path.isfile(word) and os.access(word, os.X_OK):
            uses.add("program", word, user)
        return
    found = which(word)
    if found:
        uses.add("program", found, user)


def read_build_programs(uses, build_dir, cache):
    # A compiler launcher given on the developer's own command line (ccache)
    # is theirs, not the build's.
    launchers = {cache.get("CMAKE_C_COMPILER_LAUNCHER"), cache.get("CMAKE_CXX_COMPILER_LAUNCHER")} - {None, ""}
    launchers |= {which(l) for l in launchers if which(l)}
    if "Ninja" in cache.get("CMAKE_GENERATOR", ""):
        ninja = cache.get("CMAKE_MAKE_PROGRAM") or "ninja"
        add_program(uses, ninja, "the build")
        for command in run([ninja, "-C", build_dir, "-t", "commands"]).splitlines():
            for program in command_programs(command):
                if program not in launchers and program != "cd":
                    add_program(uses, program, "the build")
    for key in ("CMAKE_C_COMPILER", "CMAKE_CXX_COMPILER", "CMAKE_COMMAND", "CMAKE_CTEST_COMMAND", "PKG_CONFIG_EXECUTABLE"):
        if cache.get(key):
            add_program(uses, cache[key], "the build")


def read_test_programs(uses, build_dir):
    """The programs ctest starts, from the test files CMake wrote (the tests
    that gtest_discover_tests adds run the build's own binaries)."""
    for testfile in glob.glob(os.path.join(build_dir, "**", "CTestTestfile.cmake"), recursive=True):
        for name, program in re.findall(r'^add_test\(\[=*\[(.*?)\]=*\] "([^"]+)"', read_text(testfile), re.M):
            add_program(uses, program, "ctest " + name)


STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
PROGRAM_NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_+.-]*$")
OPTION = re.compile(r"^--?[A-Za-z0-9]")


def started_program(uses, name, user, strict):
    """A program that a source names: found on this machine (dpkg then
    knows its package), else placed by PROGRAM_PACKAGES. With `strict`, the
    name stands where a program is started, and one that is neither found
    nor placed is a problem: a clean machine would lack it unseen."""
    if name.startswith("/"):
        literal_path(uses, name, user)
        return
    if not PROGRAM_NAME.match(name) or name in NOT_PROGRAMS:
        return
    found = which(name)
    if found:
        uses.add("program", found, user)
    elif name in PROGRAM_PACKAGES:
        uses.absent_programs.setdefault(name, (PROGRAM_PACKAGES[name], user))
    elif strict and name not in OPTIONAL_PROGRAMS:
        uses.problems.append("%s starts the program %s, which this machine lacks and PROGRAM_PACKAGES of "
                             "scripts/check_deps.py does not place in a package" % (user, name))


def command_like(text):
    """Whether a string reads as a command line ("lsb_release -a", "cat
    /etc/x", "lscpu |grep x", a command with a sub-command before its
    options, "openssl req -x509 -newkey ..."), not as a sentence that starts
    with a word."""
    words = text.split()
    if len(words) < 2 or PROGRAM_NAME.match(words[0]) is None:
        return False
    if words[1].startswith(("-", "/", "|")) or "|" in text:
        return True
    # "tool subcommand -option": a lower-case word, then options.
    return re.match(r"^[a-z][a-z0-9-]*$", words[1]) is not None and len(words) >= 3 and \
        OPTION.match(words[2]) is not None


def string_programs(uses, strings, user):
    """The programs of a source's strings: a string that is one word may be
    a program; one that reads as a command line names one in each part."""
    for text in strings:
        if text.startswith(("/usr/", "/bin/", "/sbin/", "/lib/", "/etc/")):
            literal_path(uses, text, user)
        elif PROGRAM_NAME.match(text):
            started_program(uses, text, user, strict=False)
        elif command_like(text):
            for program in command_programs(text):
                started_program(uses, program, user, strict=False)


def cpp_started_programs(text):
    """Program names where C++ code starts a program: the first element of
    an argument vector handed to a spawn function (or built as one), the
    program of the C library's exec calls and of posix_spawn, and the first
    word of each part of a command line handed to the command runner,
    system() or popen(). Where the call is handed a variable rather than a string
    (`std::system(command.c_str())`, `spawn_async({program, "30"})`), the
    strings that the file gives that variable stand for it: a test builds
    its command line ("openssl req -x509 ... -out '" + cert + "'") before
    it runs it."""
    names = []
    # The call's first argument: a string (perhaps inside parentheses, the
    # first part of a sum), or a variable, perhaps with .c_str().
    argument = r"\(*\s*(?:%s|(\w+)(?:\.c_str\(\))?(?=\s*[,)}]))" % STRING.pattern
    argv = r"\b(?:%s)\(\s*(?:ArgVector\s*)?\{\s*" % "|".join(ARGV_CALLS)
    vectors = r"\bArgVector\s*\w*\s*(?:=\s*)?\{\s*"
    for literal, variable in re.findall(argv + argument, text) + re.findall(vectors + argument, text):
        names += [literal] if literal else variable_strings(text, variable)
    for literal, variable in re.findall(r"\b(?:%s)\(\s*" % "|".join(EXEC_CALLS) + argument, text):
        names += [literal] if literal else variable_strings(text, variable)
    # posix_spawn(&pid, path, ...): the path is its second argument.
    for literal, variable in re.findall(r"\bposix_spawnp?\(\s*[^,]+,\s*" + argument, text):
        names += [literal] if literal else variable_strings(text, variable)
    for literal, variable in re.findall(r"\b(?:%s)\(\s*" % "|".join(COMMAND_CALLS) + argument, text):
        for command in [literal] if literal else variable_strings(text, variable):
            names += command_programs(command)
    return names


def variable_strings(text, name):
    """The strings that a C++ source gives the variable `name` where it sets
    it from a string first (`name = "..." + more`, `name{"..."}`); none
    where it sets it from anything else."""
    if name in ("nullptr", "NULL") or name[0].isdigit():
        return []
    setting = r"\b%s\s*(?:=\s*|\{\s*)(?:std::string\s*[({]\s*)?\(*\s*" % re.escape(name)
    return re.findall(setting + STRING.pattern, text)


def python_trees(text):
    """The syntax tree of a Python source, followed by those of the Python
    scripts held in its strings (a test's "python3 -c" script), and theirs."""
    try:
        tree = ast.parse(text)
    except SyntaxError:
        return []
    trees = [tree]
    for node in ast.walk(tree):
        if isinstance(node, ast.Constant) and isinstance(node.value, str) and "import" in node.value:
            try:
                inner = ast.parse(node.value)
            except SyntaxError:
                continue
            if any(isinstance(n, (ast.Import, ast.ImportFrom)) for n in ast.walk(inner)):
                trees += python_trees(node.value)
    return trees


def python_started_programs(tree):
    """Program names where Python code starts a program: the first element
    of the argument vector of subprocess's calls, and shutil.which's name.
    Where the call is handed a variable, the lists and strings that the
    source gives that name stand for it: an argument vector built before
    the call (`command = ["xwininfo", ...]`), or the names a loop walks
    (`for needed in ("Xvfb", "dbus-daemon"): shutil.which(needed)`)."""
    given = python_assignments(tree)
    names = []
    for node in ast.walk(tree):
        if not isinstance(node, ast.Call) or not node.args:
            continue
        if call_name(node).split(".")[-1] not in PYTHON_ARGV_CALLS:
            continue
        first = node.args[0]
        # "[cmd] + args", "argv + [...]": the vector starts with the left side.
        while isinstance(first, ast.BinOp) and isinstance(first.op, ast.Add):
            first = first.left
        values = given.get(first.id, []) if isinstance(first, ast.Name) else [first]
        for value in values:
            while isinstance(value, ast.BinOp) and isinstance(value.op, ast.Add):
                value = value.left
            if isinstance(value, (ast.List, ast.Tuple)) and value.elts:
                value = value.elts[0]
            if isinstance(value, ast.Constant) and isinstance(value.value, str):
                names.append(value.value)
    return names


def python_assignments(tree):
    """Name -> the values a Python source gives it: what is assigned to it,
    and each element of a literal list or tuple that a loop walks with it."""
    given = {}
    for node in ast.walk(tree):
        if isinstance(node, ast.Assign):
            for target in node.targets:
                if isinstance(target, ast.Name):
                    given.setdefault(target.id, []).append(node.value)
        elif isinstance(node, ast.For) and isinstance(node.target, ast.Name) and \
                isinstance(node.iter, (ast.List, ast.Tuple)):
            given.setdefault(node.target.id, []).extend(node.iter.elts)
    return given


def without_arrays(code):
    """A shell script without its array settings ("packages=( a b c )"),
    which hold words, not commands."""
    return re.sub(r"\b[A-Za-z_][A-Za-z0-9_]*=\([^)]*\)", " ", code)


def shell_started_programs(text):
    """The first word of each command of a shell script (after keywords and
    variable settings)."""
    names = []
    lines = [re.sub(r"(^|\s)#.*", "", line) for line in text.splitlines()]
    code = without_arrays("\n".join(lines))
    for line in code.splitlines():
        for part in re.split(r"&&|\|\||;;|;|\||\$\(|`|\(|\)", line):
            words = [w.strip("'\"") for w in part.split()]
            while words and (words[0] in SHELL_KEYWORDS or re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0])):
                words.pop(0)
            if len(part.split()) > 1 and part.split()[0] in ("for", "case", "select"):
                continue  # a loop's or a case's head names a variable and words
            if words and PROGRAM_NAME.match(words[0]):
                names.append(words[0])
    return names


def read_named_programs(uses, source_dir):
    """Program names and absolute paths written in the scripts and sources:
    the tests, the programs they start and the scripts run what these name."""
    # The product's folders first: a use is reported with its first user.
    dirs = ("common", "ime", "datamgr", "addons", "launcher", "tools", "scripts", "tests", "bench")
    own_files = {os.path.realpath(__file__),
                 os.path.realpath(os.path.join(source_dir, "tests", "scripts", "check_deps_test.py"))}
    for path in source_files(source_dir, dirs, (".cpp", ".h", ".py", ".sh")):
        if os.path.realpath(path) in own_files:
            continue  # this check's words and its test's are the lists they hold
        user = rel(source_dir, path)
        text = read_text(path)
        if path.endswith(".sh"):
            words = set()
            lines = [line.split("#", 1)[0] if not line.lstrip().startswith("#!") else "" for line in text.splitlines()]
            # Array settings hold words, not commands: deps.sh's package
            # names ("openssl") are no use of the program of that name.
            for line in without_arrays("\n".join(lines)).splitlines():
                words.update(re.findall(r"(?<![\w/$.-])([A-Za-z][A-Za-z0-9_+.-]*)", line))
            string_programs(uses, words, user)
            started = shell_started_programs(text)
        elif path.endswith(".py"):
            trees = python_trees(text)
            string_programs(uses, {n.value for tree in trees for n in ast.walk(tree)
                                   if isinstance(n, ast.Constant) and isinstance(n.value, str)}, user)
            started = [name for tree in trees for name in python_started_programs(tree)]
        else:
            code = strip_cpp_comments(text)
            string_programs(uses, {m.group(1) for m in STRING.finditer(code)}, user)
            started = cpp_started_programs(code)
        for name in started:
            started_program(uses, name, user, strict=True)


def literal_path(uses, path, user):
    path = path.split()[0] if path.split() else path
    if os.path.isfile(path):
        if os.access(path, os.X_OK) and re.match(r"^/(usr/)?s?bin/", path):
            uses.add("program", path, user)
        elif not path.startswith("/etc/"):
            uses.add("data file", path, user)


def strip_cpp_comments(text):
    # Comments go, string literals stay (a "//" inside a string is kept).
    return re.sub(r'("(?:[^"\\\n]|\\.)*")|//[^\n]*|/\*.*?\*/', lambda m: m.group(1) or " ", text, flags=re.S)


# (c) Python modules and GObject typelibs the scripts and tests import.
def read_python_modules(uses, source_dir):
    files = list(source_files(source_dir, ("scripts", "tests", "bench"), (".py",)))
    local = {os.path.splitext(os.path.basename(f))[0] for f in files}
    for path in files:
        user = rel(source_dir, path)
        text = read_text(path)
        try:
            ast.parse(text)
        except SyntaxError as e:
            uses.problems.append("%s cannot be read: %s" % (user, e))
            continue
        modules, typelibs = set(), {}
        # The file's own imports and those of the scripts it holds in
        # strings, which it runs with "python3 -c".
        for node in (n for tree in python_trees(text) for n in ast.walk(tree)):
            if isinstance(node, ast.Import):
                modules.update(a.name for a in node.names)
            elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
                modules.add(node.module)
                if node.module == "gi.repository":
                    for a in node.names:
                        typelibs.setdefault(a.name, None)
            elif isinstance(node, ast.Call) and call_name(node) == "gi.require_version" and len(node.args) == 2:
                if all(isinstance(a, ast.Constant) for a in node.args):
                    typelibs[node.args[0].value] = node.args[1].value
            elif isinstance(node, ast.Call) and call_name(node) in ("ctypes.util.find_library", "find_library"):
                if node.args and isinstance(node.args[0], ast.Constant):
                    add_ctypes_library(uses, node.args[0].value, user)
        for module in sorted(modules):
            top = module.split(".")[0]
            if top in local:
                continue
            found_module = importlib.util.find_spec(top)
            if found_module is None:
                uses.problems.append("%s imports %s, which this Python cannot find" % (user, top))
                continue
            if found_module.origin and found_module.origin.startswith("/"):
                uses.add("python module", found_module.origin, user)
            elif found_module.origin is None:  # a namespace package: its folders
                for folder in found_module.submodule_search_locations or []:
                    uses.add("python module", folder, user)
        for namespace, version in typelibs.items():
            found = typelib_files(namespace, version)
            if not found:
                uses.problems.append("%s uses the typelib %s %s, which is not installed" % (user, namespace, version or ""))
            for typelib in found:
                uses.add("typelib", typelib, user)


def call_name(node):
    parts = []
    f = node.func
    while isinstance(f, ast.Attribute):
        parts.append(f.attr)
        f = f.value
    if isinstance(f, ast.Name):
        parts.append(f.id)
    return ".".join(reversed(parts))


def typelib_files(namespace, version):
    pattern = "%s-%s.typelib" % (namespace, version or "*")
    return sorted(glob.glob("/usr/lib/*/girepository-1.0/" + pattern) + glob.glob("/usr/lib/girepository-1.0/" + pattern))


def add_ctypes_library(uses, name, user):
    import ctypes.util
    soname = ctypes.util.find_library(name)
    if not soname:
        uses.problems.append("%s loads the library %s, which is not installed" % (user, name))
        return
    for line in run(["/sbin/ldconfig", "-p"]).splitlines():
        parts = line.strip().split(" => ")
        if len(parts) == 2 and parts[0].split(" ")[0] == soname:
            uses.add("shared library", parts[1], user)
            return


# Helpers.
def source_files(source_dir, dirs, suffixes):
    for d in dirs:
        for root, subdirs, files in os.walk(os.path.join(source_dir, d)):
            for name in sorted(files):
                if name.endswith(suffixes):
                    yield os.path.join(root, name)


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def rel(base, path):
    return os.path.relpath(path, base)


def read_cache(build_dir):
    cache = {}
    with open(os.path.join(build_dir, "CMakeCache.txt"), errors="replace") as f:
        for line in f:
            m = re.match(r"^([A-Za-z0-9_.+-]+):[A-Z]+=(.*)$", line.rstrip("\n"))
            if m:
                cache[m.group(1)] = m.group(2)
    return cache


def deps_script_packages(source_dir):
    out = run(["bash", os.path.join(source_dir, "scripts", "deps.sh"), "--list"])
    return [line.strip() for line in out.splitlines() if line.strip()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--drop", action="append", default=[], help="leave this package out of deps.sh's list")
    parser.add_argument("--verbose", action="store_true", help="list every use with the packages that own it")
    args = parser.parse_args()
    source_dir = os.path.realpath(args.source_dir)
    build_dir = os.path.realpath(args.build_dir)

    listed = [p for p in deps_script_packages(source_dir) if p not in args.drop]
    packages = Packages()
    problems = ["scripts/deps.sh names %s, which is not installed: run scripts/deps.sh" % p
                for p in listed if not packages.satisfying(p)]
    provided = packages.closure(set().union(*(packages.satisfying(p) for p in listed)) | packages.base_system())

    cache = read_cache(build_dir)
    uses = Uses([source_dir, build_dir])
    read_headers(uses, build_dir, cache)
    read_data_inputs(uses, source_dir, cache)
    elf_count = read_libraries(uses, build_dir)
    read_build_programs(uses, build_dir, cache)
    read_test_programs(uses, build_dir)
    read_named_programs(uses, source_dir)
    read_python_modules(uses, source_dir)
    problems += uses.problems

    # Package -> kind -> (path, user) for everything no provided package owns.
    missing = {}
    counts = {}
    owners = packages.owners(sorted({p for paths in uses.by_kind.values() for p in paths}))
    for kind, paths in sorted(uses.by_kind.items()):
        counts[kind] = len(paths)
        for path, user in sorted(paths.items()):
            if args.verbose:
                print("%s %s (used by %s): %s" % (kind, path, user, ", ".join(sorted(owners[path])) or "no package"))
            if not owners[path] & provided:
                for owner in sorted(owners[path]) or ["(no package)"]:
                    missing.setdefault(owner, {}).setdefault(kind, []).append((path, user))
    # Programs this machine lacks, placed by PROGRAM_PACKAGES: missing unless
    # deps.sh lists their package or a package it lists brings it.
    for name, (package, user) in sorted(uses.absent_programs.items()):
        counts["program"] = counts.get("program", 0) + 1
        if package not in provided and package not in listed:
            missing.setdefault(package, {}).setdefault("program", []).append(
                ("%s, which this machine lacks" % name, user))

    to_add = []
    for owner, kinds in sorted(missing.items()):
        if owner == "(no package)":
            title = "files that no Debian package installs"
        else:
            title = owner
            # A library package comes with the -dev package that deps.sh
            # should name: say which one brought it here.
            bringers = sorted(packages.reverse_dependents(owner) - provided)
            if bringers:
                title += " (installed here with %s)" % ", ".join(bringers[:6])
                to_add.append("%s (or %s)" % (owner, " or ".join(bringers[:6])))
            else:
                to_add.append(owner)
        print("deps: missing from scripts/deps.sh: " + title)
        for kind, items in sorted(kinds.items()):
            path, user = items[0]
            more = " and %d more" % (len(items) - 1) if len(items) > 1 else ""
            print("  %s %s (used by %s)%s" % (kind, path, user, more))
    for problem in problems:
        print("deps: " + problem)

    plural = {"shared library": "shared libraries"}
    summary = ", ".join("%d %s" % (n, plural.get(kind, kind + "s")) for kind, n in sorted(counts.items()))
    print("deps: checked %s (%d ELF files) against %d packages of scripts/deps.sh, %d with their dependencies and the base system"
          % (summary, elf_count, len(listed), len(provided)))
    if missing or problems:
        print("deps: FAILED: scripts/deps.sh should install %s" % (", ".join(to_add) or "everything used"))
        return 1
    print("deps: every outside file used comes from a package of scripts/deps.sh")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs clang-tidy over the sources of a built tree, reusing what it found
before for a file while nothing the finding depends on has changed:

  tools/tidy.py BUILD_DIR [-j N] [--except OTHER_BUILD_DIR] [--skip-tests]
                [--extra-arg ARG]...

BUILD_DIR is a configured and built Ninja tree: its compile_commands.json
names the sources (only cornerbot's own, in its source folders, are checked)
and Ninja's record of the headers each object was built from (ninja -t deps)
says what a file includes. A file's finding is kept in BUILD_DIR/tidy-cache/
under a key made of the source and every header it includes (their
contents), its compile command, the extra arguments, .clang-tidy and
clang-tidy's version: any change to one of them checks the file again. A
file Ninja has no record of (not built yet) is always checked and its finding
not kept.

--except OTHER_BUILD_DIR: the sources OTHER_BUILD_DIR's compile_commands.json
names are left to that tree's own run, so that a portable file both trees
build is checked once.

--skip-tests: the files in tests/ are not checked, and the tests' own tools,
the practice game and press_go (tools/practice_game/, tools/press_go/), are
checked for the faults a program can have, most of bugprone-*. On 2 cores
the test files were a third of clang-tidy's time, more than any one build,
for findings that over the project's life were all of style (a reserved
vector, a raw string, an explicit widening) and never a fault: what the
checks look for in a test (a null dereference, a use after move, a dangling
view) is what its own run shows, under AddressSanitizer and
UndefinedBehaviorSanitizer natively, or as a crash under Wine. The tools are
checked without:
  - the Clang static analyser (clang-analyzer-*), whose path-by-path search
    took three quarters of a file's time;
  - modernize-* and performance-*, which ask for newer spellings and for
    copies saved, and bugprone-reserved-identifier, a rule for names;
  - five bugprone checks for faults that a run shows or that the tools
    cannot have: stringview-nullptr (the run crashes), infinite-loop (the
    test's timeout ends it), assert-side-effect (they have no assert),
    suspicious-string-compare (they compare std::string, not strcmp's
    result) and multiple-statement-macro (they define no macro).
The product's code, and the replay's program, keep every check.

-j N: N clang-tidy processes at once (default: every core). A line for each
file as it is done ("12 of 80 files"), its findings in full, and a summary at
the end; the exit code is 1 when any file has a finding.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def folders_of_floors():
    """The folders of cornerbot's own code, each the first word of a line of tools/floors.txt."""
    with open(os.path.join(SOURCE, "tools", "floors.txt"), encoding="utf-8") as file:
        return [line.split()[0] for line in file if line.strip() and not line.startswith("#")]


OWN_FILES = re.compile(
    "^" + re.escape(SOURCE) + "/(" + "|".join(map(re.escape, folders_of_floors())) + r")/.*\.cpp$")
TESTS = os.path.join(SOURCE, "tests") + os.sep
TEST_TOOLS = tuple(os.path.join(SOURCE, "tools", tool) + os.sep for tool in ("practice_game", "press_go"))
LIGHT_CHECKS = ",".join([
    "-clang-analyzer-*", "-modernize-*", "-performance-*", "-bugprone-reserved-identifier",
    "-bugprone-stringview-nullptr", "-bugprone-infinite-loop", "-bugprone-assert-side-effect",
    "-bugprone-suspicious-string-compare", "-bugprone-multiple-statement-macro"])


def parse_arguments():
    parser = argparse.ArgumentParser(description="clang-tidy over a build tree, with a cache of its findings")
    parser.add_argument("build")
    parser.add_argument("-j", "--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--except", dest="other", action="append", default=[])
    parser.add_argument("--skip-tests", action="store_true")
    parser.add_argument("--extra-arg", action="append", default=[])
    arguments = parser.parse_args()
    if arguments.jobs < 1:
        parser.error("-j needs a whole number from 1")
    return arguments


def entries_of(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as file:
        entries = json.load(file)
    for entry in entries:
        entry["file"] = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    return entries


def headers_by_object(build):
    """Ninja's record of each object's inputs: object path -> list of paths."""
    listing = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True,
                             check=True).stdout
    deps = {}
    current = None
    for line in listing.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            target, _, state = line.partition(":")
            current = [] if "(VALID)" in state else None
            if current is not None:
                deps[os.path.normpath(os.path.join(build, target))] = current
        elif current is not None:
            current.append(os.path.normpath(os.path.join(build, line.strip())))
    return deps


class Hashes:
    def __init__(self):
        self.known = {}

    def of(self, path):
        if path not in self.known:
            try:
                with open(path, "rb") as file:
                    self.known[path] = hashlib.sha256(file.read()).hexdigest()
            except OSError:
                self.known[path] = "missing"
        return self.known[path]


def command_of(entry):
    if "arguments" in entry:
        return json.dumps(entry["arguments"])
    return entry["command"]


def object_of(entry):
    """The object file the entry's command writes: its -o."""
    if "output" in entry:
        return entry["output"]
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    for before, word in zip(words, words[1:]):
        if before == "-o":
            return word
    return None


def check(build, entry, arguments, light):
    command = ["clang-tidy", "-p", build, "-quiet"]
    command += ["--extra-arg=" + argument for argument in arguments.extra_arg]
    if light:
        command.append("--checks=" + LIGHT_CHECKS)
    command.append(entry["file"])
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    # clang-tidy counts the warnings of system headers it did not show.
    output = "".join(line for line in result.stdout.splitlines(keepends=True)
                     if not re.search(r"^\d+ warnings? generated\.$|^Suppressed \d+ warnings|"
                                      r"^Use -header-filter=|^Use -system-headers", line))
    return result.returncode, output


def main():
    arguments = parse_arguments()
    build = os.path.abspath(arguments.build)
    cache = os.path.join(build, "tidy-cache")
    os.makedirs(cache, exist_ok=True)

    left_out = set()
    for other in arguments.other:
        try:
            left_out |= {entry["file"] for entry in entries_of(other)}
        except (OSError, ValueError):
            print(f"tidy.py: {other} has no compile_commands.json to read: its files are checked here too")
    entries = [entry for entry in entries_of(build)
               if OWN_FILES.match(entry["file"]) and entry["file"] not in left_out
               and not (arguments.skip_tests and entry["file"].startswith(TESTS))]
    entries = list({entry["file"]: entry for entry in entries}.values())

    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True, check=True).stdout
    with open(os.path.join(SOURCE, ".clang-tidy"), "rb") as file:
        settings = file.read().decode("utf-8")
    deps = headers_by_object(build)
    hashes = Hashes()

    def key_of(entry, light):
        output = object_of(entry)
        if output is None:
            return None
        inputs = deps.get(os.path.normpath(os.path.join(entry["directory"], output)))
        if inputs is None:
            return None
        digest = hashlib.sha256()
        for part in (version, settings, entry["directory"], command_of(entry), json.dumps(arguments.extra_arg),
                     LIGHT_CHECKS if light else ""):
            digest.update(part.encode("utf-8") + b"\0")
        for path in sorted(set(inputs) | {entry["file"]}):
            digest.update(f"{path}\0{hashes.of(path)}\0".encode("utf-8"))
        return digest.hexdigest()

    start = time.monotonic()
    total = len(entries)
    done = reused = failed = 0
    print(f"clang-tidy over {total} files of {arguments.build}, {arguments.jobs} at once", flush=True)

    def finish(entry, status, output, note):
        nonlocal done, failed
        done += 1
        name = os.path.relpath(entry["file"], SOURCE)
        if status != 0:
            failed += 1
        print(f"{done} of {total} files: {name}{note}{': FINDINGS' if status else ''}", flush=True)
        if output.strip():
            print(output, end="" if output.endswith("\n") else "\n", flush=True)

    to_check = []
    for entry in entries:
        light = arguments.skip_tests and entry["file"].startswith(TEST_TOOLS)
        key = key_of(entry, light)
        kept = os.path.join(cache, key) if key else None
        if kept and os.path.exists(kept):
            with open(kept, encoding="utf-8") as file:
                finding = json.load(file)
            reused += 1
            finish(entry, finding["status"], finding["output"], " (unchanged, as before)")
        else:
            to_check.append((entry, light, kept))

    def run(item):
        entry, light, kept = item
        began = time.monotonic()
        status, output = check(build, entry, arguments, light)
        if kept:
            with open(kept + ".new", "w", encoding="utf-8") as file:
                json.dump({"status": status, "output": output}, file)
            os.replace(kept + ".new", kept)
        return entry, status, output, time.monotonic() - began

    with concurrent.futures.ThreadPoolExecutor(max_workers=arguments.jobs) as pool:
        for future in concurrent.futures.as_completed([pool.submit(run, item) for item in to_check]):
            entry, status, output, seconds = future.result()
            finish(entry, status, output, f" ({seconds:.1f} s)")

    print(f"clang-tidy: {total} files, {len(to_check)} checked, {reused} unchanged since their last check;"
          f" {failed} with findings; {time.monotonic() - start:.0f} s", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        print("tidy.py: stopped", file=sys.stderr)
        sys.exit(130)

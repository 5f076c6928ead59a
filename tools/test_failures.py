#!/usr/bin/env python3
"""The failures of a tools/test.sh run, as the screen shows them.

    tools/test_failures.py watch LOGS [--notify PID | --once]
    tools/test_failures.py summary LOGS

Each test program of a test run writes every assertion that fails, as it
fails, to a file of its own in LOGS/failures/BUILD/ (tests/support/
test_main.cpp, with CORNERBOT_FAILURE_DIR set).

watch: shows each such assertion within a second of its file appearing: the
build, the case, its file:line and the assertion's own lines; the first few
of a case in a build, then a count. With --notify, sends SIGUSR1 to PID at
the first (tools/test.sh --fail-fast). SIGTERM makes it look once more and
end; --once, look once and end.

summary: every failing case once, with the builds it failed in, its first
assertion and the logs of its whole output; every failed test that failed
no assertion (a crash, a time limit, a sanitizer's report) with the end of
its output; every other failed step (LOGS/failed.txt) with its log, less
ninja's progress lines.
"""

import os
import re
import signal
import sys
import time
from pathlib import Path

SHOWN_PER_CASE = 3
FAILED_STEP_LINES = 60
FAILED_TEST_LINES = 25
# program, case, param, at.
HEADER_LINES = 4

# ctest's line for a test that has ended, and the lines that end the output
# --output-on-failure prints under a failed one.
RESULT = re.compile(r"^ *\d+/\d+ Test +#\d+: (.+?)(?:  # GetParam\(\) = .*?)? \.*(?: +|\*\*\*)([A-Za-z][^*]*?) +[\d.]+ sec$")
OUTPUT_ENDS = re.compile(r"^( *Start +\d+: | *\d+/\d+ Test +#\d+: |\d+% tests passed|The following tests)")
NINJA_PROGRESS = re.compile(r"^\[\d+/\d+\] ")


def shown_path(path, root):
    """A source path as the developer types it: from the clone's top."""
    prefix = str(root) + os.sep
    return path[len(prefix):] if path.startswith(prefix) else path


def read_failure(file, root):
    """(program, case, at, assertion lines) of one failure's file. The case
    is named as ctest names it in the native builds, where each case is a
    test: a parameter's index at the end is the parameter as printed."""
    lines = file.read_text(encoding="utf-8", errors="replace").splitlines()
    fields = {}
    for line in lines[:HEADER_LINES]:
        key, _, value = line.partition(" ")
        fields[key] = value
    message = lines[HEADER_LINES:]
    while message and not message[-1].strip():
        message.pop()
    case = fields.get("case", "?")
    if fields.get("param"):
        case = re.sub(r"/\d+$", "/" + fields["param"], case)
    return fields.get("program", "?"), case, shown_path(fields.get("at", "?"), root), message


def failure_files(logs):
    """Every failure's file, as (build, file), oldest first."""
    files = []
    for build_dir in sorted((logs / "failures").glob("*")):
        for file in build_dir.glob("*.failure"):
            try:
                files.append((file.stat().st_mtime_ns, file.name, build_dir.name, file))
            except FileNotFoundError:
                pass
    return [(build, file) for _, _, build, file in sorted(files)]


def indented(lines, by):
    return "".join(f"{by}{line}\n" for line in lines)


def watch(logs, notify, once=False):
    root = Path.cwd()
    seen = set()
    count = {}
    ending = False

    def end(_signum, _frame):
        nonlocal ending
        ending = True

    signal.signal(signal.SIGTERM, end)
    # Ctrl-C reaches every process of the terminal's group: tools/test.sh
    # ends this one with SIGTERM once it has said what it stopped.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    while True:
        last_look = ending or once
        for build, file in failure_files(logs):
            if file in seen:
                continue
            seen.add(file)
            program, case, at, message = read_failure(file, root)
            key = (build, program, case)
            count[key] = count.get(key, 0) + 1
            if count[key] <= SHOWN_PER_CASE:
                text = f"  {build}: FAILED  {case} ({program}): {at}\n" + indented(message, "      ")
            elif count[key] == SHOWN_PER_CASE + 1:
                text = f"  {build}: FAILED  {case}: further assertions are in {log_of(logs, build)}\n"
            else:
                text = ""
            if text:
                sys.stdout.write(text)
                sys.stdout.flush()
            if notify is not None:
                os.kill(notify, signal.SIGUSR1)
                notify = None
        if last_look:
            return 0
        time.sleep(0.5)


def log_of(logs, build):
    return logs / f"{build}-tests.log"


def failed_tests(log):
    """{test name: (its status, the lines of output ctest showed under it)}."""
    failed = {}
    current = None
    try:
        lines = log.read_text(encoding="utf-8", errors="replace").splitlines()
    except FileNotFoundError:
        return failed
    for line in lines:
        match = RESULT.match(line)
        if match and "Passed" not in match.group(2) and "Not Run" not in match.group(2):
            current = match.group(1)
            failed[current] = (match.group(2), [])
            continue
        if current is not None and OUTPUT_ENDS.match(line):
            current = None
        if current is not None:
            failed[current][1].append(line)
    return failed


def summary(logs):
    root = Path.cwd()
    out = []
    cases = {}
    for build, file in failure_files(logs):
        program, case, at, message = read_failure(file, root)
        entry = cases.setdefault((program, case), {"builds": [], "first": (at, message), "count": 0})
        if build not in entry["builds"]:
            entry["builds"].append(build)
        entry["count"] += 1
    for (program, case), entry in cases.items():
        at, message = entry["first"]
        builds = ", ".join(entry["builds"])
        more = f" ({entry['count']} assertions failed in all)" if entry["count"] > len(entry["builds"]) else ""
        out.append(f"{case} ({program}) failed in {builds}{more}:\n    {at}\n" + indented(message, "    "))
        out.append("    its whole output: " + ", ".join(str(log_of(logs, b)) for b in entry["builds"]) + "\n\n")

    steps = []
    failed_list = logs / "failed.txt"
    if failed_list.exists():
        for line in failed_list.read_text(encoding="utf-8").splitlines():
            name, _, log = line.partition("\t")
            if (name, log) not in steps:
                steps.append((name, log))
    for name, log in steps:
        if not log:
            # A failure of the whole run (no test matched -R), which the
            # screen has said and which has no log.
            continue
        if name.endswith(": tests"):
            build = name[: -len(": tests")]
            for test, (status, output) in failed_tests(Path(log)).items():
                covered = any(
                    build in entry["builds"] and (test == program or test == case or test.startswith(case + " "))
                    for (program, case), entry in cases.items()
                )
                if covered:
                    continue
                tail = output[-FAILED_TEST_LINES:]
                cut = f" (the last {len(tail)} lines)" if len(output) > len(tail) else ""
                out.append(f"{test} ({build}): {status}, with no assertion failed; its output{cut}:\n")
                out.append(indented(tail, "    ") + f"    its whole output: {log}\n\n")
            continue
        try:
            lines = Path(log).read_text(encoding="utf-8", errors="replace").splitlines()
        except FileNotFoundError:
            lines = []
        lines = [line for line in lines if not NINJA_PROGRESS.match(line)]
        shown = lines[:FAILED_STEP_LINES]
        out.append(f"{name} failed: {log}\n" + indented(shown, "    "))
        if len(lines) > len(shown):
            out.append(f"    ... {len(lines) - len(shown)} lines more in {log}\n")
        out.append("\n")
    if out:
        sys.stdout.write(f"\n==== What failed (the whole output of each step is in {logs}/)\n\n" + "".join(out))
    return 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "watch":
        notify = None
        once = False
        if len(argv) == 4 and argv[2] == "--notify":
            notify = int(argv[3])
        elif len(argv) == 3 and argv[2] == "--once":
            once = True
        elif len(argv) != 2:
            return usage()
        return watch(Path(argv[1]), notify, once)
    if len(argv) == 2 and argv[0] == "summary":
        return summary(Path(argv[1]))
    return usage()


def usage():
    print("usage: tools/test_failures.py watch LOGS [--notify PID | --once] | summary LOGS", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env bash
# tools/test.sh as a developer starts it: which spellings of its options it
# takes, what it says of the ones it refuses, that it refuses to start while
# another runs in the same clone, and what tools/test_failures.py shows of a
# run's failures.
#
#   tests/tools/test_command_test.sh SOURCE_DIR PLANTED_FAILURE
#
# PLANTED_FAILURE: the test program tests/tools/planted_failure.cpp, whose
# one case fails.
#
# The test command runs in a copy of itself in a folder of its own, whose
# lock this test holds all along: a command line it takes goes as far as the
# lock, and is refused there, so that no case starts a run.
set -euo pipefail

source_dir=$1
planted_failure=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/clone/tools" "$work/clone/build/test"
cp "$source_dir/tools/test.sh" "$source_dir/tools/shell-steps.sh" "$work/clone/tools/"
lock=$work/clone/build/test/lock
failed=0

fail() {
    echo "FAILED: $*"
    failed=1
}

# case ARGUMENTS | EXIT_CODE | TEXT: the command's exit code, and a text of
# its standard output or error.
cases=(
    "-j|2|test.sh: -j needs a value"
    "--jobs|2|test.sh: --jobs needs a value"
    "-l|2|test.sh: -l needs a value"
    "-R|2|test.sh: -R needs a value"
    "--jobs=|2|test.sh: --jobs needs a value"
    "--load=|2|test.sh: --load needs a value"
    "--tests-regex=|2|test.sh: --tests-regex needs a value"
    "-j 0|2|test.sh: -j needs a whole number from 1, not '0'"
    "-j two|2|test.sh: -j needs a whole number from 1, not 'two'"
    "-l 0|2|test.sh: -l needs a number above 0, such as 4 or 1.5, not '0'"
    "-l 1.5.2|2|test.sh: -l needs a number above 0, such as 4 or 1.5, not '1.5.2'"
    "--lod 4|2|test.sh: unknown argument '--lod'"
    "-j 2|1|test.sh: another tools/test.sh is running in this clone"
    "-j2|1|test.sh: another tools/test.sh is running in this clone"
    "--jobs 2|1|test.sh: another tools/test.sh is running in this clone"
    "--jobs=2|1|test.sh: another tools/test.sh is running in this clone"
    "-l 4|1|test.sh: another tools/test.sh is running in this clone"
    "-l4|1|test.sh: another tools/test.sh is running in this clone"
    "-l 1.5|1|test.sh: another tools/test.sh is running in this clone"
    "--load 0.5|1|test.sh: another tools/test.sh is running in this clone"
    "--load=8|1|test.sh: another tools/test.sh is running in this clone"
    "-R PlayLoop|1|test.sh: another tools/test.sh is running in this clone"
    "-RPlayLoop --fail-fast|1|test.sh: another tools/test.sh is running in this clone"
    "--tests-regex=Hue|1|test.sh: another tools/test.sh is running in this clone"
    "|1|test.sh: another tools/test.sh is running in this clone"
    "--help|0|-l LOAD, -lLOAD, --load LOAD, --load=LOAD"
    "--help|0|-j N, -jN, --jobs N, --jobs=N"
    "--help|0|-R PATTERN, -RPATTERN, --tests-regex PATTERN, --tests-regex=PATTERN"
    "--help|0|--fail-fast"
)
for row in "${cases[@]}"; do
    IFS='|' read -r arguments expected_status expected_text <<<"$row"
    read -ra words <<<"$arguments"
    status=0
    output=$(flock -n "$lock" "$work/clone/tools/test.sh" "${words[@]}" 2>&1) || status=$?
    if [ "$status" != "$expected_status" ]; then
        fail "test.sh $arguments: exit code $status, not $expected_status; it said:"
        printf '%s\n' "$output" | sed 's/^/    /'
    elif [[ $output != *"$expected_text"* ]]; then
        fail "test.sh $arguments: said no '$expected_text'; it said:"
        printf '%s\n' "$output" | sed 's/^/    /'
    fi
done
# A command line refused by the lock has changed nothing of the running one.
[ ! -e "$work/clone/build/test/logs" ] || fail "a refused test.sh made build/test/logs"

# A failing assertion is shown, with its file and line, by the watcher that
# runs beside the tests, from the file the program wrote as it failed (here
# looking once).
shown=$work/shown
mkdir -p "$shown/failures/native"
status=0
CORNERBOT_FAILURE_DIR=$shown/failures/native "$planted_failure" >"$work/planted.log" 2>&1 || status=$?
[ "$status" = 1 ] || fail "planted_failure: exit code $status, not 1"
expected_said=(
    "  native: FAILED  PlantedFailure.WrongSum (planted_failure): $source_dir/tests/tools/planted_failure.cpp:11"
    "      Expected equality of these values:" "        sum" "          Which is: 4" "        5"
    "      a wrong expectation planted on purpose")
if [ -z "$(find "$shown/failures/native" -name '*.failure')" ]; then
    fail "planted_failure wrote no file for its failure"
fi
mapfile -t said < <(cd "$work" && "$source_dir/tools/test_failures.py" watch "$shown" --once)
if [ "$(printf '%s\n' "${said[@]}")" != "$(printf '%s\n' "${expected_said[@]}")" ]; then
    fail "the watcher said:$(printf '\n    %s' "${said[@]}")"
fi

# The summary of a run whose one case failed in two builds, and another test
# that crashed: each once, the first with its first assertion and both
# builds, the other with the end of its output.
logs=$work/logs
mkdir -p "$logs/failures/native-clang" "$logs/failures/windows"
for build in native-clang windows; do
    printf 'program hue_test\ncase Ranges/HueTest.Kind/1\nparam (1, 2, 3)\nat %s/tests/unit/hue_test.cpp:71\n%s\n' \
        "$work" "Expected equality of these values:" >"$logs/failures/$build/1-1.failure"
done
printf 'program hue_test\ncase Ranges/HueTest.Kind/1\nparam (1, 2, 3)\nat %s/tests/unit/hue_test.cpp:72\nsecond\n' "$work" \
    >"$logs/failures/windows/1-2.failure"
cat >"$logs/native-clang-tests.log" <<'LOG'
Test project /somewhere
    Start 1: Ranges/HueTest.Kind/1
1/3 Test #1: Ranges/HueTest.Kind/(1, 2, 3) ...***Failed    0.01 sec
[ RUN      ] Ranges/HueTest.Kind/1
    Start 2: Cuts/ReplayTest.Crash/(1, 2)
2/3 Test #2: Cuts/ReplayTest.Crash/(1, 2) ......................***Exception: SegFault  0.02 sec
[ RUN      ] Cuts/ReplayTest.Crash/0
the last words of the crash
    Start 3: ReplayTest.Fine
3/3 Test #3: ReplayTest.Fine ..................................   Passed    0.01 sec

33% tests passed, 2 tests failed out of 3
LOG
printf 'native-clang: tests\t%s\nwindows: build\t%s\n' "$logs/native-clang-tests.log" "$logs/windows-build.log" \
    >"$logs/failed.txt"
printf '[1/2] Building CXX object a.obj\nfoo.cpp:3:1: error: expected a thing\n[2/2] Linking CXX\n' \
    >"$logs/windows-build.log"
summary=$(cd "$work" && "$source_dir/tools/test_failures.py" summary "$logs")
expected_lines=(
    "Ranges/HueTest.Kind/(1, 2, 3) (hue_test) failed in native-clang, windows (3 assertions failed in all):"
    "    tests/unit/hue_test.cpp:71"
    "    Expected equality of these values:"
    "Cuts/ReplayTest.Crash/(1, 2) (native-clang): Exception: SegFault, with no assertion failed; its output:"
    "    the last words of the crash"
    "windows: build failed: $logs/windows-build.log"
    "    foo.cpp:3:1: error: expected a thing"
)
for line in "${expected_lines[@]}"; do
    count=$(grep -cxF -- "$line" <<<"$summary" || true)
    [ "$count" = 1 ] || fail "the summary has '$line' $count times, not once"
done
count=$(grep -c "with no assertion failed" <<<"$summary" || true)
[ "$count" = 1 ] || fail "the summary has $count tests with no assertion failed, not the one that crashed"
for absent in "tests/unit/hue_test.cpp:72" "Building CXX object" "ReplayTest.Fine"; do
    if grep -qF -- "$absent" <<<"$summary"; then
        fail "the summary has '$absent'"
    fi
done
if [ $failed -ne 0 ]; then
    echo "the summary was:"
    printf '%s\n' "$summary" | sed 's/^/    /'
fi
exit $failed

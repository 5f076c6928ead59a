#!/usr/bin/env bash
# Every check and test:
#
#   tools/test.sh [-j N] [-l LOAD] [-R PATTERN] [--fail-fast]
#
# (tools/test.sh --help lists every spelling of each.)
#
# Installs what is missing; checks the formatting of every C++ source, that
# every include points down the floors (tools/check-includes.sh) and lints the
# GitHub workflows with actionlint (tools/lint-workflows.cjs); configures and
# builds, each with warnings as errors, the native product and its tools with
# GCC, and builds and tests them with Clang, with GCC under AddressSanitizer
# and UndefinedBehaviorSanitizer, and as the Windows cross build under Wine;
# runs clang-tidy (tools/tidy.py) over the portable code with the native Clang
# build, and, with the mingw-w64 target, over the sources only the Windows
# build has (every check on the product's code, fewer on the tests' tools,
# none on the tests), reusing a file's findings while nothing it depends on
# has changed (kept in build/test/PRESET/tidy-cache/); fuzzes the readers of
# a record and its capture for 20 s (tools/fuzz.sh); and checks that every
# test has a timeout and a name that stays the same from build to build.
#
# -R PATTERN: only the tests whose names match PATTERN (ctest's regular
# expression), in each build that has tests: configured and built with
# warnings as errors as always, and none of the other checks. A PATTERN that
# matches no test of any build fails.
#
# Its build trees are its own, build/test/PRESET, apart from the ones a
# developer makes by hand (build/PRESET) and the demo's, so that neither is
# reconfigured nor rebuilt by a test run; a second test command started in
# the same clone while one runs is refused (the lock build/test/lock).
#
# Each step writes its whole output to a log in build/test/logs/. The
# screen gets a line for each step and for each test as it ends (in the
# native builds, whose hundreds of cases take milliseconds each, for those
# that fail or take a second or more, and a count every 100), a line every
# 30 s from a step still at work (what it waits for, when it waits for the
# load), a line for each build (its tests and seconds). Each assertion that
# fails is shown within a second, with its file and line, once in each build
# (tools/test_failures.py, from the files the test programs write as they
# fail: under Wine a whole program is one test, which ctest shows only when it
# has ended); at the end, each failing case once, with the builds it failed
# in and its first assertion, and each other failure with its log. Ctrl-C
# says which steps it stopped, and returns once they have all ended.
#
# The four builds, each followed by its tests (the plain GCC build has
# none), go on side by side: the Windows tests spend most of their time
# waiting for windows (those that share the one screen one at a time, each
# end-to-end case in a Wine prefix and on a screen of its own, beside the
# others), while the native builds build and test.
#
# A build that fails stops its own tests, not the others. A check or a test
# run that fails stops nothing, unless --fail-fast: then the first failure
# stops every step, as Ctrl-C does.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shell-steps.sh

usage() {
    cat <<EOF
usage: tools/test.sh [-j N] [-l LOAD] [-R PATTERN] [--fail-fast]
  -j N, -jN, --jobs N, --jobs=N
        each step runs N jobs at once: compiles, tests, clang-tidy's files (default: $(nproc), every
        core). The four builds and their tests go on side by side, and ninja 1.11 has no job server
        for them to share, so together they may run more than N.
  -l LOAD, -lLOAD, --load LOAD, --load=LOAD
        no compile starts while the machine's load is LOAD or more, and no test while it is more
        than LOAD rounded down to a whole number from 1, as ctest counts (default: no limit). LOAD is
        a number above 0, such as 4 or 1.5.
  -R PATTERN, -RPATTERN, --tests-regex PATTERN, --tests-regex=PATTERN
        only the tests whose names match PATTERN (ctest's -R), in each build that has tests, built as
        always; no other check. A PATTERN that matches no test of any build fails.
  --fail-fast
        the first failure (a failed assertion, test, build or check) stops every step, as Ctrl-C does.
  -h, --help
        this text.
EOF
}
# An option that needs a value: the value, or the problem named (an empty
# one, as from --load= or -l "$UNSET", would leave the option out unsaid).
value_of() {
    if [ $# -lt 2 ] || [ -z "$2" ]; then
        echo "test.sh: $1 needs a value" >&2
        usage >&2
        exit 2
    fi
    printf '%s' "$2"
}
jobs=$(nproc)
load=
pattern=
fail_fast=false
while [ $# -gt 0 ]; do
    case $1 in
        -j | --jobs) jobs=$(value_of "$@"); shift 2 ;;
        -l | --load) load=$(value_of "$@"); shift 2 ;;
        -R | --tests-regex) pattern=$(value_of "$@"); shift 2 ;;
        --jobs=*) jobs=$(value_of --jobs "${1#--jobs=}"); shift ;;
        --load=*) load=$(value_of --load "${1#--load=}"); shift ;;
        --tests-regex=*) pattern=$(value_of --tests-regex "${1#--tests-regex=}"); shift ;;
        -j*) jobs=${1#-j}; shift ;;
        -l*) load=${1#-l}; shift ;;
        -R*) pattern=${1#-R}; shift ;;
        --fail-fast) fail_fast=true; shift ;;
        -h | --help) usage; exit 0 ;;
        *) echo "test.sh: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
    esac
done
case $jobs in
    '' | *[!0-9]* | 0*) echo "test.sh: -j needs a whole number from 1, not '$jobs'" >&2; exit 2 ;;
esac
load_limit=()
ctest_load=()
if [ -n "$load" ]; then
    if ! [[ $load =~ ^[0-9]+(\.[0-9]+)?$ ]] || ! awk -v load="$load" 'BEGIN { exit !(load > 0) }'; then
        echo "test.sh: -l needs a number above 0, such as 4 or 1.5, not '$load'" >&2
        exit 2
    fi
    load_limit=(-l "$load")
    # ctest takes whole numbers and starts a test only while the load,
    # rounded up, leaves room for the test's one processor under its limit:
    # given LOAD itself, it would start none at a load above LOAD - 1 (and
    # with -l 1, none at all on a machine doing anything). One more starts
    # them, much as ninja its compiles, while the load is LOAD (rounded
    # down, and at least 1, below which none would ever start) or less.
    tests_load=$(awk -v load="$load" 'BEGIN { print (load < 1 ? 1 : int(load)) }')
    ctest_load=(--test-load "$((tests_load + 1))")
fi

trees=build/test
logs=$trees/logs
mkdir -p "$trees"
# Two test commands in one clone would share its trees, logs and Wine
# prefixes: the second deletes the first's logs. The lock is held by this
# shell alone: no program it starts inherits it (every command below runs
# with the descriptor closed), so none that outlives it keeps it.
exec 9>>"$trees/lock"
if ! flock -n 9; then
    echo "test.sh: another tools/test.sh is running in this clone ($(cat "$trees/lock" 2>/dev/null || true))," \
        "and would share its build trees and logs in $trees/: wait for it to end, or stop it, then start again" >&2
    exit 1
fi
printf 'process %s, started %s\n' "$$" "$(date '+%F %T')" >"$trees/lock"

run() {
    tools/install-deps.sh

    rm -rf "$logs"
    mkdir -p "$logs/running" "$logs/failures"
    failures=$logs/failed.txt
    : >"$failures"
    echo "Logs: $logs/ (one a step); build trees: $trees/"
    [ -z "$pattern" ] || echo "Only the tests that match '$pattern', in each build that has tests"

    # The four builds at once, each with its tests (but the plain GCC one):
    # the Windows tests, the longest part, wait for windows more than they
    # compute, one at a time. Each runs in a process group of its own, which
    # an early end of this script ends whole.
    pipelines=()
    watcher=
    trap 'stop "a failure (--fail-fast)" 1' USR1
    trap 'stop Ctrl-C 130' INT
    trap 'stop "a signal to end (TERM)" 143' TERM
    trap end_pipelines EXIT

    local notify=()
    ! $fail_fast || notify=(--notify "$$")
    tools/test_failures.py watch "$logs" "${notify[@]}" &
    watcher=$!

    if [ -z "$pattern" ]; then
        # Tracked files and new ones, not the ignored build trees.
        mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
        check "clang-format (${#sources[@]} files)" clang-format --dry-run --Werror "${sources[@]}"
        check "include layering" tools/check-includes.sh
        check "actionlint" node tools/lint-workflows.cjs
    fi

    set -m
    windows &
    pipelines+=($!)
    local preset
    for preset in native native-clang native-sanitize; do
        [ -n "$pattern" ] && [ "$preset" = native ] && continue
        native "$preset" &
        pipelines+=($!)
    done
    set +m
    local pid
    for pid in "${pipelines[@]}"; do
        wait "$pid" || true
    done
    pipelines=()
    trap "" USR1
    end_watcher

    # A build that failed has not said whether it has such tests.
    if [ -n "$pattern" ] && [ ! -s "$failures" ] && ! grep -qx tests "$logs"/*-matched 2>/dev/null; then
        failed "no test of any build matches '$pattern'" "no test matches '$pattern'" ""
    fi
    if [ -s "$failures" ] || any_failed_assertion; then
        summary
        say "FAILED after $SECONDS s:"
        cut -f 1 "$failures" | sed 's/^/    /'
        exit 1
    fi
    say "all passed in $SECONDS s"
}

say() {
    printf '%s\n' "$*"
}

# A step's log file, from its name.
log_of() {
    printf '%s/%s.log' "$logs" "$(printf '%s' "$1" | tr -cs 'A-Za-z0-9' '-' | sed 's/^-//; s/-$//')"
}

# A step at work has a file in $logs/running/, which Ctrl-C lists.
running_file() {
    printf '%s/running/%s' "$logs" "$(basename "$(log_of "$1")" .log)"
}

# failed LINE NAME LOG: says "FAILED  LINE", notes NAME and its LOG for the
# summary, and, with --fail-fast, has the whole command stop.
failed() {
    say "FAILED  $1"
    printf '%s\t%s\n' "$2" "$3" >>"$failures"
    stop_if_fail_fast
}

stop_if_fail_fast() {
    if $fail_fast; then
        kill -USR1 $$ 2>/dev/null || true
    fi
}

any_failed_assertion() {
    [ -n "$(find "$logs/failures" -name '*.failure' -print -quit)" ]
}

# A line at most 100 characters long, cut at a space.
shortened() {
    local line=$1
    if [ ${#line} -gt 100 ]; then
        line=${line:0:100}
        line="${line% *} …"
    fi
    printf '%s' "$line"
}

# ctest's line for a test that has ended: its count, the number of tests,
# its name (which may hold spaces, up to the dots or stars that pad it), its
# seconds and tenths.
test_line='^ *([0-9]+)/([0-9]+) Test +#[0-9]+: (.+[^ .]) \.*( +|\*\*\*)[A-Za-z][^*]* ([0-9]+)\.([0-9]+) sec$'

# What a step is at, from its log: for a test run, how many tests have ended
# and the last; for any other, the log's last line.
progress_of() {
    local log=$1 kind=$2 last
    if [ "$kind" = tests ]; then
        local pattern=$test_line
        last=$(grep -E "$pattern" "$log" 2>/dev/null | tail -n 1 || true)
        if [[ $last =~ $pattern ]]; then
            printf '%s of %s tests ended, the last %s' "$(grep -cE "$pattern" "$log")" "${BASH_REMATCH[2]}" \
                "$(shortened "${BASH_REMATCH[3]%%  # GetParam*}")"
        else
            printf 'no test has ended yet'
        fi
    else
        shortened "$(tail -n 1 "$log" 2>/dev/null || true)"
    fi
}

# progress_line NAME LOG KIND LIMITED WAITED: a step's line, what it is at
# after WAITED s; with LIMITED "load", a step that starts nothing while the
# load is -l's or more, and that says so.
progress_line() {
    local name=$1 log=$2 kind=$3 limited=$4 waited=$5 load_now waiting=
    if [ -n "$limited" ] && [ -n "$load" ]; then
        # ninja starts no compile at a load of LOAD or more; ctest no
        # test at one above LOAD rounded down (below).
        local limit=$load over='now >= limit'
        [ "$kind" = tests ] && limit=$tests_load over='now > limit'
        read -r load_now _ </proc/loadavg
        if awk -v now="$load_now" -v limit="$limit" "BEGIN { exit !($over) }"; then
            waiting="waiting: load $load_now ≥ $limit; "
        fi
    fi
    say "  ... $name: ${waited} s: $waiting$(progress_of "$log" "$kind")"
}

# at_work NAME LOG KIND [load]: the step NAME is at work (a file in
# $logs/running/, which Ctrl-C lists), with a line every 30 s until
# done_working NAME; sets ticker_pid.
at_work() {
    printf '%s\n' "$1" >"$(running_file "$1")"
    ticker_start 30 progress_line "$1" "$2" "$3" "${4:-}"
}

done_working() {
    ticker_end "$ticker_pid"
    rm -f "$(running_file "$1")"
}

# Runs a command that writes only to its log, with a line every 30 s while
# it lasts.
with_progress() {
    local name=$1 log=$2 limited=$3
    shift 3
    local ticker_pid status=0
    at_work "$name" "$log" step "$limited"
    "$@" >"$log" 2>&1 &
    wait "$!" || status=$?
    done_working "$name"
    return "$status"
}

# step NAME COMMAND...: runs COMMAND with its output in a log of its own,
# says in one line how it went, and notes NAME when it fails; its exit code is
# COMMAND's. A step whose name ends in ": build" waits for -l's load.
step() {
    local name=$1
    shift
    local log start=$SECONDS limited=
    log=$(log_of "$name")
    case $name in *": build") limited=load ;; esac
    if with_progress "$name" "$log" "$limited" "$@"; then
        say "passed  $name ($((SECONDS - start)) s)"
    else
        failed "$name ($((SECONDS - start)) s): $log" "$name" "$log"
        return 1
    fi
}

# check NAME COMMAND...: a step that stops nothing when it fails.
check() {
    step "$@" || true
}

# Prints a line for each test of ctest's output as it ends: every test of a
# build whose tests are whole programs (the Windows build), and elsewhere each
# test that fails or takes a second or more, with a count every 100 tests.
# ctest's own line is padded with dots to one width; this one is not.
test_lines() {
    local preset=$1 each=$2 log=$3 line status
    local pattern=$test_line
    while IFS= read -r line; do
        [[ $line =~ $pattern ]] || continue
        case $line in
            *" Passed "*) status=passed ;;
            *"Not Run"* | *Skipped*) status=skipped ;;
            *) status=FAILED ;;
        esac
        if [ "$each" = all ] || [ $status != passed ] || [ "${BASH_REMATCH[5]}" -ge 1 ]; then
            printf '  %s: %-7s %5s.%s s  %s\n' "$preset" "$status" "${BASH_REMATCH[5]}" "${BASH_REMATCH[6]:0:1}" \
                "${BASH_REMATCH[3]%%  # GetParam*}"
        elif [ $((BASH_REMATCH[1] % 100)) -eq 0 ]; then
            printf '  %s: %d of %d tests\n' "$preset" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
        fi
        [ $status != FAILED ] || stop_if_fail_fast
    done
}

# run_tests PRESET TREE [each]: ctest over the tree, its whole output in a
# log, a line for each test, and one for the build. Each failed assertion is
# written at once to a folder of the build's own, which the watcher shows.
run_tests() {
    local preset=$1 tree=$2 each=${3:-slow}
    local name="$preset: tests" log start=$SECONDS
    log=$(log_of "$name")
    local failure_dir=$PWD/$logs/failures/$preset
    mkdir -p "$failure_dir"
    # Under Wine the folder is named as Windows sees it: Z: is the root.
    [ "$preset" = windows ] && failure_dir="Z:${failure_dir//\//\\}"
    local only=()
    [ -z "$pattern" ] || only=(-R "$pattern" --no-tests=ignore)
    : >"$log"
    local ticker_pid
    at_work "$name" "$log" tests load
    set +e
    CORNERBOT_FAILURE_DIR=$failure_dir ctest --test-dir "$tree" --output-on-failure -j "$jobs" "${ctest_load[@]}" \
        "${only[@]}" 2>&1 | tee "$log" | test_lines "$preset" "$each" "$log"
    local status=${PIPESTATUS[0]}
    set -e
    done_working "$name"
    local summary
    summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no tests ran")
    if [ -n "$pattern" ]; then
        # ctest says nothing of a pattern that matches no test here.
        if [ "$status" -eq 0 ] && ! grep -qE '^[0-9]+% tests passed' "$log"; then
            echo "no tests" >"$logs/$preset-matched"
            say "        $preset: no test matches '$pattern' ($((SECONDS - start)) s)"
            return 0
        fi
        echo "tests" >"$logs/$preset-matched"
    fi
    if [ "$status" -eq 0 ]; then
        say "passed  $preset: $summary, $((SECONDS - start)) s"
    else
        failed "$preset: $summary, $((SECONDS - start)) s: $log" "$name" "$log"
    fi
}

# The Windows build and its tests. The tests open windows and move the mouse:
# they get a screen of their own, whatever display the user has. One screen
# for all of them: every Wine program of a prefix must talk to the same X
# server, or one program's desktop window is another's bad X resource.
windows() {
    local tree=$trees/windows
    step "windows: configure" cmake --preset windows -B "$tree" -DCORNERBOT_WERROR=ON || return 0
    # The tree's Wine prefixes are made while the build builds, not by the
    # first tests.
    local prefix prefix_pids=()
    while read -r prefix; do
        tools/wine-run.sh "$prefix" >>"$logs/windows-wine-prefixes.log" 2>&1 &
        prefix_pids+=($!)
    done <"$tree/wine-prefixes.txt"
    step "windows: build" cmake --build "$tree" -j "$jobs" -- "${load_limit[@]}" || return 0
    # The end-to-end cases are listed (each program once under Wine) when a
    # ctest first reads the tree after the build: here, once the prefixes
    # are made.
    wait "${prefix_pids[@]}" || true
    local tidy_pid=
    if [ -z "$pattern" ]; then
        check "windows: test timeouts" tools/check-tests.sh "$tree"
        # clang-tidy computes while the tests mostly wait for windows. The
        # portable files are the native Clang build's to check: once its
        # configure has written which they are.
        while [ ! -e "$logs/native-clang-configured" ]; do
            sleep 1
        done
        check "clang-tidy, Windows build" \
            tools/tidy-windows.sh -j "$jobs" "$tree" --except "$trees/native-clang" --skip-tests &
        tidy_pid=$!
    fi
    local private_screen_pid private_screen_display
    if ! private_screen_start "$logs/xvfb.log"; then
        failed "windows: Xvfb did not start: $logs/xvfb.log" "windows: Xvfb" "$logs/xvfb.log"
        [ -z "$tidy_pid" ] || wait "$tidy_pid" || true
        return 0
    fi
    # Copies of a prefix that a test stopped by force left behind.
    rm -rf "$tree"/*-copies
    DISPLAY=$private_screen_display run_tests windows "$tree" all
    # What is left of the shared prefix's Wine (its desktop window, its
    # services) ends before its screen does, and before this command.
    wine_end "$PWD/$tree/wineprefix"
    private_screen_end
    [ -z "$tidy_pid" ] || wait "$tidy_pid" || true
}

# A native build and its tests, at a lower priority than the Windows build,
# whose tests take longest and start only once it is built: on 2 cores, the
# Windows build and then its tests, which mostly wait, set the run's length
# unless they come first. Configured and built in a tree of this script's
# own, with warnings as errors.
native() {
    local preset=$1 tree=$trees/$1
    # The Windows build's clang-tidy waits for this mark: however this ends.
    trap 'touch "$logs/$preset-configured"' EXIT
    renice -n 10 -p "$BASHPID" >/dev/null
    # The plain GCC build gives GCC's warnings over the native product and
    # its tools at -O3; GCC's run of the tests is the sanitizer build's.
    local options=()
    [ "$preset" = native ] && options=(-DCORNERBOT_TESTS=OFF)
    local configured=true
    step "$preset: configure" cmake --preset "$preset" -B "$tree" -DCORNERBOT_WERROR=ON "${options[@]}" ||
        configured=false
    touch "$logs/$preset-configured"
    $configured || return 0
    step "$preset: build" cmake --build "$tree" -j "$jobs" -- "${load_limit[@]}" || return 0
    [ "$preset" = native ] && return 0
    if [ -z "$pattern" ]; then
        if [ "$preset" = native-clang ]; then
            check "$preset: test timeouts and names" tools/check-tests.sh "$tree" --names
            # This build's compile_commands.json: Clang's own flags, and
            # every portable source.
            check "clang-tidy, native build" tools/tidy.py "$tree" -j "$jobs" --skip-tests
            check "fuzzing the record and capture readers for 20 s" tools/fuzz.sh -t 20 "$tree"
        else
            check "$preset: test timeouts" tools/check-tests.sh "$tree"
        fi
    fi
    run_tests "$preset" "$tree"
}

end_watcher() {
    if [ -n "$watcher" ]; then
        kill -TERM "$watcher" 2>/dev/null || true
        wait "$watcher" 2>/dev/null || true
        watcher=
    fi
}

# Ends every pipeline's process group and returns once all their processes
# have ended (within 10 s; then by force), and the Wine of the tree's
# prefixes with them.
end_pipelines() {
    local pid waited
    for pid in "${pipelines[@]}"; do
        kill -TERM -- -"$pid" 2>/dev/null || true
    done
    for pid in "${pipelines[@]}"; do
        waited=0
        while kill -0 -- -"$pid" 2>/dev/null; do
            if [ $waited -ge 100 ]; then
                kill -KILL -- -"$pid" 2>/dev/null || true
                break
            fi
            sleep 0.1
            waited=$((waited + 1))
        done
        wait "$pid" 2>/dev/null || true
    done
    if [ ${#pipelines[@]} -gt 0 ] && [ -e "$trees/windows/wine-prefixes.txt" ]; then
        local prefix
        while read -r prefix; do
            wine_end "$prefix"
        done <"$trees/windows/wine-prefixes.txt"
    fi
    pipelines=()
    end_watcher
}

# The failures, each once: the failed assertions of the test programs, the
# other failed tests and the failed steps.
summary() {
    tools/test_failures.py summary "$logs"
}

# Ctrl-C, a signal to end, or with --fail-fast the first failure: says what
# it stopped (the steps at work then, each with its log), ends them and
# returns once they have ended, with what failed so far.
stop() {
    trap '' USR1 INT TERM
    # The assertions that failed up to now come first.
    end_watcher
    local file name
    say ""
    say "STOPPED by $1 after $SECONDS s; the steps at work then (their logs in $logs/):"
    for file in "$logs"/running/*; do
        [ -e "$file" ] || continue
        name=$(cat "$file")
        say "    $name: $(log_of "$name")"
    done
    end_pipelines
    if [ -s "$failures" ] || any_failed_assertion; then
        summary
    fi
    exit "$2"
}

run 9>&-

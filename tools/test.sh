#!/usr/bin/env bash
# Every check and test:
#
#   tools/test.sh [-j N] [-l LOAD]
#
# -j N: each step runs N jobs at once (default: every core): ninja's compiles,
# ctest's tests, clang-tidy's files. The four builds go on side by side and
# ninja 1.11 has no job server to share between them, so together they may run
# more. -l LOAD: no step starts a further compile or test while the machine's
# load is LOAD or more (none unless given).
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
# Its build trees are its own, build/test/PRESET, apart from the ones a
# developer makes by hand (build/PRESET) and the demo's, so that neither is
# reconfigured nor rebuilt by a test run. Each step writes its whole output
# to a log in build/test/logs/. The screen gets a line for each step and for
# each test as it ends (in the native builds, whose hundreds of cases take
# milliseconds each, for those that fail or take a second or more, and a
# count every 100), a line every 30 s from a step still at work, a line for
# each build (its tests and seconds), and at the end the output of every
# failed step and test in full. Ctrl-C says which steps it stopped.
#
# The four builds, each followed by its tests (the plain GCC build has
# none), go on side by side: the Windows tests spend most of their time
# waiting for windows (those that share the one screen one at a time, each
# end-to-end case in a Wine prefix and on a screen of its own, beside the
# others), while the native builds build and test.
#
# A build that fails stops its own tests, not the others. A check or a test
# run that fails stops nothing: the summary at the end names every one that
# failed.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: tools/test.sh [-j N] [-l LOAD]"
    echo "  -j N     each step runs N jobs at once: compiles, tests, clang-tidy's files (default: $(nproc), every core)."
    echo "           The four builds and their tests go on side by side, and ninja 1.11 has no job server"
    echo "           for them to share, so together they may run more than N."
    echo "  -l LOAD  no compile or test starts while the machine's load is LOAD or more (default: no limit)"
}
jobs=$(nproc)
load=
while [ $# -gt 0 ]; do
    case $1 in
        -j | --jobs | -l | --load)
            [ $# -ge 2 ] || { usage >&2; exit 2; }
            case $1 in -j | --jobs) jobs=$2 ;; *) load=$2 ;; esac
            shift 2 ;;
        -j*) jobs=${1#-j}; shift ;;
        -l*) load=${1#-l}; shift ;;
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
    case $load in
        *[!0-9]* | 0*) echo "test.sh: -l needs a whole number from 1, not '$load'" >&2; exit 2 ;;
    esac
    load_limit=(-l "$load")
    ctest_load=(--test-load "$load")
fi

tools/install-deps.sh

trees=build/test
logs=$trees/logs
rm -rf "$logs"
mkdir -p "$logs/running"
failures=$logs/failed.txt
: >"$failures"
echo "Logs: $logs/ (one a step); build trees: $trees/"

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

# ticker NAME LOG: a line every 30 s, the log's last line, until it is ended.
ticker() {
    local name=$1 log=$2 waited=0 nap
    trap 'kill "$nap" 2>/dev/null; exit 0' TERM
    while true; do
        sleep 30 &
        nap=$!
        wait "$nap"
        waited=$((waited + 30))
        say "  ... $name: ${waited} s: $(tail -n 1 "$log" 2>/dev/null | cut -c 1-100)"
    done
}

# Runs a command that writes only to its log, with a line every 30 s while
# it lasts: the log's last line.
with_progress() {
    local name=$1 log=$2
    shift 2
    printf '%s\n' "$name" >"$(running_file "$name")"
    "$@" >"$log" 2>&1 &
    local pid=$!
    ticker "$name" "$log" &
    local ticker_pid=$! status=0
    wait "$pid" || status=$?
    kill "$ticker_pid" 2>/dev/null || true
    wait "$ticker_pid" 2>/dev/null || true
    rm -f "$(running_file "$name")"
    return "$status"
}

# step NAME COMMAND...: runs COMMAND with its output in a log of its own,
# says in one line how it went, and notes NAME when it fails; its exit code is
# COMMAND's.
step() {
    local name=$1
    shift
    local log start=$SECONDS
    log=$(log_of "$name")
    if with_progress "$name" "$log" "$@"; then
        say "passed  $name ($((SECONDS - start)) s)"
    else
        say "FAILED  $name ($((SECONDS - start)) s): $log"
        printf '%s\t%s\n' "$name" "$log" >>"$failures"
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
    local preset=$1 each=$2 line status
    local pattern='^ *([0-9]+)/([0-9]+) Test +#[0-9]+: ([^ ]+) .* ([0-9]+)\.([0-9]+) sec$'
    while IFS= read -r line; do
        [[ $line =~ $pattern ]] || continue
        case $line in
            *" Passed "*) status=passed ;;
            *"Not Run"* | *Skipped*) status=skipped ;;
            *) status=FAILED ;;
        esac
        if [ "$each" = all ] || [ $status != passed ] || [ "${BASH_REMATCH[4]}" -ge 1 ]; then
            printf '  %s: %-7s %5s.%s s  %s\n' "$preset" "$status" "${BASH_REMATCH[4]}" "${BASH_REMATCH[5]:0:1}" \
                "${BASH_REMATCH[3]}"
        elif [ $((BASH_REMATCH[1] % 100)) -eq 0 ]; then
            printf '  %s: %d of %d tests\n' "$preset" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
        fi
    done
}

# run_tests PRESET TREE [each]: ctest over the tree, its whole output in a
# log, a line for each test, and one for the build.
run_tests() {
    local preset=$1 tree=$2 each=${3:-slow}
    local name="$preset: tests" log start=$SECONDS
    log=$(log_of "$name")
    printf '%s\n' "$name" >"$(running_file "$name")"
    : >"$log"
    ticker "$name" "$log" &
    local ticker_pid=$!
    set +e
    ctest --test-dir "$tree" --output-on-failure -j "$jobs" "${ctest_load[@]}" 2>&1 | tee "$log" | test_lines "$preset" "$each"
    local status=${PIPESTATUS[0]}
    set -e
    kill "$ticker_pid" 2>/dev/null || true
    wait "$ticker_pid" 2>/dev/null || true
    rm -f "$(running_file "$name")"
    local summary
    summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no tests ran")
    if [ "$status" -eq 0 ]; then
        say "passed  $preset: $summary, $((SECONDS - start)) s"
    else
        say "FAILED  $preset: $summary, $((SECONDS - start)) s: $log"
        printf '%s\t%s\n' "$name" "$log" >>"$failures"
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
    check "windows: test timeouts" tools/check-tests.sh "$tree"
    # clang-tidy computes while the tests mostly wait for windows. The
    # portable files are the native Clang build's to check: once its
    # configure has written which they are.
    while [ ! -e "$logs/native-clang-configured" ]; do
        sleep 1
    done
    check "clang-tidy, Windows build" \
        tools/tidy-windows.sh -j "$jobs" "$tree" --except "$trees/native-clang" --skip-tests &
    local tidy_pid=$!
    exec 3< <(exec Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp 2>"$logs/xvfb.log")
    local xvfb_pid=$!
    local display_number
    if ! read -r -t 30 display_number <&3; then
        say "FAILED  windows: Xvfb did not start: $logs/xvfb.log"
        printf '%s\t%s\n' "windows: Xvfb" "$logs/xvfb.log" >>"$failures"
        wait "$tidy_pid" || true
        return 0
    fi
    # Copies of a prefix that a test stopped by force left behind.
    rm -rf "$tree"/*-copies
    DISPLAY=":$display_number" run_tests windows "$tree" all
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    wait "$tidy_pid" || true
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
    if [ "$preset" = native-clang ]; then
        check "$preset: test timeouts and names" tools/check-tests.sh "$tree" --names
        # This build's compile_commands.json: Clang's own flags, and every
        # portable source.
        check "clang-tidy, native build" tools/tidy.py "$tree" -j "$jobs" --skip-tests
        check "fuzzing the record and capture readers for 20 s" tools/fuzz.sh -t 20 "$tree"
    else
        check "$preset: test timeouts" tools/check-tests.sh "$tree"
    fi
    run_tests "$preset" "$tree"
}

# Tracked files and new ones, not the ignored build trees.
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
check "clang-format (${#sources[@]} files)" clang-format --dry-run --Werror "${sources[@]}"
check "include layering" tools/check-includes.sh
check "actionlint" node tools/lint-workflows.cjs

# The four builds at once, each with its tests (but the plain GCC one): the
# Windows tests, the longest part, wait for windows more than they compute,
# one at a time. Each runs in a process group of its own, which an early end
# of this script ends whole.
pipelines=()
end_pipelines() {
    local pid
    for pid in "${pipelines[@]}"; do
        kill -- -"$pid" 2>/dev/null || true
    done
}
# Ctrl-C says what it stopped: the steps at work then, each with its log.
stopped() {
    local file name
    say ""
    say "STOPPED by $1 after $SECONDS s; the steps at work then (their logs in $logs/):"
    for file in "$logs"/running/*; do
        [ -e "$file" ] || continue
        name=$(cat "$file")
        say "    $name: $(log_of "$name")"
    done
    exit 130
}
trap end_pipelines EXIT
trap 'stopped Ctrl-C' INT
trap 'stopped "a signal to end (TERM)"' TERM
set -m
windows &
pipelines+=($!)
for preset in native native-clang native-sanitize; do
    native "$preset" &
    pipelines+=($!)
done
set +m
for pid in "${pipelines[@]}"; do
    wait "$pid" || true
done
pipelines=()

if [ -s "$failures" ]; then
    while IFS=$'\t' read -r name log; do
        say ""
        say "==== $name: $log"
        case $name in
            *": tests")
                # The failed tests' output, not the lines of those that passed.
                grep -Ev '^ *(Start +[0-9]+: |[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed )' "$log" ;;
            *) cat "$log" ;;
        esac
    done <"$failures"
    say ""
    say "FAILED after $SECONDS s:"
    cut -f 1 "$failures" | sed 's/^/    /'
    exit 1
fi
say "all passed in $SECONDS s"

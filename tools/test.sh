#!/usr/bin/env bash
# Every check and test: installs what is missing; checks the formatting of
# every C++ source, that every include points down the floors
# (tools/check-includes.sh) and lints the GitHub workflows with actionlint
# (tools/lint-workflows.cjs); configures, builds and tests the native build with GCC and
# with Clang, the GCC build again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the Windows cross build under Wine, each with
# warnings as errors; runs clang-tidy over the portable code and, with the
# mingw-w64 target, over every source of the Windows build; and checks that
# every test has a timeout and a name that stays the same from build to build.
#
# A build that fails stops the run. A check or a test run that fails does not:
# the others still run, and the summary at the end names every one that failed.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=$(nproc)
failed=()

# check NAME COMMAND...: runs COMMAND, and notes NAME when it fails.
check() {
    local name=$1
    shift
    echo "== $name"
    if ! "$@"; then
        echo "== $name: FAILED"
        failed+=("$name")
    fi
}

tidy() {
    run-clang-tidy -p "$1" -j "$jobs" -quiet 2>&1 | { grep -v ' warnings generated\.$' || true; }
}

# Tracked files and new ones, not the ignored build trees.
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
check "clang-format (${#sources[@]} files)" clang-format --dry-run --Werror "${sources[@]}"
check "include layering" tools/check-includes.sh
check "actionlint" node tools/lint-workflows.cjs

for preset in native native-clang native-sanitize windows; do
    build=build/$preset
    echo "== $preset: build"
    cmake --preset "$preset" -DCORNERBOT_WERROR=ON >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    if [ "$preset" = native ]; then
        check "$preset: test timeouts and names" tools/check-tests.sh "$build" --names
    else
        check "$preset: test timeouts" tools/check-tests.sh "$build"
    fi
    if [ "$preset" = native-clang ]; then
        # This build's compile_commands.json: Clang's own flags, and every
        # portable source and native test and benchmark.
        check "clang-tidy ($(jq length "$build/compile_commands.json") files)" tidy "$build"
    fi
    if [ "$preset" = windows ]; then
        check "clang-tidy, Windows build" tools/tidy-windows.sh "$build"
    fi
    if [ "$preset" = windows ]; then
        # The Windows tests open windows and move the mouse: they get a screen
        # of their own, whatever display the user has. One screen for all of
        # them: every Wine program of a prefix must talk to the same X server,
        # or one program's desktop window is another's bad X resource.
        exec 3< <(exec Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp 2>/dev/null)
        xvfb_pid=$!
        trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
        read -r -t 30 display_number <&3
        check "$preset: tests" env DISPLAY=":$display_number" ctest --preset "$preset" -j "$jobs"
    else
        check "$preset: tests" ctest --preset "$preset" -j "$jobs"
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "== FAILED:"
    printf '    %s\n' "${failed[@]}"
    exit 1
fi
echo "== all passed"

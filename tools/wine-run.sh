#!/usr/bin/env bash
# Runs a Windows program under Wine the way cornerbot's tests and demo need it:
#
#   tools/wine-run.sh [--copy-of] PREFIX PROGRAM.exe [ARGUMENTS...]
#   tools/wine-run.sh PREFIX              only makes the prefix, when it is new
#
# PREFIX is a private Wine prefix, made on first use, so nothing of the user's
# own ~/.wine is read or changed. In it:
#   - Decorated = N: Wine draws the window frames itself; with no window
#     manager (bare Xvfb) they would otherwise stay black.
#   - Managed = N: hiding or destroying a top-level window does not wait 2 s
#     for a window manager that is not there.
#   - a Chinese font is linked behind the UI fonts, so "找不到！" renders.
#   - Wine's own fonts are in its Fonts folder.
# With no DISPLAY, or with --copy-of whatever DISPLAY says, the program runs
# on a private Xvfb screen of 1600 × 1000, which nothing shows (standard error
# says which, and how to stop the program), and the prefix's Wine processes
# are ended before that screen goes.
# --copy-of: the program runs in a copy of PREFIX made for it alone (beside
# PREFIX, in PREFIX-copies/, removed when the program ends), on a screen of
# its own, so that any number of such programs run side by side; its
# environment's CORNERBOT_PREFIX_COPY names the copy, so that a test may change
# the copy's settings (the window frame) and leave PREFIX as it was. Its program
# libraries and fonts, which Wine only reads, are hard links to PREFIX's (30
# MB of its 700 MB are the copy's own: the registry, the .ini files, the
# user's folders). A prefix made by another install of Wine is made again,
# so that no copy updates the files it shares.
# All Wine programs of one prefix must talk to one X server, so whoever runs
# several at once (tools/test.sh, the demo) gives them one DISPLAY.
# The program's exit code is this script's exit code; its standard output and
# error come out when it has ended.
#
# CORNERBOT_TIME_LIMIT=SECONDS (ctest sets it for each test, a few seconds
# under the test's own timeout): a program still running then is ended, with
# the Windows programs it started, and what it wrote up to then comes out
# after a line that says so; exit code 124. ctest's own timeout ends this
# script with a signal that leaves no time to say anything.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/shell-steps.sh"

own_screen=false
copy=false
if [ "${1:-}" = --copy-of ]; then
    own_screen=true
    copy=true
    shift
fi
if [ $# -lt 1 ]; then
    echo "usage: $0 [--copy-of] PREFIX [PROGRAM.exe [ARGUMENTS...]]" >&2
    exit 2
fi
prefix=$(realpath -m "$1")
shift

export WINEPREFIX="$prefix"
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_command=wine
if [ -x /usr/lib/wine/wine64 ]; then
    wine_command=/usr/lib/wine/wine64
fi

# The first wine call of a prefix starts Wine's service processes, which
# inherit its standard output and error; keep them off the caller's pipes.
# Stopped half way (each step runs in the background, so that a signal is
# taken at once, not when the step ends), it ends the Wine processes it
# started; the prefix is not marked ready, so the next call makes it again.
setup_step=
setup_prefix() {
    trap '[ -z "$setup_step" ] || kill "$setup_step" 2>/dev/null; wineserver -k >/dev/null 2>&1; exit 130' INT TERM
    mkdir -p "$prefix"
    wineboot -i >"$prefix.log" 2>&1 </dev/null &
    setup_step=$!
    wait "$setup_step"
    # Wine's own fonts (Marlett draws the caption buttons), where the loader
    # does not find them by itself.
    if [ -d /usr/share/wine/fonts ]; then
        cp -n /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
    fi
    local x11='HKCU\Software\Wine\X11 Driver'
    local links='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
    {
        "$wine_command" reg add "$x11" /v Decorated /d N /f
        "$wine_command" reg add "$x11" /v Managed /d N /f
        for face in 'Tahoma' 'MS Shell Dlg' 'MS Shell Dlg 2' 'MS Sans Serif' 'Microsoft Sans Serif'; do
            "$wine_command" reg add "$links" /v "$face" /t REG_MULTI_SZ \
                /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f
        done
        wineserver -w
    } >>"$prefix.log" 2>&1 </dev/null &
    setup_step=$!
    wait "$setup_step"
    setup_step=
    wine_stamp >"$prefix/.cornerbot-ready"
    trap - INT TERM
}

# Which install of Wine made a prefix: Wine updates a prefix whose stamp of
# its setup file differs.
wine_stamp() {
    stat -c %Y /usr/share/wine/wine.inf 2>/dev/null || true
}

# Tests may run in parallel: one of them makes the prefix, the others wait.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ ! -e "$prefix/.cornerbot-ready" ] || [ "$(cat "$prefix/.cornerbot-ready")" != "$(wine_stamp)" ]; then
    setup_prefix
fi
copy_folder=
if $copy && [ $# -gt 0 ]; then
    mkdir -p "$prefix-copies"
    copy_folder=$(mktemp -d "$prefix-copies/XXXXXX")
    trap 'rm -rf "$copy_folder"; exit 130' INT TERM
    cp -al "$prefix/." "$copy_folder/"
    find "$copy_folder" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
        -o -iname '*.nls' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.tlb' \
        -o -iname '*.ttf' -o -iname '*.ttc' \) \
        -exec sh -c 'for file; do cp -p "$file" "$file.own" && mv "$file.own" "$file"; done' sh {} +
    export WINEPREFIX="$copy_folder"
    export CORNERBOT_PREFIX_COPY="$copy_folder"
fi
flock -u 9
exec 9>&-
[ $# -eq 0 ] && exit 0

# Wine's service processes (and the desktop process, started with the first
# window) live on after the program and hold whatever standard output and
# error they inherited, so a caller reading the program's output through a
# pipe would wait for them. The program writes to files instead, which are
# copied out when it ends.
output=$(mktemp)
errors=$(mktemp)
private_screen_pid=
wine_and_screen_end() {
    # The screen is the program's alone, so once the program has ended what
    # is left of the prefix's Wine (its desktop window, its services) is only
    # waiting to time out; ended first, it does not see its X server go and
    # report "X connection to :N broken". It is waited for: a prefix copy
    # removed under a wineserver still going lets the next copy, made at the
    # same inode, reach that dying server, whose socket is named by the
    # prefix folder's device and inode.
    if [ -n "$private_screen_pid" ]; then
        wine_end "$WINEPREFIX"
        private_screen_end
    fi
}
trap 'wine_and_screen_end; rm -rf "$output" "$errors" ${copy_folder:+"$copy_folder"}' EXIT
trap 'exit 130' INT TERM
program_name=$(basename "$1")

if $own_screen || [ -z "${DISPLAY:-}" ]; then
    if ! private_screen_start /dev/null; then
        echo "wine-run.sh: Xvfb did not start" >&2
        exit 1
    fi
    export DISPLAY=$private_screen_display
    echo "wine-run.sh: $program_name runs on a private screen, $DISPLAY, which nothing shows;" \
        "it stops when the program ends, or with Ctrl-C (or kill $$)" >&2
fi

# In the background, so that Ctrl-C (which a background program does not
# get) is taken at once and passed on.
if [ -n "${CORNERBOT_TIME_LIMIT:-}" ]; then
    # timeout ends the program's whole process group: the Windows programs
    # it started too.
    timeout -k 3 "$CORNERBOT_TIME_LIMIT" "$wine_command" "$@" >"$output" 2>"$errors" </dev/null &
else
    "$wine_command" "$@" >"$output" 2>"$errors" </dev/null &
fi
program_pid=$!
trap 'kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; exit 130' INT TERM
status=0
wait "$program_pid" || status=$?
trap 'exit 130' INT TERM
if [ -n "${CORNERBOT_TIME_LIMIT:-}" ] && { [ $status -eq 124 ] || [ $status -eq 137 ]; }; then
    echo "wine-run.sh: $program_name was still running after ${CORNERBOT_TIME_LIMIT} s and was ended;" \
        "what it wrote up to then follows, its last line the step it was at" >&2
    status=124
fi
cat "$output"
cat "$errors" >&2
exit $status

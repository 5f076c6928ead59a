#!/usr/bin/env bash
# Runs a Windows program under Wine the way cornerbot's tests and demo need it:
#
#   tools/wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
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
# With no DISPLAY, the program runs on a private Xvfb screen of 1600 × 1000,
# and the prefix's Wine processes are ended before that screen goes.
# All Wine programs of one prefix must talk to one X server, so whoever runs
# several at once (tools/test.sh, the demo) gives them one DISPLAY.
# The program's exit code is this script's exit code; its standard output and
# error come out when it has ended.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 PREFIX [PROGRAM.exe [ARGUMENTS...]]" >&2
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
setup_prefix() {
    mkdir -p "$prefix"
    wineboot -i >"$prefix.log" 2>&1 </dev/null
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
    } >>"$prefix.log" 2>&1 </dev/null
    touch "$prefix/.cornerbot-ready"
}

# Tests may run in parallel: one of them makes the prefix, the others wait.
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ ! -e "$prefix/.cornerbot-ready" ]; then
    setup_prefix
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
trap 'rm -f "$output" "$errors"' EXIT
set +e
if [ -n "${DISPLAY:-}" ]; then
    "$wine_command" "$@" >"$output" 2>"$errors" </dev/null
    status=$?
else
    # The screen is the program's alone, so once the program has ended what
    # is left of the prefix's Wine (its desktop window, its services) is only
    # waiting to time out; ended first, it does not see its X server go and
    # report "X connection to :N broken".
    xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
        sh -c '"$@"; status=$?; wineserver -k; exit $status' sh "$wine_command" "$@" \
        >"$output" 2>"$errors" </dev/null
    status=$?
fi
set -e
cat "$output"
cat "$errors" >&2
exit $status

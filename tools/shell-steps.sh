# The steps the tools' scripts share, read with `. tools/shell-steps.sh`
# (tools/test.sh, tools/demo.sh, tools/wine-run.sh): a private X screen, the
# end of a Wine prefix's programs, and a line every so many seconds from a
# step that says nothing meanwhile.

# private_screen_start ERRORS [--own-session]: starts Xvfb on a free display,
# a screen of 1600 × 1000 that nothing shows, with its own messages in the
# file ERRORS; sets private_screen_pid and private_screen_display (":N").
# Returns 1 when Xvfb has not named its display within 30 s (its process is
# then still private_screen_pid's). --own-session: Xvfb runs in a session of
# its own, so that Ctrl-C reaches only the script, which ends it in order.
private_screen_start() {
    local errors=$1 session=()
    [ "${2:-}" != --own-session ] || session=(setsid)
    local screen_fd display_number
    exec {screen_fd}< <(exec "${session[@]}" Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp \
        </dev/null 2>"$errors")
    private_screen_pid=$!
    if ! read -r -t 30 display_number <&"$screen_fd"; then
        exec {screen_fd}<&-
        return 1
    fi
    exec {screen_fd}<&-
    private_screen_display=":$display_number"
}

# private_screen_end: ends the screen private_screen_start started, if any,
# and returns once it has ended.
private_screen_end() {
    if [ -n "${private_screen_pid:-}" ]; then
        kill "$private_screen_pid" 2>/dev/null || true
        wait "$private_screen_pid" 2>/dev/null || true
        private_screen_pid=
    fi
}

# wine_end PREFIX: ends every Wine program of PREFIX (its desktop window and
# services too) and returns once they have ended; before their X screen
# goes, so that none reports "X connection to :N broken".
wine_end() {
    WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$1 wineserver -w >/dev/null 2>&1 || true
}

# ticker_start SECONDS COMMAND...: runs COMMAND WAITED in the background every
# SECONDS s, WAITED the seconds since it started, until ticker_end; sets
# ticker_pid.
ticker_start() {
    local every=$1
    shift
    (
        nap=
        trap '[ -z "$nap" ] || kill "$nap" 2>/dev/null; exit 0' TERM
        waited=0
        while true; do
            sleep "$every" &
            nap=$!
            wait "$nap"
            waited=$((waited + every))
            "$@" "$waited"
        done
    ) &
    ticker_pid=$!
}

# ticker_end PID: ends the ticker PID and returns once it has ended.
ticker_end() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

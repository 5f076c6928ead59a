#!/usr/bin/env bash
# The demo: cornerbot playing the practice game, both under Wine.
#
#   tools/demo.sh [--live] [MOVES]
#
# Installs what is missing, builds the Windows programs, starts the practice
# game and cornerbot on a private X screen of its own, presses "Go", and lets
# cornerbot play MOVES moves (6 unless given), printing each move as the game
# logs it. --live plays on your own display instead, where cornerbot moves
# your mouse (and moving it stops the run).
#
# Leaves in out/demo/, which each run empties first: a PNG screenshot of the
# two windows after every move, demo.gif made of them, the game's log,
# Wine's output and Xvfb's, and cornerbot's record of the run with its last
# capture (last-run.txt, last-capture.bmp), whose end line it prints (and,
# after a game played to its end, that this end line is how such a game
# ends), and message-box.txt, the text of a message box cornerbot showed
# (empty when it showed none). Ctrl-C
# stops it and keeps what was made so far. Exit code 0 when every move was
# played, 1 when cornerbot stopped on a message box (its text is printed), a
# program ended or the game stalled, 130 on Ctrl-C.
#
# Wine runs in a prefix of the demo's own, build/demo/wineprefix: ending the
# demo ends no Wine program of the tests (build/windows/wineprefix).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/shell-steps.sh
root=$(pwd)

usage() {
    echo "usage: tools/demo.sh [--live] [MOVES]"
    echo "  MOVES   how many moves cornerbot plays, 1 to 100 (default 6)"
    echo "  --live  play on your own display (\$DISPLAY) instead of a private screen;"
    echo "          cornerbot moves your mouse, and moving it stops the run"
}
live=false
moves=6
for argument in "$@"; do
    case $argument in
        --live) live=true ;;
        -h | --help) usage; exit 0 ;;
        *[!0-9]* | '')
            echo "demo.sh: unknown argument '$argument'" >&2
            usage >&2
            exit 2 ;;
        *)
            # Leading zeros say nothing: 0100 is 100.
            digits=$(printf '%s' "$argument" | sed 's/^0*//')
            if [ "${#digits}" -gt 3 ] || [ "$((10#0$digits))" -lt 1 ] || [ "$((10#0$digits))" -gt 100 ]; then
                echo "demo.sh: MOVES must be 1 to 100, not $argument" >&2
                exit 2
            fi
            moves=$((10#$digits)) ;;
    esac
done
if $live && [ -z "${DISPLAY:-}" ]; then
    echo "demo.sh: --live needs a display, and DISPLAY is not set" >&2
    exit 2
fi

say() {
    printf '%s\n' "$*"
}

# Runs a command that says nothing for a while, with a line every 5 s. Ctrl-C
# meanwhile ends it too (cleanup).
progress_pid=
ticker_pid=
with_progress() {
    local what=$1
    shift
    "$@" &
    progress_pid=$!
    ticker_start 5 still_at "$what"
    wait "$progress_pid"
    ticker_end "$ticker_pid"
    progress_pid=
    ticker_pid=
}

still_at() {
    say "  ... still $1 ($2 s)"
}

say "Building the Windows programs (cmake --build --preset windows):"
tools/install-deps.sh --no-actionlint
cmake --preset windows >/dev/null
cmake --build --preset windows --target cornerbot practice_game press_go watch_boxes
build_seconds=$SECONDS

out="$root/out/demo"
prefix="$root/build/demo/wineprefix"
game_log="$out/game.log"
wine_log="$out/wine.log"
xvfb_log="$out/xvfb.log"
box_text="$out/message-box.txt"
rm -rf "$out"
mkdir -p "$out" "$(dirname "$prefix")"

# ImageMagick's own tools, not a stand-in earlier on PATH.
import=/usr/bin/import
convert=/usr/bin/convert
# The two windows and a margin: cornerbot's main window opens at (211, 125),
# 701 × 411, and the game at (940, 60), 320 × 392.
crop=1069x496+201+50

private_screen_pid=
wine_pids=()
shot=0
status=0
interrupted=false
finished=false

snap() {
    shot=$((shot + 1))
    "$import" -window root -crop "$crop" +repage "$(printf '%s/turn-%02d.png' "$out" "$shot")" 2>>"$wine_log" ||
        shot=$((shot - 1))
}

# Everything ends here, after the last move, a message box, an error or
# Ctrl-C: the Wine programs before their X server, then the GIF of the
# screenshots taken.
cleanup() {
    local code=$?
    trap '' INT TERM
    $finished && code=$status
    $interrupted && code=130
    # A background command ignores Ctrl-C: the prefix being made is ended
    # here (tools/wine-run.sh then ends the Wine it started).
    if [ -n "$progress_pid" ]; then
        kill "$progress_pid" 2>/dev/null || true
        wait "$progress_pid" 2>/dev/null || true
    fi
    [ -z "$ticker_pid" ] || ticker_end "$ticker_pid"
    if [ ${#wine_pids[@]} -gt 0 ]; then
        wine_end "$prefix"
        wait "${wine_pids[@]}" 2>/dev/null || true
    fi
    private_screen_end
    if [ "$shot" -gt 0 ]; then
        say "Making demo.gif of $shot screenshots"
        # 1.5 s a frame, 4 s on the last.
        local frames=("$out"/turn-*.png)
        "$convert" -loop 0 -delay 150 "${frames[@]:0:${#frames[@]}-1}" -delay 400 "${frames[-1]}" \
            -layers Optimize "$out/demo.gif" 2>>"$wine_log" || say "Could not make demo.gif (see $wine_log)"
    fi
    if [ -d "$out" ]; then
        [ "$shot" -gt 0 ] && say "Screenshots:  $out/turn-*.png"
        [ -e "$out/demo.gif" ] && say "GIF:          $out/demo.gif"
        [ -e "$game_log" ] && say "Game log:     $game_log"
        [ -e "$wine_log" ] && say "Wine output:  $wine_log"
    fi
    $interrupted && say "Stopped by Ctrl-C."
    say "Finished in $SECONDS s (build $build_seconds s), exit code $code."
    exit "$code"
}
trap cleanup EXIT
trap 'interrupted=true; exit 130' INT TERM

if [ ! -e "$prefix/.cornerbot-ready" ]; then
    say "Making the demo's Wine prefix, build/demo/wineprefix (once; about 20 s)"
    with_progress "making the Wine prefix" tools/wine-run.sh "$prefix"
fi

# Xvfb and the Wine programs run in sessions of their own, so that Ctrl-C
# reaches only this script, which ends them in order.
if $live; then
    say "Playing on your display $DISPLAY (--live): cornerbot moves your mouse; moving it stops the run"
else
    # Xvfb's own lines (the displays it found taken) go to a log of their own.
    private_screen_start "$xvfb_log" --own-session || { say "Xvfb did not start (see $xvfb_log)"; exit 1; }
    export DISPLAY=$private_screen_display
fi

run=(setsid tools/wine-run.sh "$prefix")
: >"$game_log"
# cornerbot's record of the run and its last capture, where a player finds
# them: %LOCALAPPDATA%\cornerbot in the prefix. Those of an earlier demo go.
records=("$prefix"/drive_c/users/*/AppData/Local/cornerbot)
rm -f "${records[@]/%//last-run.txt}" "${records[@]/%//last-capture.bmp}"
"${run[@]}" build/windows/tools/practice_game/practice_game.exe \
    --seed 2026 --moves "$moves" --pos 940,60 --log "Z:$game_log" >>"$wine_log" 2>&1 &
game_pid=$!
wine_pids+=("$game_pid")
"${run[@]}" build/windows/app/cornerbot.exe >>"$wine_log" 2>&1 &
cornerbot_pid=$!
wine_pids+=("$cornerbot_pid")
"${run[@]}" build/windows/tools/press_go/watch_boxes.exe >"$box_text" 2>>"$wine_log" &
watcher_pid=$!
wine_pids+=("$watcher_pid")
if $live; then
    say "Started the practice game and cornerbot on $DISPLAY"
else
    say "Started the practice game and cornerbot on a private screen ($DISPLAY, 1600 x 1000)"
fi
if ! "${run[@]}" build/windows/tools/press_go/press_go.exe 60 >>"$wine_log" 2>&1; then
    say "cornerbot's window did not appear (see $wine_log)"
    exit 1
fi
say "Pressed Go: cornerbot plays $moves moves, about 2.6 s each"

# Follows the game's log: a line and a screenshot for every move, until the
# game is over, cornerbot shows a message box, or nothing happens for 30 s.
stall_limit=30
seen=0
made=0
last_move=$SECONDS
while true; do
    mapfile -t lines <"$game_log"
    over=false
    while [ "$seen" -lt ${#lines[@]} ]; do
        read -r -a words <<<"${lines[$seen]}"
        seen=$((seen + 1))
        case ${words[0]:-} in
            move)
                made=$((made + 1))
                last_move=$SECONDS
                say "move $made of $moves: ${words[1]} ${words[2]} ${words[3]} ${words[4]}, score ${words[6]}"
                # The game repaints a moment after its log line.
                sleep 0.4
                snap ;;
            over)
                say "Game over, score ${words[2]}"
                over=true ;;
        esac
    done
    if $over; then
        # cornerbot's next capture shows the empty board, and its run ends.
        sleep 2.5
        snap
        break
    fi
    if ! kill -0 "$watcher_pid" 2>/dev/null; then
        say "cornerbot showed a message box, which the demo closed: $(cat "$box_text")"
        status=1
        break
    fi
    ended=
    for pid_and_name in "$game_pid:the practice game" "$cornerbot_pid:cornerbot"; do
        if ! kill -0 "${pid_and_name%%:*}" 2>/dev/null; then
            code=0
            wait "${pid_and_name%%:*}" || code=$?
            ended="${ended:+$ended; }${pid_and_name#*:} ended with exit code $code"
        fi
    done
    if [ -n "$ended" ]; then
        say "Before the game was over, $ended (see $wine_log)"
        status=1
        break
    fi
    if [ $((SECONDS - last_move)) -ge "$stall_limit" ]; then
        say "No move for $stall_limit s: stopping (see $wine_log)"
        status=1
        break
    fi
    sleep 0.2
done

# The run's end line is the record's last, written once the run has ended.
end_line=
for _ in $(seq 50); do
    for record in "$prefix"/drive_c/users/*/AppData/Local/cornerbot/last-run.txt; do
        [ -e "$record" ] || continue
        line=$(tail -n 1 "$record" | tr -d '\r')
        case $line in
            "run 1 ended: "*) end_line=$line ended_record=$record ;;
        esac
    done
    [ -n "$end_line" ] && break
    sleep 0.2
done
if [ -n "$end_line" ]; then
    cp "$ended_record" "$out/last-run.txt"
    folder=$(dirname "$ended_record")
    [ -e "$folder/last-capture.bmp" ] && cp "$folder/last-capture.bmp" "$out/last-capture.bmp"
    say "The record's end line: $end_line"
    if $over && [[ $end_line == "run 1 ended: board not full: "* ]]; then
        say "    (how a game that is over ends, not an error: the board left is no full board of tiles)"
    fi
    say "Record:       $out/last-run.txt"
    [ -e "$out/last-capture.bmp" ] && say "Capture:      $out/last-capture.bmp"
else
    say "cornerbot wrote no end line to its record (%LOCALAPPDATA%\\cornerbot\\last-run.txt)"
fi
finished=true

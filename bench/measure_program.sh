#!/bin/sh
# Whole-process figures of the real program under Xvfb, beside a minimal Qt window that does
# the same thing: time from start to the window being mapped, time of one press from the
# click to the picture being on the clipboard, and peak memory. Medians of RUNS runs.
#   sh bench/measure_program.sh [build folder, default build/default] [RUNS, default 10]
set -eu
build=${1:-build/default}
runs=${2:-10}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

. "$(dirname "$0")/x_session.sh"

# measure NAME PROGRAM TITLE X Y: one line of medians
measure() {
    name=$1 program=$2 title=$3 x=$4 y=$5
    : >"$work/$name.map"; : >"$work/$name.press"; : >"$work/$name.rss"
    i=0
    while [ "$i" -lt "$runs" ]; do
        i=$((i + 1))
        rm -f "$work"/*.ini
        echo "before" | xclip -selection clipboard
        start=$(now)
        /usr/bin/time -f %M -o "$work/rss" "$program" >/dev/null 2>&1 &
        pid=$!
        wait_for_window "$title"
        mapped=$(now)
        xdotool mousemove --window "$window" "$x" "$y" mousedown 1
        # A button acts on release; "xdotool click" would add its own 100 ms pause.
        clicked=$(now)
        xdotool mouseup 1
        wait_for_clipboard image/png
        copied=$(now)
        xdotool windowkill "$window" || true
        wait "$pid" || true
        echo $(((mapped - start) / 1000000)) >>"$work/$name.map"
        echo $(((copied - clicked) / 1000000)) >>"$work/$name.press"
        cat "$work/rss" | tail -n 1 >>"$work/$name.rss"
    done
    printf '%-16s start to window mapped %4s ms   click to clipboard %4s ms   peak memory %6s KiB\n' \
        "$name" "$(median <"$work/$name.map")" "$(median <"$work/$name.press")" "$(median <"$work/$name.rss")"
}

cp "$build/ui/marupo" "$work/marupo"
measure marupo "$work/marupo" Marupo 91 90
measure minimal-qt "$build/bench/minimal_window" Minimal 90 50

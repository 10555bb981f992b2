#!/bin/sh
# Whole-process figures of the Windows program under Wine and Xvfb, in the way
# measure_program.sh takes them for the Linux one: the executables' sizes and the DLLs they
# import, the time from start to the window being mapped (warm Wine server), and the time of
# one press from the click to the picture being on the clipboard. Medians of RUNS runs.
#   sh bench/measure_windows.sh [Windows build folder, default build/win32] [RUNS, default 10]
set -eu
build=${1:-build/win32}
runs=${2:-10}
here="$(cd "$(dirname "$0")/.." && pwd)"
wine_run="sh $here/scripts/wine/run"
work=$(mktemp -d)

for exe in "$build/ui/marupo.exe" "$build/cli/marupo-render.exe"; do
    printf '%-22s %8s bytes   imports %s\n' "$(basename "$exe")" "$(stat -c %s "$exe")" \
        "$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ { printf "%s ", $3 }')"
done

. "$here/bench/x_session.sh"
sh "$here/scripts/wine/stop"
# An idle Wine program keeps the desktop process, which serves the clipboard, alive.
$wine_run "$build/tests/wine_probe.exe" idle >/dev/null 2>&1 &
idle=$!
trap 'kill "$idle" 2>/dev/null; sh "$here/scripts/wine/stop"; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
sleep 2

cp "$build/ui/marupo.exe" "$work/marupo.exe"
: >"$work/map"; : >"$work/press"
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    rm -f "$work"/*.ini
    echo "before" | xclip -selection clipboard
    start=$(now)
    $wine_run "$work/marupo.exe" >/dev/null 2>&1 &
    pid=$!
    wait_for_window Marupo
    mapped=$(now)
    origin=$($wine_run "$build/tests/wine_probe.exe" origin | tr -d '\r')
    x=$(( ${origin% *} + 90 )) y=$(( ${origin#* } + 90 ))
    xdotool mousemove "$x" "$y" mousedown 1
    clicked=$(now)
    xdotool mouseup 1
    wait_for_clipboard image/bmp
    copied=$(now)
    $wine_run "$build/tests/wine_probe.exe" close
    wait "$pid" || true
    echo $(((mapped - start) / 1000000)) >>"$work/map"
    echo $(((copied - clicked) / 1000000)) >>"$work/press"
done
printf '%-16s start to window mapped %4s ms   click to clipboard %4s ms\n' \
    "marupo.exe/Wine" "$(median <"$work/map")" "$(median <"$work/press")"

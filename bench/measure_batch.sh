#!/bin/sh
# The renderer's figures side by side with another build of it (an older revision, built
# the same way) and ImageMagick's convert drawing a comparable picture (a red ring, two
# lines, three texts): one repaint of the stamp (draw_stamp_bench, and its instructions
# under callgrind where valgrind is installed); STAMPS stamps from one CSV file in one run;
# one 76 × 76 PNG, whole process. The runs are interleaved, round after round, and each
# figure is the median of its rounds. Then this build alone: one stamp at 576 dpi, as SVG,
# as PDF, into a PDF file, and a CSV file of 100 MB, each with its peak memory.
# Needs ImageMagick (Debian: imagemagick) for its column; build both with the release preset
# (cmake --preset release && cmake --build --preset release), which is what users get.
#   sh bench/measure_batch.sh [build, default build/release] [other build] [STAMPS, default 1000]
set -eu
build=${1:-build/release}
other=${2:-}
stamps=${3:-1000}
rounds=7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# A figure in nanoseconds as seconds, milliseconds or microseconds.
shown() { awk -v ns="$1" -v unit="$2" 'BEGIN {
    if (unit == "s") printf "%.3f s", ns / 1e9; else if (unit == "ms") printf "%.2f ms", ns / 1e6;
    else printf "%.2f µs", ns / 1e3 }'; }

imagemagick=$(command -v convert-im6.q16 || command -v magick || command -v convert || true)
font=$(fc-match -f '%{file}' IPAMincho)
magick_one() {
    "$imagemagick" -size 76x76 xc:white +antialias -fill none -stroke red -strokewidth 2 \
        -draw "circle 37.5,37.5 37.5,1" -draw "line 1,30 73,30" -draw "line 1,46 73,46" \
        -stroke none -fill red -font "$font" -pointsize 13 \
        -annotate +11+24 "営業部" -annotate +2+42 "2024/05/01" -annotate +11+61 "山田" "$1"
}

{
    echo "top,bottom,date,size"
    i=0
    while [ "$i" -lt "$stamps" ]; do
        i=$((i + 1))
        echo "営業部,山田$i,2024-05-01,10"
    done
} >"$work/members.csv"

builds=$build
[ -n "$other" ] && builds="$build $other"
# One repaint at each size, in microseconds, as the benchmark reports it.
repaint() {
    "$1/bench/draw_stamp_bench" --benchmark_format=csv --benchmark_min_time=0.2 2>/dev/null |
        awk -F, -v size="$2" '$1 ~ "/" size "\"?$" { print $3 * 1000 }'
}
# 20 single pictures one after another, whole processes, the time of one.
single() {
    start=$(now)
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do "$@"; done
    echo $((($(now) - start) / 20))
}
stamp="--top 営業部 --bottom 山田 --date 2024-05-01"
round=0
while [ "$round" -lt "$rounds" ]; do
    round=$((round + 1))
    n=0
    for b in $builds; do
        n=$((n + 1))
        for size in 16 10 8; do repaint "$b" "$size" >>"$work/repaint-$n-$size"; done
        rm -rf "$work/out"
        start=$(now)
        "$b/cli/marupo-render" --batch "$work/members.csv" --out-dir "$work/out"
        echo $(($(now) - start)) >>"$work/batch-$n"
        # shellcheck disable=SC2086
        single "$b/cli/marupo-render" $stamp -o "$work/one.png" >>"$work/one-$n"
    done
    [ -n "$imagemagick" ] && single magick_one "$work/magick.png" >>"$work/one-magick"
done

# Instructions of one repaint: callgrind counting inside DrawStamp only, over its calls.
instructions() {
    command -v valgrind >/dev/null || { echo "-"; return; }
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind" \
        --toggle-collect='marupo::DrawStamp(*' "$1/bench/draw_stamp_bench" \
        --benchmark_filter="/$2\$" --benchmark_min_time=0.02 >/dev/null 2>&1
    awk '/^c?fn=\([0-9]+\) marupo::DrawStamp\(/ { id = $1; sub(/^c?fn=/, "", id) }
         /^cfn=/ { c = $1; sub(/^cfn=/, "", c); inside = (c == id) }
         /^calls=/ && inside { split($1, a, "="); calls = a[2]; getline; if (calls > most) { most = calls; cost = $2 } }
         END { if (most) printf "%d k", cost / most / 1000; else printf "?" }' "$work/callgrind"
}

row() { printf '%-44s %-22s %-22s %s\n' "$@"; }
row "" "$build" "${other:--}" "${imagemagick:+convert}"
for size in 16 10 8; do
    ours=$(median <"$work/repaint-1-$size")
    theirs=-
    [ -n "$other" ] && theirs="$(shown "$(median <"$work/repaint-2-$size")" us), $(instructions "$other" "$size")"
    row "DrawStamp repaint, size $size" "$(shown "$ours" us), $(instructions "$build" "$size")" "$theirs" ""
done
theirs=-
[ -n "$other" ] && theirs=$(shown "$(median <"$work/batch-2")" s)
row "$stamps-row batch, one process" "$(shown "$(median <"$work/batch-1")" s)" "$theirs" ""
magick=
[ -n "$imagemagick" ] && magick=$(median <"$work/one-magick")
ratio() { [ -n "$magick" ] && awk -v a="$1" -v b="$magick" 'BEGIN { printf ", %.2f× convert", a / b }'; }
one=$(median <"$work/one-1")
theirs=-
[ -n "$other" ] && theirs="$(shown "$(median <"$work/one-2")" ms)$(ratio "$(median <"$work/one-2")")"
row "one 76 × 76 PNG, whole process" "$(shown "$one" ms)$(ratio "$one")" "$theirs" \
    "${magick:+$(shown "$magick" ms)}"
echo "(medians of $rounds interleaved rounds; a single picture is the time of one among 20 in a row)"
echo

# This build alone: a run each, its time and peak memory.
render="$build/cli/marupo-render"
alone() {
    label=$1
    shift
    start=$(now)
    /usr/bin/time -f %M -o "$work/rss" "$@"
    printf '%-44s %-22s peak %6s KiB\n' "$label" "$(shown $(($(now) - start)) ms)" "$(tail -n 1 "$work/rss")"
}
# shellcheck disable=SC2086
{
    alone "one stamp, 76 x 76" "$render" $stamp -o "$work/one.png"
    alone "one stamp at 576 dpi" "$render" $stamp --dpi 576 -o "$work/print.png"
    alone "one stamp as SVG" "$render" $stamp -o "$work/one.svg"
    alone "one stamp as PDF" "$render" $stamp -o "$work/one.pdf"
    alone "one stamp into a PDF" "$render" $stamp --into "$work/one.pdf" -o "$work/stamped.pdf"
}
rm -rf "$work/out"
alone "$stamps-row batch" "$render" --batch "$work/members.csv" --out-dir "$work/out"
# A CSV file of 100 MB: a few stamps among a long file (a million rows that are blank
# lines, which are no rows), read through twice, once to check it and once to draw.
{
    echo "top,bottom,date,size"
    echo "営業部,山田,2024-05-01,10"
    head -c 104857600 /dev/zero | tr '\0' '\n'
    echo "総務部,鈴木,2024-05-01,10"
} >"$work/large.csv"
alone "a 100 MB CSV file" "$render" --batch "$work/large.csv" --out-dir "$work/large"

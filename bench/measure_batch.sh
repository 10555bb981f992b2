#!/bin/sh
# Whole-process figures of marupo-render for many stamps, beside ImageMagick drawing a
# comparable picture (a red ring, two lines, three texts) once per process, as a script
# without a batch mode must: 1,000 stamps from one CSV file in one run; one single picture
# at the design's size, at 576 dpi, as SVG and as PDF, and into a page of a PDF file; a
# CSV file of 100 MB; the peak memory of each. Needs ImageMagick's convert (Debian:
# imagemagick) for the comparison.
#   sh bench/measure_batch.sh [build folder, default build/default] [STAMPS, default 1000]
set -eu
build=${1:-build/default}
stamps=${2:-1000}
render="$build/cli/marupo-render"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
now() { date +%s%N; }

{
    echo "top,bottom,date,size"
    i=0
    while [ "$i" -lt "$stamps" ]; do
        i=$((i + 1))
        echo "営業部,山田$i,2024-05-01,10"
    done
} >"$work/members.csv"

start=$(now)
/usr/bin/time -f %M -o "$work/batch.rss" "$render" --batch "$work/members.csv" --out-dir "$work/out"
batch=$(($(now) - start))
printf 'marupo-render   %5s stamps in one run %6s s, peak %6s KiB\n' \
    "$stamps" "$(seconds "$batch")" "$(tail -n 1 "$work/batch.rss")"

# A CSV file of 100 MB: a few stamps among a long file (a million rows that are blank
# lines, which are no rows), read through twice, once to check it and once to draw.
{
    echo "top,bottom,date,size"
    echo "営業部,山田,2024-05-01,10"
    head -c 104857600 /dev/zero | tr '\0' '\n'
    echo "総務部,鈴木,2024-05-01,10"
} >"$work/large.csv"
start=$(now)
/usr/bin/time -f %M -o "$work/large.rss" "$render" --batch "$work/large.csv" --out-dir "$work/large"
large=$(($(now) - start))
printf 'marupo-render   a 100 MB CSV file      %6s s, peak %6s KiB\n' \
    "$(seconds "$large")" "$(tail -n 1 "$work/large.rss")"
rm -f "$work/large.csv"

# A single picture takes some tens of milliseconds, mostly the start of the process: the
# median of 11 runs, and the largest peak among them.
single() {
    program=marupo-render
    label=$1
    shift
    if [ "$label" = "--as" ]; then
        program=$1
        label=$2
        shift 2
    fi
    : >"$work/times"
    : >"$work/peaks"
    for _ in 1 2 3 4 5 6 7 8 9 10 11; do
        start=$(now)
        /usr/bin/time -f %M -o "$work/rss" "$@"
        echo $(($(now) - start)) >>"$work/times"
        tail -n 1 "$work/rss" >>"$work/peaks"
    done
    median=$(sort -n "$work/times" | sed -n 6p)
    peak=$(sort -n "$work/peaks" | tail -n 1)
    printf '%-15s %-24s %6s s (median of 11), peak %6s KiB\n' "$program" "$label" \
        "$(seconds "$median")" "$peak"
}
stamp="--top 営業部 --bottom 山田 --date 2024-05-01"
# shellcheck disable=SC2086
single "one stamp, 76 x 76" "$render" $stamp -o "$work/one.png"
one_time=$median
one_peak=$peak
# shellcheck disable=SC2086
single "one stamp at 576 dpi" "$render" $stamp --dpi 576 -o "$work/print.png"
# shellcheck disable=SC2086
single "one stamp as SVG" "$render" $stamp -o "$work/one.svg"
# shellcheck disable=SC2086
single "one stamp as PDF" "$render" $stamp -o "$work/one.pdf"
# shellcheck disable=SC2086
single "one stamp into a PDF" "$render" $stamp --into "$work/one.pdf" -o "$work/stamped.pdf"

# ImageMagick's own program, not a wrapper that a shell would start first.
imagemagick=$(command -v convert-im6.q16 || command -v magick || command -v convert || true)
if [ -z "$imagemagick" ]; then
    echo "ImageMagick's convert is not installed (apt-get install imagemagick): no comparison" >&2
    exit 0
fi
font=$(fc-match -f '%{file}' IPAMincho)
draw() {
    "$imagemagick" -size 76x76 xc:white +antialias -fill none -stroke red -strokewidth 2 \
        -draw "circle 37.5,37.5 37.5,1" -draw "line 1,30 73,30" -draw "line 1,46 73,46" \
        -stroke none -fill red -font "$font" -pointsize 13 \
        -annotate +11+24 "営業部" -annotate +2+42 "2024/05/01" -annotate +11+61 "山田$1" "$2"
}
mkdir -p "$work/magick"
start=$(now)
i=0
while [ "$i" -lt "$stamps" ]; do
    i=$((i + 1))
    draw "$i" "$work/magick/$i.png"
done
magick=$(($(now) - start))
printf 'convert         %5s stamps, a process each %6s s\n' "$stamps" "$(seconds "$magick")"
# The same stamp once, timed as the renderer is (a shell function would add a shell's start).
single --as convert "one stamp, 76 x 76" "$imagemagick" -size 76x76 xc:white +antialias -fill none \
    -stroke red -strokewidth 2 -draw "circle 37.5,37.5 37.5,1" -draw "line 1,30 73,30" \
    -draw "line 1,46 73,46" -stroke none -fill red -font "$font" -pointsize 13 \
    -annotate +11+24 "営業部" -annotate +2+42 "2024/05/01" -annotate +11+61 "山田" "$work/magick-one.png"
awk -v ours="$one_time" -v theirs="$median" -v our_peak="$one_peak" -v their_peak="$peak" 'BEGIN {
    printf "one stamp, 76 x 76: marupo-render takes %.2f of convert\047s time and %.2f of its peak memory\n",
        ours / theirs, our_peak / their_peak }'

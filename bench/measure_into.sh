#!/bin/sh
# Whole-process figures of marupo-render --into on a large document (a page with an image of
# random bytes, 200 MB by default) beside qpdf on the same file: qpdf reading it (its page
# count), qpdf writing a copy of it, and cp copying it, the floor of any program that writes
# the document anew. Each is the median of 3 runs with its largest peak of memory.
#   sh bench/measure_into.sh [build folder, default build/default] [MB, default 200]
set -eu
build=${1:-build/default}
megabytes=${2:-200}
render="$build/cli/marupo-render"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e9 }'; }
now() { date +%s%N; }

# The document, its cross-reference table counted as it is written.
pdf=$work/large.pdf
width=4096
height=$((megabytes * 1024 * 1024 / (width * 3)))
length=$((width * height * 3))
offsets=""
object() {
    offsets="$offsets $(stat -c %s "$pdf")"
    printf '%s 0 obj\n%s\n' "$1" "$2" >>"$pdf"
}
printf '%%PDF-1.7\n' >"$pdf"
object 1 '<< /Type /Catalog /Pages 2 0 R >>
endobj'
object 2 '<< /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj'
object 3 '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im 5 0 R >> >> /Contents 4 0 R >>
endobj'
object 4 '<< /Length 29 >>
stream
q 595 0 0 842 0 0 cm /Im Do Q
endstream
endobj'
object 5 "<< /Type /XObject /Subtype /Image /Width $width /Height $height /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length $length >>
stream"
head -c "$length" /dev/urandom >>"$pdf"
printf '\nendstream\nendobj\n' >>"$pdf"
table=$(stat -c %s "$pdf")
{
    printf 'xref\n0 6\n0000000000 65535 f \n'
    for offset in $offsets; do printf '%010d 00000 n \n' "$offset"; done
    printf 'trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n%s\n%%%%EOF\n' "$table"
} >>"$pdf"
printf 'a document of %s bytes\n' "$(stat -c %s "$pdf")"

three() {
    label=$1
    shift
    : >"$work/times"
    : >"$work/peaks"
    for _ in 1 2 3; do
        sync
        start=$(now)
        /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
        echo $(($(now) - start)) >>"$work/times"
        tail -n 1 "$work/rss" >>"$work/peaks"
    done
    printf '%-44s %6s s, peak %7s KiB\n' "$label" "$(seconds "$(sort -n "$work/times" | sed -n 2p)")" \
        "$(sort -n "$work/peaks" | tail -n 1)"
}
three "marupo-render --into, -o another file" "$render" --top 営業部 --bottom 山田 --into "$pdf" \
    -o "$work/stamped.pdf"
cp "$pdf" "$work/own.pdf"
three "marupo-render --into, -o the document itself" "$render" --top 営業部 --bottom 山田 --into \
    "$work/own.pdf" -o "$work/own.pdf"
three "qpdf reading it (--show-npages)" qpdf --show-npages "$pdf"
three "qpdf writing a copy" qpdf "$pdf" "$work/copy.pdf"
three "cp" cp "$pdf" "$work/plain-copy.pdf"

#!/bin/sh
# The web page's figures (bench/measure_web.js, headless Chromium on the loopback) beside the
# native window's start under Xvfb (bench/measure_program.sh). Medians of RUNS runs.
#   sh bench/measure_web.sh [web build, default build/web] [native build, default build/release] [RUNS, default 7]
set -eu
cd "$(dirname "$0")/.."
web=${1:-build/web}
native=${2:-build/release}
runs=${3:-7}
NODE_PATH=$(sh scripts/web-puppeteer)
export NODE_PATH
node bench/measure_web.js "$web/web" "$runs"
echo
echo "The native window, beside it:"
sh bench/measure_program.sh "$native" "$runs"

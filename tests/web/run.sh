#!/bin/sh
# Runs the web page's test in headless Chromium where scripts/test gives the web build
# (MARUPO_WEB_BUILD); skips with the reason elsewhere.
#   sh tests/web/run.sh MARUPO-RENDER
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${MARUPO_WEB_BUILD:-}" ]; then
    echo "MARUPO_WEB_BUILD names no web build; scripts/test sets it"
    exit 77
fi
NODE_PATH=$(sh "$here/../../scripts/web-puppeteer")
export NODE_PATH
exec node "$here/page_test.js" "$MARUPO_WEB_BUILD/web" "$1"

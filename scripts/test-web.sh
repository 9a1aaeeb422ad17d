#!/usr/bin/env bash
# Builds the browser version and plays it in headless Chromium (scripts/build-web.sh, then
# web/test/browser_test.mjs); prints "N passed, N failed". Screenshots go to build/web/test/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build-web.sh
mkdir -p build/web/test
# Debian's node modules (ws) for the browser's debugging protocol.
NODE_PATH=/usr/share/nodejs timeout 600 node web/test/browser_test.mjs "$PWD/build/web" \
    "$PWD/build/web/test"

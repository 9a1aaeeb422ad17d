#!/usr/bin/env bash
# Builds the release game and runs it; arguments go to veltra.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target veltra
exec ./build/release/app/veltra "$@"

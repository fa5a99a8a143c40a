#!/usr/bin/env bash
# Builds everything and runs every test; fails when any test fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
bash "$here/scripts/build.sh"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 300

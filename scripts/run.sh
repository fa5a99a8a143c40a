#!/usr/bin/env bash
# Builds everything and starts the input-method process against the build
# tree's data (Ctrl+C ends it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
bash "$here/scripts/build.sh"
export DIVOVAZEDU_INSTALL_DIR=${DIVOVAZEDU_INSTALL_DIR:-$build_dir/install-dir}
mkdir -p "$DIVOVAZEDU_INSTALL_DIR"
exec "$build_dir/ime/qvsrfz" "$@"

#!/usr/bin/env bash
# Builds everything and starts the input method in fcitx5.
#
# On a desktop session (DISPLAY set and fcitx5 running): installs the
# programs, data and the fcitx5 add-on, then restarts fcitx5 so it loads it.
# Anywhere else: starts a headless session of its own (Xvfb, a D-Bus session,
# fcitx5 with the add-on as the default input method), types a Pinyin clause
# and then, after switching to Wubi, a few Wubi codes through a real fcitx5
# input context, prints what was committed and saves the screen with a Wubi
# code's candidates open by the caret. Extra arguments are Pinyin words to
# type, then "--" and Wubi codes: bash scripts/run.sh nihao -- wqiy vbg
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
bash "$here/scripts/build.sh"

if [ -n "${DISPLAY:-}" ] && pgrep -u "$(id -u)" -x fcitx5 >/dev/null; then
  cmake --install "$build_dir"
  # fcitx5's own replace switch: the running instance hands over and ends.
  setsid fcitx5 -r -d >/dev/null 2>&1 < /dev/null
  echo "fcitx5 restarted with the divovazedu add-on."
  echo "Add \"divovazedu\" to your input methods with fcitx5-configtool if it is not listed yet."
  exit 0
fi

screenshot=$build_dir/demo-screen.png
exec /usr/bin/python3 "$here/tests/addons/fcitx5/fcitx_session.py" --build-dir "$build_dir" \
  --screenshot "$screenshot" "$@"

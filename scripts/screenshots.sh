#!/usr/bin/env bash
# Renders the main window with an example marker open, in English and in Chinese, to
# docs/screenshots/main-window-en.png and main-window-zh.png (under Xvfb, xcb platform).
#   scripts/screenshots.sh [BUILD_DIR]    (default build/dev; configured if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target vantorel-screenshot
mkdir -p docs/screenshots
# A fixed, neutral folder: the status bar shows the marker's path.
home=/tmp/vantorel-demo
rm -rf "$home"
mkdir -p "$home/markers"
trap 'rm -rf "$home"' EXIT
cp examples/shirt_pieces.plt "$home/markers/"
for lang in en zh; do
  VANTOREL_HOME="$home" tests/app/run_on_xvfb.sh \
    "$build/tools/screenshot/vantorel-screenshot" "$lang" "$home/markers/shirt_pieces.plt" \
    "docs/screenshots/main-window-$lang.png" 1280x800
  echo "docs/screenshots/main-window-$lang.png"
done

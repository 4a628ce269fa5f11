#!/usr/bin/env bash
# Time and peak memory of storing an 8000×6000 JPEG and PNG as the child's photo.
set -euo pipefail
build=${1:-build}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export QT_QPA_PLATFORM=offscreen
"$build/bench/pennywren_photo_memory" make "$dir"
for photo in "$dir/phone.jpg" "$dir/phone.png"; do
  "$build/bench/pennywren_photo_memory" store "$photo"
done

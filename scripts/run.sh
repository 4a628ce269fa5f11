#!/usr/bin/env bash
# Starts the program; on a machine without a display it runs under a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a ./build/pennywren
fi
exec ./build/pennywren

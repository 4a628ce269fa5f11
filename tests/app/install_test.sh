#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the desktop sees:
# both programs, a valid desktop entry, valid AppStream metadata, and the icon
# as SVG and as PNGs of the sizes their folders name.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for program in pennywren pennywren-update; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
done
desktop-file-validate "$prefix/share/applications/pennywren.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.pennywren.Pennywren.metainfo.xml" \
  >/dev/null || fail "metainfo"
[ -s "$prefix/share/icons/hicolor/scalable/apps/pennywren.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/pennywren.png"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "$png is no PNG"
  # The width and height in the PNG header, big-endian at bytes 16 and 20.
  width=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' ')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' ')))
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x$height"
done
"$prefix/bin/pennywren" --version | grep -q "^Pennywren " || fail "installed program does not start"
echo "install: 1 passed, 0 failed"

#!/usr/bin/env bash
# Builds the Debian package into a temporary folder, unpacks it into a
# temporary root and checks its files, its dependencies and that the unpacked
# program starts.
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
deb="$(ls "$scratch"/out/pennywren_*_amd64.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libqt6webenginewidgets6 libsqlite3-0 libsodium23 libcurl4; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
dpkg-deb -x "$deb" "$scratch/root"
for file in usr/bin/pennywren usr/bin/pennywren-update usr/lib/pennywren/pennywren-web.so \
  usr/share/applications/pennywren.desktop \
  usr/share/metainfo/org.pennywren.Pennywren.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/pennywren.svg; do
  [ -s "$scratch/root/$file" ] || fail "$file missing from the package"
done
"$scratch/root/usr/bin/pennywren" --version | grep -q "^Pennywren " || fail "unpacked program does not start"
echo "package: 1 passed, 0 failed"

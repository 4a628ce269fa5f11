#!/usr/bin/env bash
# Builds the Debian package into a temporary folder, has lintian check it (no
# error, no warning, no binary without hardening), unpacks it into a temporary
# root and checks its files, its dependencies and that the unpacked program starts.
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null
deb="$(ls "$scratch"/out/pennywren_*_amd64.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libqt6charts6 libsqlite3-0 libsodium23 libcurl4; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
! echo "$depends" | grep -qi webengine || fail "Depends names Qt WebEngine: $depends"
command -v lintian >/dev/null || fail "lintian is missing: scripts/setup.sh installs it"
# Info tags are shown too, for the hardening ones among them.
findings="$(lintian --display-info "$deb" 2>&1 || true)"
if echo "$findings" | grep -E '^(E|W): |^I: .*hardening-no-'; then
  fail "lintian: $findings"
fi
dpkg-deb -x "$deb" "$scratch/root"
for file in usr/bin/pennywren usr/bin/pennywren-update \
  usr/share/man/man1/pennywren.1.gz usr/share/man/man1/pennywren-update.1.gz \
  usr/share/doc/pennywren/copyright usr/share/doc/pennywren/changelog.gz \
  usr/share/applications/pennywren.desktop \
  usr/share/metainfo/org.pennywren.Pennywren.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/pennywren.svg; do
  compgen -G "$scratch/root/$file" >/dev/null || fail "$file missing from the package"
done
"$scratch/root/usr/bin/pennywren" --version | grep -q "^Pennywren " || fail "unpacked program does not start"
echo "package: 1 passed, 0 failed"

#!/usr/bin/env bash
# A save on one computer to the Entry on the other, through two real Syncthing
# daemons on this machine with Syncthing's default settings (a 10 s watcher
# delay, a rescan every hour): five saves that ask Syncthing to scan what
# they wrote, as the program does, then five that leave it to the watcher.
# The other computer merges as soon as the Entry can have come, as the
# program does on a change of the folder. Usage: sharing_syncthing.sh [build]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
drill="$(cd "$build" && pwd)/tests/pennywren_share_drill"
export ST_WATCH_DELAY_S=10 ST_RESCAN_S=3600
# shellcheck source=../tests/sharing/syncthing_pair.sh
source "$here/../tests/sharing/syncthing_pair.sh"

st_init
st_start A "$ST_ROOT/a"
st_start B "$ST_ROOT/b"
st_pair
st_wait_idle 30
share="$("$drill" share "$ST_ROOT/pc-a" "$ST_A_FOLDER" mint-otter-harbor-93)"
name="$(basename "$share")"
for _ in $(seq 300); do
  [ -f "$ST_B_FOLDER/$name/pennywren-share.ini" ] && break
  sleep 0.1
done
st_wait_idle 60
"$drill" join "$ST_ROOT/pc-b" "$ST_B_FOLDER/$name" mint-otter-harbor-93 >/dev/null

crossing() {
  local label="$1" config="$2" run note start
  for run in 1 2 3 4 5; do
    note="$label $run"
    "$drill" await "$ST_ROOT/pc-b" "$note" 60 >"$ST_ROOT/await.out" &
    local waiting=$!
    sleep 1  # the other computer is merging before the save
    start="$(st_now_ms)"
    if [ -n "$config" ]; then
      "$drill" save "$ST_ROOT/pc-a" "$note" "$config" >/dev/null
    else
      "$drill" save "$ST_ROOT/pc-a" "$note" >/dev/null
    fi
    wait "$waiting" || st_fail "the save \"$note\" did not arrive"
    echo "$label: save to Entry on the other computer $(($(st_now_ms) - start)) ms"
    st_wait_idle 60
  done
}
crossing "scan asked" "$ST_A_HOME/config.xml"
crossing "watcher only" ""

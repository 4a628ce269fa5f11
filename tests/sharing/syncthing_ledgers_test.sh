#!/usr/bin/env bash
# A shared ledger on two computers, carried by two real Syncthing daemons: one
# shares it, the other joins once the folder has crossed, then both add,
# change and delete entries at the same time, merging now and then. When both
# daemons are idle and both computers have merged, the two ledgers are the same.
# Usage: syncthing_ledgers_test.sh <pennywren_share_drill>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
drill="$1"
# shellcheck source=syncthing_pair.sh
source "$here/syncthing_pair.sh"

st_init
st_start A "$ST_ROOT/a"
st_start B "$ST_ROOT/b"
st_pair
st_wait_idle 20

share="$("$drill" share "$ST_ROOT/pc-a" "$ST_A_FOLDER" 一家人)"
[ -d "$share" ] || st_fail "sharing printed no folder: $share"
name="$(basename "$share")"
st_wait_idle 30
[ -f "$ST_B_FOLDER/$name/pennywren-share.ini" ] || st_fail "the share did not cross to B"
"$drill" join "$ST_ROOT/pc-b" "$ST_B_FOLDER/$name" 一家人 >/dev/null

# Both computers change the ledger in rounds, merging what has crossed so far.
work() {
  local pc="$1" seed="$2" round
  for round in 1 2 3 4; do
    "$drill" churn "$pc" 40 "$((seed + round))" >/dev/null
    "$drill" merge "$pc" >/dev/null
    sleep 0.5
  done
}
work "$ST_ROOT/pc-a" 100 &
worker_a=$!
work "$ST_ROOT/pc-b" 200 &
worker_b=$!
st_at_exit "kill $worker_a $worker_b 2>/dev/null || true"
wait "$worker_a" || st_fail "the computer A failed"
wait "$worker_b" || st_fail "the computer B failed"

st_wait_idle 60
"$drill" merge "$ST_ROOT/pc-a"
"$drill" merge "$ST_ROOT/pc-b"
"$drill" dump "$ST_ROOT/pc-a" >"$ST_ROOT/a.dump"
"$drill" dump "$ST_ROOT/pc-b" >"$ST_ROOT/b.dump"
entries="$(wc -l <"$ST_ROOT/a.dump")"
[ "$entries" -ge 200 ] || st_fail "only $entries entries were made"
diff -q "$ST_ROOT/a.dump" "$ST_ROOT/b.dump" >/dev/null ||
  st_fail "the two ledgers differ: $(diff "$ST_ROOT/a.dump" "$ST_ROOT/b.dump" | head -5)"
for side in A B; do
  folder="$(st_var "$side" FOLDER)"
  if find "$folder" -name '*.sync-conflict-*' | grep -q .; then
    st_fail "a conflict copy on $side"
  fi
done
echo "both ledgers hold the same $entries entries"

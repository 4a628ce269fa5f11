#!/usr/bin/env bash
# Measures what a parent waits for when deleting every Entry of "所有记录" at
# once and taking it back: the real program under Xvfb on a ledger of COUNT
# Entries, driven by X events (xdotool), from the click on the delete button
# (and from Ctrl+Z) until the list is painted again.
#   bench/delete_undo.sh [build folder]      COUNT=10000 RUNS=5
set -euo pipefail
build="${1:-build}"
program="$build/pennywren"
maker="$build/bench/pennywren_make_ledger"
count="${COUNT:-10000}"
runs="${RUNS:-5}"
scratch="${TMPDIR:-/tmp}/pennywren-delete-undo"
mkdir -p "$scratch"

# shellcheck source=bench/under_xvfb.sh
source "$(dirname "$0")/under_xvfb.sh"

: >"$scratch/results"
for run in $(seq "$runs"); do
  root="$scratch/root"
  rm -rf "$root"
  "$maker" "$count" "$root"
  log="$scratch/run.log"
  # No question before deleting.
  startProgram "$program" "$root" "$log" 删除记录时不询问=真
  mark "$log" listed 1 >/dev/null
  read -r x y <<<"$(target "$log" all)"
  xdotool mousemove "$x" "$y" click 1
  mark "$log" listed 2 >/dev/null
  # The first row chosen, then every row.
  xdotool mousemove 300 200 click 1 key ctrl+a
  sleep 0.5
  read -r x y <<<"$(target "$log" delete)"
  clicked=$(now)
  xdotool mousemove "$x" "$y" click 1
  deleted=$(mark "$log" listed 3)
  binned=$(sqlite3 "$root/Pennywren/Data/baby.mdb" 'SELECT count(*) FROM home_sz_bin')
  [ "$binned" = "$count" ] || { echo "$binned of $count Entries in the bin" >&2; exit 1; }
  sleep 0.5
  pressed=$(now)
  xdotool key ctrl+z
  undone=$(mark "$log" listed 4)
  listed=$(sqlite3 "$root/Pennywren/Data/baby.mdb" 'SELECT count(*) FROM home_sz')
  [ "$listed" = "$count" ] || { echo "$listed of $count Entries back" >&2; exit 1; }
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$((deleted - clicked)) $((undone - pressed))" >>"$scratch/results"
done
column() { cut -d' ' -f"$1" "$scratch/results" | median; }
printf '| Entries | delete all → painted | Ctrl+Z → painted |\n|---|---|---|\n'
printf '| %s | %s ms | %s ms |\n' "$count" "$(column 1)" "$(column 2)"

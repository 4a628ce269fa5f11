#!/usr/bin/env bash
# Measures what the user waits for, from outside the program: the real program
# under Xvfb on ledgers of 10,000, 100,000 and 1,000,000 Entries, driven by X
# events (xdotool), timed by the marks it prints when PENNYWREN_TIMING is set
# (the list painted). Prints medians of RUNS runs and the peak memory (VmHWM).
#   bench/end_to_end.sh [build folder]      SIZES="10000 100000" RUNS=5
set -euo pipefail
build="${1:-build}"
program="$build/pennywren"
maker="$build/bench/pennywren_make_ledger"
sizes="${SIZES:-10000 100000 1000000}"
runs="${RUNS:-5}"
scratch="${TMPDIR:-/tmp}/pennywren-end-to-end"
mkdir -p "$scratch"

# shellcheck source=bench/under_xvfb.sh
source "$(dirname "$0")/under_xvfb.sh"

click() { xdotool mousemove "$1" "$2" click 1; }

# Adds an Entry of 5 through the editor; prints when Enter was sent.
save() {
  local add=($1)
  click "${add[0]}" "${add[1]}"
  local editor
  editor=$(xdotool search --sync --onlyvisible --name '添加记录' | head -1)
  xdotool windowfocus "$editor"
  xdotool type --delay 0 5
  local sent
  sent=$(now)
  xdotool key Return
  echo "$sent"
}


printf '| Entries | start → first listing painted | save, default view | "所有记录" → painted | save in "所有记录" | peak memory |\n'
printf '|---|---|---|---|---|---|\n'
for size in $sizes; do
  root="$scratch/$size"
  [ -f "$root/Pennywren/Data/baby.mdb" ] || "$maker" "$size" "$root"
  : >"$scratch/results"
  for run in $(seq "$runs"); do
    rm -f "$root/Velmorasoft.p"
    log="$scratch/run.log"
    : >"$log"
    started=$(now)
    PENNYWREN_HOME="$root" PENNYWREN_TIMING=1 "$program" 2>"$log" &
    pid=$!
    listed=$(mark "$log" listed 1)
    all=$(target "$log" all)
    add=$(target "$log" add)

    sent=$(save "$add")
    saved=$(mark "$log" listed 2)

    read -r x y <<<"$all"
    clicked=$(now)
    click "$x" "$y"
    shown=$(mark "$log" listed 3)

    sentAll=$(save "$add")
    savedAll=$(mark "$log" listed 4)

    # Both ends of the list, as a user scrolls.
    xdotool mousemove 500 300 click 1 key ctrl+End key ctrl+Home
    sleep 0.3
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill -TERM "$pid"
    wait "$pid" || true
    echo "$((listed - started)) $((saved - sent)) $((shown - clicked)) $((savedAll - sentAll)) $peak" \
      >>"$scratch/results"
  done
  column() { cut -d' ' -f"$1" "$scratch/results" | median; }
  printf '| %s | %s ms | %s ms | %s ms | %s ms | %s MiB |\n' "$size" "$(column 1)" "$(column 2)" \
    "$(column 3)" "$(column 4)" "$(( $(column 5) / 1024 ))"
done

#!/usr/bin/env bash
# Measures what the user waits for, from outside the program: the real program
# under Xvfb on ledgers of 10,000, 100,000 and 1,000,000 Entries, driven by X
# events (xdotool), timed by the marks it prints when PENNYWREN_TIMING is set
# (the list painted, a report page painted). Prints medians of RUNS runs and
# the peak memory (VmHWM), for the list and then for the statistics window.
#   bench/end_to_end.sh [build folder]      SIZES="10000 100000" RUNS=5
#                                           STATISTICS_SIZES="10000 100000"
set -euo pipefail
build="${1:-build}"
program="$build/pennywren"
maker="$build/bench/pennywren_make_ledger"
sizes="${SIZES:-10000 100000 1000000}"
statisticsSizes="${STATISTICS_SIZES-10000 100000}"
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
    log="$scratch/run.log"
    started=$(now)
    startProgram "$program" "$root" "$log"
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
    peak=$(peakMemory)
    kill -TERM "$pid"
    wait "$pid" || true
    echo "$((listed - started)) $((saved - sent)) $((shown - clicked)) $((savedAll - sentAll)) $peak" \
      >>"$scratch/results"
  done
  column() { cut -d' ' -f"$1" "$scratch/results" | median; }
  printf '| %s | %s ms | %s ms | %s ms | %s ms | %s MiB |\n' "$size" "$(column 1)" "$(column 2)" \
    "$(column 3)" "$(column 4)" "$(( $(column 5) / 1024 ))"
done

# The statistics window, from the click on its navigation button to its first
# page painted; "所有记录", the page of every day; a day's entries from that
# page (focused, Tab to a day, Enter); each first in the session and again
# after closing the window (Ctrl+W).
printf '\n| Entries | statistics → first page painted | "所有记录" → painted | a day → painted | again: statistics | "所有记录" | a day | peak memory |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for size in $statisticsSizes; do
  root="$scratch/$size"
  [ -f "$root/Pennywren/Data/baby.mdb" ] || "$maker" "$size" "$root"
  : >"$scratch/results"
  for run in $(seq "$runs"); do
    log="$scratch/run.log"
    startProgram "$program" "$root" "$log"
    mark "$log" listed 1 >/dev/null
    times=""
    for round in 1 2; do
      sleep 0.5
      read -r x y <<<"$(target "$log" statistics)"
      clicked=$(now)
      click "$x" "$y"
      opened=$(mark "$log" statistics $((round * 3 - 2)))
      sleep 0.5
      read -r x y <<<"$(grep "^pennywren-target allRecords " "$log" | tail -1 | cut -d' ' -f3-)"
      allClicked=$(now)
      click "$x" "$y"
      all=$(mark "$log" statistics $((round * 3 - 1)))
      sleep 0.5
      read -r x y <<<"$(grep "^pennywren-target periodPage " "$log" | tail -1 | cut -d' ' -f3-)"
      click "$x" "$y"
      sleep 0.2
      xdotool key Tab
      sleep 0.2
      sent=$(now)
      xdotool key Return
      day=$(mark "$log" statistics $((round * 3)))
      times="$times $((opened - clicked)) $((all - allClicked)) $((day - sent))"
      window=$(xdotool search --onlyvisible --name '所有记录|单日' | head -1)
      xdotool windowfocus --sync "$window" key ctrl+w
    done
    peak=$(peakMemory)
    kill -TERM "$pid"
    wait "$pid" || true
    echo "$times $peak" >>"$scratch/results"
  done
  column() { tr -s ' ' <"$scratch/results" | sed 's/^ //' | cut -d' ' -f"$1" | median; }
  printf '| %s | %s ms | %s ms | %s ms | %s ms | %s ms | %s ms | %s MiB |\n' "$size" "$(column 1)" \
    "$(column 2)" "$(column 3)" "$(column 4)" "$(column 5)" "$(column 6)" "$(( $(column 7) / 1024 ))"
done

#!/usr/bin/env bash
# Measures what a parent waits for when opening the diary: the real program
# under Xvfb, a click on the diary's navigation button (xdotool), until the
# diary page is first painted in the window (the mark printed when
# PENNYWREN_TIMING is set); the first opening in a session, and a second one
# with the window closed in between. Then the peak memory (VmHWM).
#   bench/diary_open.sh [build folder]      NOTES="100 1000" RUNS=5
set -euo pipefail
build="${1:-build}"
program="$build/pennywren"
maker="$build/bench/pennywren_make_diary"
sizes="${NOTES:-100 1000}"
runs="${RUNS:-5}"
scratch="${TMPDIR:-/tmp}/pennywren-diary-open"
mkdir -p "$scratch"

# shellcheck source=bench/under_xvfb.sh
source "$(dirname "$0")/under_xvfb.sh"


printf '| notes | click → diary page painted (first in session) | again | peak memory |\n'
printf '|---|---|---|---|\n'
for size in $sizes; do
  root="$scratch/$size"
  [ -f "$root/Pennywren/BabyDiary.mdb" ] || "$maker" "$size" "$root"
  : >"$scratch/results"
  for run in $(seq "$runs"); do
    log="$scratch/run.log"
    startProgram "$program" "$root" "$log"
    mark "$log" listed 1 >/dev/null || exit 1
    read -r x y <<<"$(target "$log" diary)"
    sleep 0.5
    clicked=$(now)
    xdotool mousemove "$x" "$y" click 1
    first=$(mark "$log" diary 1)
    diary=$(xdotool search --sync --onlyvisible --name '宝宝日记本' | head -1)
    xdotool windowfocus --sync "$diary" key ctrl+w
    sleep 0.5
    reclicked=$(now)
    xdotool mousemove "$x" "$y" click 1
    again=$(mark "$log" diary 2)
    peak=$(peakMemory)
    kill -TERM "$pid"
    wait "$pid" || true
    echo "$((first - clicked)) $((again - reclicked)) $peak" >>"$scratch/results"
  done
  column() { cut -d' ' -f"$1" "$scratch/results" | median; }
  printf '| %s | %s ms | %s ms | %s MiB |\n' "$size" "$(column 1)" "$(column 2)" \
    "$(( $(column 3) / 1024 ))"
done

#!/usr/bin/env bash
# Measures what a parent waits for when opening the diary: the real program
# under Xvfb, a click on the diary's navigation button (xdotool), until the
# diary page is first painted in the window (the mark printed when
# PENNYWREN_TIMING is set); the first opening in a session, and a second one
# with the window closed in between. Then the peak memory (VmHWM).
# With ACCESSIBLE=1 assistive technology is on, as under a screen reader: the
# program has a session and accessibility bus of its own and
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and a reader (pennywren_read_page)
# listens to its events and reads the page over AT-SPI; two more columns give
# the time from the click until the reader has the page's text and links.
# A long diary opens with its first notes; the last columns give the time
# from the click until the whole diary is painted.
#   bench/diary_open.sh [build folder]      NOTES="100 1000" RUNS=5 ACCESSIBLE=1
set -euo pipefail
if [ -n "${ACCESSIBLE:-}" ] && [ -z "${DIARY_OPEN_BUS:-}" ]; then
  DIARY_OPEN_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
build="${1:-build}"
program="$build/pennywren"
maker="$build/bench/pennywren_make_diary"
reader="$build/bench/pennywren_read_page"
sizes="${NOTES:-100 1000}"
runs="${RUNS:-5}"
scratch="${TMPDIR:-/tmp}/pennywren-diary-open"
mkdir -p "$scratch"

# shellcheck source=bench/under_xvfb.sh
source "$(dirname "$0")/under_xvfb.sh"

if [ -n "${ACCESSIBLE:-}" ]; then
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  trap 'kill $xvfb $launcher 2>/dev/null || true; rm -f "$displayFile"' EXIT
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
fi

# Clicks the diary button; prints the time until the page was painted, with
# assistive technology on until the reader had the page (else "-"), and until
# the whole diary was painted (the n-th marks of each in the log).
openDiary() {
  local x=$1 y=$2 log=$3 n=$4 readLog="$scratch/read.log" clicked painted whole heard=-
  if [ -n "${ACCESSIBLE:-}" ]; then
    : >"$readLog"
    "$reader" 宝宝日记本 日记时间 >"$readLog" &
    for _ in $(seq 500); do grep -q ready "$readLog" && break; sleep 0.01; done
  fi
  clicked=$(now)
  xdotool mousemove "$x" "$y" click 1
  painted=$(mark "$log" diary "$n")
  whole=$(mark "$log" diary-whole "$n")
  if [ -n "${ACCESSIBLE:-}" ]; then
    wait $!
    heard=$(($(cut -d' ' -f2 <"$readLog" | tail -1) - clicked))
  fi
  echo "$((painted - clicked)) $heard $((whole - clicked))"
}

printf '| notes | click → diary page painted (first in session) | again '
if [ -n "${ACCESSIBLE:-}" ]; then
  printf '| click → page read over AT-SPI (first) | again '
fi
printf '| click → whole diary painted (first) | again | peak memory |\n'
printf '|---|---|---|---|---|---|%s\n' "${ACCESSIBLE:+---|---|}"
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
    read -r first firstRead firstWhole <<<"$(openDiary "$x" "$y" "$log" 1)"
    diary=$(xdotool search --sync --onlyvisible --name '宝宝日记本' | head -1)
    xdotool windowfocus --sync "$diary" key ctrl+w
    sleep 0.5
    read -r again againRead againWhole <<<"$(openDiary "$x" "$y" "$log" 2)"
    peak=$(peakMemory)
    kill -TERM "$pid"
    wait "$pid" || true
    echo "$first $again $peak $firstRead $againRead $firstWhole $againWhole" >>"$scratch/results"
  done
  column() { cut -d' ' -f"$1" "$scratch/results" | median; }
  printf '| %s | %s ms | %s ms ' "$size" "$(column 1)" "$(column 2)"
  if [ -n "${ACCESSIBLE:-}" ]; then
    printf '| %s ms | %s ms ' "$(column 4)" "$(column 5)"
  fi
  printf '| %s ms | %s ms | %s MiB |\n' "$(column 6)" "$(column 7)" "$(( $(column 3) / 1024 ))"
done

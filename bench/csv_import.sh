#!/usr/bin/env bash
# Measures what a parent waits for when importing a CSV file of ROWS rows in the
# export's own form: the real program under Xvfb on an empty ledger, driven by
# X events (xdotool), from the file chosen in the file dialog (Enter) to the
# preview shown, and from "导入" (Enter) to the list painted with the new
# Entries; the processor time the program spent meanwhile (all its threads),
# which tells how much of the wait other programs on the machine took; then the
# peak memory of the program (VmHWM). Checks with sqlite3 that every row came
# in. Medians of RUNS runs.
#   bench/csv_import.sh [build folder]      ROWS=1000000 RUNS=3
set -euo pipefail
build="${1:-build}"
program="$(realpath "$build/pennywren")"
maker="$build/bench/pennywren_make_ledger"
rows="${ROWS:-1000000}"
runs="${RUNS:-3}"
scratch="${TMPDIR:-/tmp}/pennywren-csv-import"
mkdir -p "$scratch"

# shellcheck source=bench/under_xvfb.sh
source "$(dirname "$0")/under_xvfb.sh"

# Chronological rows over 25 years, nine expenses to one income, twenty
# descriptions (one quoted, with a comma and quotation marks) and five persons.
file="$scratch/rows-$rows.csv"
if [ ! -f "$file" ]; then
  {
    printf '\xEF\xBB\xBF日期,支出,收入,经手人,备注\r\n'
    awk -v rows="$rows" 'BEGIN {
      split("奶粉|尿布|疫苗|绘本|童鞋|水果|辅食|玩具|体检|托班费|\"\"\"大罐\"\"奶粉, 两罐\"|湿巾|冬衣|游泳课|打车|保险|理发|牙刷|药|早教课", notes, "|")
      split("妈妈|爸爸|奶奶|爷爷|外婆", persons, "|")
      for (i = 0; i < rows; i++) {
        stamp = sprintf("%04d-%02d-%02d %02d:%02d:%02d", 2000 + int(i * 25 / rows),
                        1 + int(i * 300 / rows) % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60)
        amount = sprintf("%d.%d", 1 + i % 500, i % 10)
        if (i % 10 == 0) printf "%s,0,%s,%s,%s\r\n", stamp, amount, persons[1 + i % 5], notes[1 + i % 20]
        else printf "%s,%s,0,%s,%s\r\n", stamp, amount, persons[1 + i % 5], notes[1 + i % 20]
      } }'
  } >"$file.part"
  mv "$file.part" "$file"
fi

# Processor time of the process so far, in clock ticks.
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }

: >"$scratch/results"
for run in $(seq "$runs"); do
  root="$scratch/root"
  rm -rf "$root"
  "$maker" 0 "$root"
  # A child named, so that the window asking for the child's details stays away.
  sqlite3 "$root/Pennywren/Data/baby.mdb" "UPDATE home_zbname SET name = '宝宝'"
  log="$scratch/run.log"
  startProgram "$program" "$root" "$log"
  mark "$log" listed 1 >/dev/null
  # "快速菜单▼" at (808, 38) of the window, 76 by 24; its second item from the
  # end opens the file dialog. A menu that was not up yet to take the keys is
  # opened again.
  window=$(xdotool search --sync --onlyvisible --name '^Pennywren v' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  dialog=""
  for _ in 1 2 3; do
    xdotool mousemove $((X + 846)) $((Y + 50)) click 1
    sleep 0.5
    xdotool key Up Up Return
    dialog=$(timeout 5 xdotool search --sync --onlyvisible --name '^从CSV文件导入$' | head -1) && break
    xdotool key Escape
  done
  [ -n "$dialog" ] || { echo "the file dialog did not open" >&2; exit 1; }
  # Keys typed before the dialog has the focus are lost.
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus)" = "$dialog" ] && break
    xdotool windowfocus "$dialog" 2>/dev/null || true
    sleep 0.1
  done
  sleep 0.3
  xdotool type --delay 30 "$file"
  before=$(cpu "$pid")
  chosen=$(now)
  xdotool key Return
  previewed=$(mark "$log" import-preview 1 120)
  sleep 0.5
  pressed=$(now)
  xdotool key Return
  listed=$(mark "$log" listed 2 300)
  after=$(cpu "$pid")
  peak=$(peakMemory)
  count=$(sqlite3 "$root/Pennywren/Data/baby.mdb" 'SELECT count(*) FROM home_sz')
  [ "$count" = "$rows" ] || { echo "$count of $rows rows in the ledger" >&2; exit 1; }
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$((previewed - chosen)) $((listed - pressed)) $((previewed - chosen + listed - pressed))" \
    "$(((after - before) * 1000 / $(getconf CLK_TCK)))" "$peak" >>"$scratch/results"
done
column() { cut -d' ' -f"$1" "$scratch/results" | median; }
printf '| Rows | file chosen → preview shown | "导入" → list painted | together | processor time | peak memory |\n'
printf '|---|---|---|---|---|---|\n'
printf '| %s | %s ms | %s ms | %s ms | %s ms | %s MiB |\n' "$rows" "$(column 1)" "$(column 2)" \
  "$(column 3)" "$(column 4)" "$(( $(column 5) / 1024 ))"

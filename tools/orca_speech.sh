#!/usr/bin/env bash
# What a blind parent hears: runs the real program under Xvfb with the Orca
# screen reader, drives it by keyboard alone (xdotool) and prints every phrase
# Orca spoke, read from its debug log (SPEECH OUTPUT), step by step:
#   - the main window, Tab all round, with the side panel showing the
#     navigation buttons; the entry list's rows (Down, End); Tab all round
#     again after "切换外观" (pressed from the keyboard) showed the summary panel;
#   - the entry editor (Alt+A), Tab all round;
#   - the statistics window (quick menu, "统计报表"), both pie tabs, Tab all round;
#   - the diary of 40 notes (the quick menu, "宝宝日记"), which opens with its
#     first notes: its first links, then, once the whole diary is shown, on
#     from where the reader was.
# The ledger is made fresh with known entries, so with --check it also checks
# that every figure of the summary panel and every pie slice was spoken with
# its value, and exits 1 naming each one that was not.
#
#   tools/orca_speech.sh [--check] [--expect REGEX]... [--keep] [build folder]
#
#   --check         check the phrases this ledger must produce (list below)
#   --expect REGEX  also check that some step's speech matches REGEX (grep -E)
#   --keep          keep the scratch folder (Orca's log, the data root, screenshots)
#
# Needs these Debian packages (not installed by scripts/setup.sh, since this
# is no part of `make test`):
#   orca at-spi2-core dbus xvfb openbox xdotool sqlite3 imagemagick
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"

check=false
keep=false
expects=()
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=true ;;
    --keep) keep=true ;;
    --expect) expects+=("$2"); shift ;;
    -h | --help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) build="$1" ;;
  esac
  shift
done
program="$(realpath "$build/pennywren")"

# Orca and the program meet on the accessibility bus of a session bus of
# their own, which ends with the run.
if [ -z "${ORCA_SPEECH_OWN_SESSION:-}" ]; then
  args=()
  $check && args+=(--check)
  $keep && args+=(--keep)
  for expect in ${expects[@]+"${expects[@]}"}; do args+=(--expect "$expect"); done
  ORCA_SPEECH_OWN_SESSION=1 exec dbus-run-session -- "$0" ${args[@]+"${args[@]}"} "$build"
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/pennywren-orca.XXXXXX")"
root="$scratch/home"
orcaLog="$scratch/orca.log"
programLog="$scratch/program.log"

# --- The ledger: known entries over three months of 2025 and one of 2024, so
# the summary panel's blocks and the pies have known figures.
mkdir -p "$root/Pennywren/Data"
{
  cat "$repo/resources/ledger_schema.sql"
  echo "UPDATE home_zbname SET name = '宝宝' WHERE id = 1;"
  while IFS='|' read -r stamp expense income note person; do
    day="${stamp%% *}"
    printf "INSERT INTO home_sz (我的日期, 我的支出, 我的收入, 我的备注, 我的操作员, 我的日, 我的月, 我的年, 我的时间) VALUES ('%s', %s, %s, '%s', '%s', '%s', '%s', '%s', '%s 00:00:00');\n" \
      "$stamp" "$expense" "$income" "$note" "$person" "$day" "${day%/*}" "${day%%/*}" "${day//\//-}"
  done <<'ENTRIES'
2024/06/15 09:00:00|300|0|体检|妈妈
2025/10/05 09:30:00|150|0|童鞋|妈妈
2025/10/20 18:00:00|0|1000|压岁钱|爷爷
2025/11/03 10:15:00|45|0|绘本|妈妈
2025/11/18 20:00:00|200|0|疫苗|爸爸
2025/12/02 08:00:00|120.5|0|奶粉|妈妈
2025/12/09 19:30:00|80.25|0|尿布|爸爸
2025/12/12 12:00:00|0|500|红包|奶奶
ENTRIES
} | sqlite3 "$root/Pennywren/Data/baby.mdb"
"$build/bench/pennywren_make_diary" 40 "$root" >/dev/null

# What --check looks for, each in the speech of one step of the named part:
# each figure of the summary panel, named by its block and figure, with its
# value; each slice of the pies with its amount and share, in the order its
# label shows them (slices count whole units: 奶粉 120.5 is 120).
checks=$(
  cat <<'CHECKS'
summary|2025年12月的收支信息 支出[^0-9-]*200\.75([^0-9]|$)
summary|2025年12月的收支信息 收入[^0-9-]*500([^0-9.]|$)
summary|2025年12月的收支信息 总计[^0-9-]*299\.25([^0-9]|$)
summary|2025年11月的收支信息 支出[^0-9-]*245([^0-9.]|$)
summary|2025年11月的收支信息 收入[^0-9-]*0([^0-9.]|$)
summary|2025年11月的收支信息 总计[^0-9-]*-245([^0-9.]|$)
summary|2025年10月的收支信息 支出[^0-9-]*150([^0-9.]|$)
summary|2025年10月的收支信息 收入[^0-9-]*1000([^0-9.]|$)
summary|2025年10月的收支信息 总计[^0-9-]*850([^0-9.]|$)
summary|2025年的总体收支信息 支出[^0-9-]*595\.75([^0-9]|$)
summary|2025年的总体收支信息 收入[^0-9-]*1500([^0-9.]|$)
summary|2025年的总体收支信息 总计[^0-9-]*904\.25([^0-9]|$)
summary|2024年的总体收支信息 支出[^0-9-]*300([^0-9.]|$)
summary|2024年的总体收支信息 收入[^0-9-]*0([^0-9.]|$)
summary|2024年的总体收支信息 总计[^0-9-]*-300([^0-9.]|$)
person pies|妈妈[^0-9]*315[^0-9]*52\.9%
person pies|爸爸[^0-9]*280[^0-9]*47\.1%
person pies|爷爷[^0-9]*1000[^0-9]*66\.7%
person pies|奶奶[^0-9]*500[^0-9]*33\.3%
description pies|疫苗[^0-9]*200[^0-9]*33\.6%
description pies|童鞋[^0-9]*150[^0-9]*25\.2%
description pies|奶粉[^0-9]*120[^0-9]*20\.2%
description pies|尿布[^0-9]*80[^0-9]*13\.4%
description pies|绘本[^0-9]*45[^0-9]*7\.6%
description pies|压岁钱[^0-9]*1000[^0-9]*66\.7%
description pies|红包[^0-9]*500[^0-9]*33\.3%
diary|宝宝成长日记
diary opening|编辑
diary whole|删除
CHECKS
)

# --- The X server (bench/under_xvfb.sh also gives startProgram and mark),
# a window manager, Orca.
# shellcheck source=bench/under_xvfb.sh
source "$repo/bench/under_xvfb.sh"
started=("$xvfb")
cleanUp() {
  local p i
  # Their ends are no news: the shell is not to report them.
  disown -a
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    p=${started[i]}
    kill "$p" 2>/dev/null || true
    # Orca may take its time to shut down; nothing may outlive the run.
    for _ in $(seq 20); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null || true
  done
  rm -f "$displayFile"
  if $keep; then echo "kept: $scratch" >&2; else rm -rf "$scratch"; fi
}
trap cleanUp EXIT

openbox >/dev/null 2>&1 &
started+=($!)

mkdir -p "$scratch/orca"
cp "$here/orca_customizations.py" "$scratch/orca/orca-customizations.py"
LANG=C.UTF-8 orca --user-prefs "$scratch/orca" --debug-file "$orcaLog" >"$scratch/orca.out" 2>&1 &
started+=($!)

# The decoded phrases of Orca's log, one a line, from its n-th phrase on (1
# when not given). A phrase may run over several lines of the log; they are
# joined with " / ". Orca's echo of the keys pressed counts but is left out:
# the steps name the keys.
phrases() {
  awk -v from="${1:-1}" '
    function flush() {
      if (open && !echo && n >= from) {
        sub(/\x27( voice=[a-z]+)?\{[^{]*$/, "", text)
        print text
      }
      open = 0
    }
    /^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\.[0-9]+ - / {
      flush()
      if (index($0, " - SPEECH OUTPUT: \x27")) {
        text = substr($0, index($0, " - SPEECH OUTPUT: \x27") + 19)
        open = 1
        n++
        echo = text ~ /\x27 \{/
      }
      next
    }
    # Orca indents the further lines of a phrase under its first.
    open { line = $0; sub(/^ +/, "", line); text = text " / " line }
    END { flush() }' "$orcaLog"
}
phraseCount() { grep -c " - SPEECH OUTPUT: '" "$orcaLog" || true; }

# Waits until Orca has said all it has to say: its log, which records every
# event Orca handles, stopped growing for 0.6 s (at most 6 s).
settle() {
  local last=-1 size stable=0
  for _ in $(seq 60); do
    size=$(stat -c %s "$orcaLog" 2>/dev/null || echo 0)
    if [ "$size" = "$last" ]; then
      stable=$((stable + 1))
      [ "$stable" -ge 6 ] && return
    else
      stable=0
    fi
    last=$size
    sleep 0.1
  done
}

waitFor() {
  local what=$1 pattern=$2
  for _ in $(seq 100); do
    grep -q -- "$pattern" "$orcaLog" 2>/dev/null && return
    sleep 0.1
  done
  echo "$what did not happen" >&2
  exit 1
}

# Each step: the keys pressed and all Orca said after them, its phrases
# joined by " | ". Kept per part, for printing and for the checks.
part=""
steps="$scratch/steps"
: >"$steps"
step=""
press() {
  local before
  before=$(phraseCount)
  xdotool key --delay 80 "$@"
  # Orca echoes each key once it has it; what it says about the key follows.
  for _ in $(seq 50); do
    [ "$(phraseCount)" -gt "$before" ] && break
    sleep 0.1
  done
  settle
  step=$(phrases $((before + 1)) | paste -sd'|' | sed 's/|/ | /g')
  printf '%s\t%s\t%s\n' "$part" "$*" "$step" >>"$steps"
}
beginPart() {
  part=$1
  printf '%s\t\t\n' "$part" >>"$steps"
}
# Presses the key until a step's speech matches the pattern (at most n times).
# Nothing is pressed when the focus is there already (the last phrase matches).
pressUntil() {
  local key=$1 pattern=$2 most=${3:-40}
  grep -q -E -- "$pattern" <<<"${step##* | }" && return
  for _ in $(seq "$most"); do
    press "$key"
    grep -q -E -- "$pattern" <<<"$step" && return
  done
  stop "$part: '$pattern' was never spoken after $key"
}
# Tabs once round the window: until a step says again what the first step
# that said anything said (at most 45 Tabs).
tabRound() {
  local first=""
  for _ in $(seq 45); do
    press Tab
    if [ -z "$first" ]; then
      first=$step
    elif [ "$step" = "$first" ]; then
      return
    fi
  done
}
printSpeech() {
  awk -F'\t' '$2 == "" { printf "\n== %s\n", $1; next } { printf "[%s] %s\n", $2, $3 }' "$steps"
}
# Prints what was spoken so far and gives up: what follows needs this step.
stop() {
  printSpeech
  echo "stopped: $1" >&2
  exit 2
}
shot() { import -window root "$scratch/$1.png" 2>/dev/null || true; }
# Sets window to the visible window whose title matches, waiting up to 10 s.
window=""
waitForWindow() {
  window=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -1 || true)
  [ -n "$window" ] && return
  local shown
  shown=$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do
    xdotool getwindowname "$w"
  done | paste -sd'|')
  stop "no window '$1' came up (shown: $shown)"
}
focusWindow() {
  waitForWindow "$1"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  settle
}

waitFor "Orca's start" "ORCA: Initialized"
settle

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
startProgram "$program" "$root" "$programLog" "切换外观=假"
started+=("$pid")
mark "$programLog" listed 1 20 >/dev/null
focusWindow '^Pennywren v'

# --- The main window.
beginPart "main window"
tabRound
shot main-navigation
# The list's rows are read with the arrows.
beginPart "entry list"
pressUntil Tab '记录列表'
press Down
press Down
press End
pressUntil Tab '切换外观'
beginPart "summary"
press space
shot main-summary
tabRound

# --- The entry editor.
beginPart "editor"
press alt+a
waitForWindow '^添加记录$'
shot editor
tabRound
press Escape

# --- The statistics window, through the quick menu.
beginPart "statistics"
focusWindow '^Pennywren v'
pressUntil Tab '快速菜单'
press space
pressUntil Down '统计报表' 20
press Return
# Its title names the report shown.
waitForWindow '统计'
settle
pressUntil Tab 'page tab|按经手人统计|指定日期统计'
for pies in "person pies|按经手人统计" "description pies|按收支说明统计"; do
  beginPart "${pies%%|*}"
  pressUntil Right "${pies#*|}" 10
  shot "${pies%% *}-pies"
  tabRound
  # Back to the tabs themselves, for the next tab.
  pressUntil Tab "${pies#*|}"
done

# --- The diary: a link of its opening is chosen, and after the whole diary
# came the next Tab goes on to the next link.
beginPart "diary"
focusWindow '^Pennywren v'
pressUntil Tab '快速菜单'
press space
pressUntil Down '宝宝日记' 20
press Return
waitForWindow '宝宝日记本'
settle
beginPart "diary opening"
pressUntil Tab '编辑' 10
beginPart "diary whole"
mark "$programLog" diary-whole 1 20 >/dev/null
press Tab
shot diary

printSpeech
failed=0
report() {
  local where=$1 pattern=$2
  if ! awk -F'\t' -v where="$where" '$2 != "" && (where == "" || $1 == where) { print $3 }' "$steps" |
    grep -q -E -- "$pattern"; then
    echo "NOT SPOKEN (${where:-anywhere}): $pattern"
    failed=1
  fi
}
if $check || [ ${#expects[@]} -gt 0 ]; then echo; fi
if $check; then
  while IFS='|' read -r where pattern; do report "$where" "$pattern"; done <<<"$checks"
fi
for expect in ${expects[@]+"${expects[@]}"}; do report "" "$expect"; done
if $check || [ ${#expects[@]} -gt 0 ]; then
  [ "$failed" = 0 ] && echo "every phrase checked was spoken"
fi
exit "$failed"

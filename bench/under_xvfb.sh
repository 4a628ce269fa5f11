# Sourced by the benchmarks that drive the real program: starts an X server of
# its own for the run and gives the helpers that read the program's marks.

# The server picks a free display itself, so stale locks of earlier runs
# cannot make it fail.
displayFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayFile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$displayFile"' EXIT
for _ in $(seq 100); do
  [ -s "$displayFile" ] && break
  sleep 0.05
done
export DISPLAY=":$(head -1 "$displayFile")"

now() { date +%s%3N; }

# Waits until the log holds the n-th mark of the kind (at most SECONDS, 10 when
# not given); prints its time.
mark() {
  local log=$1 what=$2 n=$3 seconds=${4:-10}
  for _ in $(seq $((seconds * 100))); do
    local found
    found=$(grep "^pennywren-timing $what " "$log" | sed -n "${n}p" | cut -d' ' -f3 || true)
    if [ -n "$found" ]; then echo "$found"; return; fi
    sleep 0.01
  done
  echo "no mark '$what' #$n in $log" >&2
  return 1
}

# Starts the program on the data root with the settings lines given, its
# update check already done today, and its marks going to the log; sets pid.
startProgram() {
  local program=$1 root=$2 log=$3
  shift 3
  { printf '[Pennywren]\n'; printf '%s\n' "$@" "上次检查更新日期=$(date +%Y年%-m月%-d日)"; } |
    iconv -f UTF-8 -t GBK >"$root/Velmorasoft.p"
  : >"$log"
  PENNYWREN_HOME="$root" PENNYWREN_TIMING=1 "$program" 2>"$log" &
  pid=$!
}

# The program's peak memory so far, in KiB.
peakMemory() { awk '/VmHWM/ {print $2}' "/proc/$pid/status"; }

# Where the program said the named control is.
target() { grep "^pennywren-target $2 " "$1" | cut -d' ' -f3-; }

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

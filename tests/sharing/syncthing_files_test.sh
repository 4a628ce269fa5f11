#!/usr/bin/env bash
# Two real Syncthing daemons carry one folder while each side appends to logs
# in a subfolder of its own, as each computer of a family writes its own log.
# Checks that both places end with the same tree and no conflict copies, that
# every log holds exactly what its writer wrote, and that a reader on the other
# side only ever saw a prefix of the log, never other bytes. Reports how long an
# append takes to cross.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=syncthing_pair.sh
source "$here/syncthing_pair.sh"

rounds=8
logs_per_side=3

# Appends one record per log each round, the bytes growing with round and log
# so the larger logs span several of Syncthing's 128 KiB blocks. The expected
# bytes go to a reference copy outside the shared folder.
append_logs() {
  local side="$1" folder="$2" reference="$3" round n record
  mkdir -p "$folder/$side" "$reference"
  for round in $(seq "$rounds"); do
    for n in $(seq "$logs_per_side"); do
      record="$side round $round log $n $(head -c $((round * n * 3000)) /dev/urandom | base64 -w0)"
      printf '%s\n' "$record" >>"$folder/$side/log-$n"
      printf '%s\n' "$record" >>"$reference/log-$n"
    done
    sleep 0.3
  done
}

# Samples the copies of the other side's logs until told to stop, one line per
# sample: log name, size, SHA-256. Copies first so size and hash come from one
# version even when Syncthing swaps the file meanwhile.
watch_copies() {
  local copies="$1" samples="$2" stop_flag="$3" snapshot="$2.snapshot" copy
  : >"$samples"
  while [ ! -e "$stop_flag" ]; do
    for copy in "$copies"/log-*; do
      cp "$copy" "$snapshot" 2>/dev/null || continue
      echo "$(basename "$copy") $(stat -c %s "$snapshot") $(sha256sum <"$snapshot" | cut -d' ' -f1)" >>"$samples"
    done
    sleep 0.1
  done
}

# Every sampled copy must be the first bytes of the final log. Sets SEEN to
# the number of distinct copies and TORN to those that ended inside a record
# (a version Syncthing scanned while the writer was appending).
check_samples_are_prefixes() {
  local samples="$1" reference="$2" name size hash last_byte
  SEEN=0
  TORN=0
  while read -r name size hash; do
    [ "$(head -c "$size" "$reference/$name" | sha256sum | cut -d' ' -f1)" = "$hash" ] ||
      st_fail "a reader saw $name at $size bytes with bytes that are not the log's first bytes"
    SEEN=$((SEEN + 1))
    last_byte="$(head -c "$size" "$reference/$name" | tail -c 1 | od -An -tx1 | tr -d ' ')"
    [ "$size" -eq 0 ] || [ "$last_byte" = 0a ] || TORN=$((TORN + 1))
  done < <(sort -u "$samples")
}

st_init
st_start A "$ST_ROOT/a"
st_start B "$ST_ROOT/b"
started_ms="$(st_now_ms)"
st_pair
echo "paired and connected in $(($(st_now_ms) - started_ms)) ms"
st_wait_idle 20

# Both sides write at once while each watches the other's logs arrive.
stop_flag="$ST_ROOT/writers-done"
append_logs A "$ST_A_FOLDER" "$ST_ROOT/expected/A" &
writer_a=$!
append_logs B "$ST_B_FOLDER" "$ST_ROOT/expected/B" &
writer_b=$!
mkdir -p "$ST_ROOT/samples"
watch_copies "$ST_B_FOLDER/A" "$ST_ROOT/samples/A-seen-on-B" "$stop_flag" &
watcher_b=$!
watch_copies "$ST_A_FOLDER/B" "$ST_ROOT/samples/B-seen-on-A" "$stop_flag" &
watcher_a=$!
st_at_exit "kill $writer_a $writer_b $watcher_a $watcher_b 2>/dev/null || true"
wait "$writer_a" || st_fail "the writer on A failed"
wait "$writer_b" || st_fail "the writer on B failed"
st_wait_idle 30
echo "settled ${ST_IDLE_MS} ms after the last append"
touch "$stop_flag"
wait "$watcher_a" || st_fail "the watcher on A failed"
wait "$watcher_b" || st_fail "the watcher on B failed"

# One append at a time, timed until the other side holds the same bytes.
crossings=""
for probe in 1 2 3; do
  for side in A B; do
    other="$(st_other "$side")"
    folder="$(st_var "$side" FOLDER)"
    record="$side probe $probe $(head -c 200 /dev/urandom | base64 -w0)"
    printf '%s\n' "$record" >>"$ST_ROOT/expected/$side/log-1"
    printf '%s\n' "$record" >>"$folder/$side/log-1"
    st_wait_same_file "$folder/$side/log-1" "$(st_var "$other" FOLDER)/$side/log-1" 15
    crossings+=" $side>$other ${ST_CROSS_MS}ms"
  done
done
echo "one append crossing:$crossings"
st_wait_idle 20

differences="$(diff -r "$ST_A_FOLDER" "$ST_B_FOLDER" 2>&1)" || st_fail "the two places differ: $differences"
for side in A B; do
  for n in $(seq "$logs_per_side"); do
    cmp -s "$ST_ROOT/expected/$side/log-$n" "$ST_A_FOLDER/$side/log-$n" ||
      st_fail "$side's log-$n does not hold what $side wrote"
  done
done
leftovers="$(find "$ST_A_FOLDER" "$ST_B_FOLDER" -name '*.sync-conflict-*' -o -name '.syncthing.*')"
[ -z "$leftovers" ] || st_fail "conflict copies or temporary files left: $leftovers"
[ "$(find "$ST_A_FOLDER" -type f | wc -l)" -eq $((2 * logs_per_side)) ] ||
  st_fail "expected $((2 * logs_per_side)) logs, found: $(find "$ST_A_FOLDER" -type f)"

check_samples_are_prefixes "$ST_ROOT/samples/A-seen-on-B" "$ST_ROOT/expected/A"
seen_on_b=$SEEN torn_on_b=$TORN
check_samples_are_prefixes "$ST_ROOT/samples/B-seen-on-A" "$ST_ROOT/expected/B"
seen_on_a=$SEEN torn_on_a=$TORN
if [ "$seen_on_b" -eq 0 ] || [ "$seen_on_a" -eq 0 ]; then
  st_fail "no log was seen arriving while the writers ran"
fi
echo "copies seen arriving: $seen_on_b on B ($torn_on_b ending inside a record)," \
  "$seen_on_a on A ($torn_on_a ending inside a record)"
echo "syncthing files: passed"

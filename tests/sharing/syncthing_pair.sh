# shellcheck shell=bash
# Two real Syncthing daemons on this machine carrying one folder between two
# places, for tests of the family sharing. Source this file from a bash test:
#
#   source "$(dirname "$0")/syncthing_pair.sh"
#   st_init                   # ST_ROOT: a fresh work dir, removed when the test passes
#   st_start A "$ST_ROOT/a"   # each side: home, log and shared folder under its work dir
#   st_start B "$ST_ROOT/b"
#   st_pair                   # the devices know each other and share ST_FOLDER_ID
#   ... write into "$ST_A_FOLDER" and "$ST_B_FOLDER" ...
#   st_wait_idle 30           # both idle and complete, the two trees alike
#
# Also: st_stop_side X and st_start X again (a side offline for a while),
# st_wait_same_file (times one crossing), st_rest (any REST call),
# st_tree_digest, st_check_local_only, st_at_exit (more cleanup), st_fail.
#
# Both daemons only ever speak on 127.0.0.1: discovery, relays, NAT traversal,
# usage and crash reports and upgrades are off before the first start, and
# st_pair and st_wait_idle check that neither holds a socket off loopback.
# Anything that keeps the pair from running fails the test with the reason
# (st_fail); nothing here skips. Call the st_ functions from the test's main
# shell, never inside $(...) or a background job: st_fail must end the test,
# and a daemon is tied to the shell that started it (it gets SIGTERM when that
# shell dies, even by SIGKILL).
#
# Per side X (A or B), exported after st_start; st_var X NAME reads them:
#   ST_X_DIR work dir, ST_X_HOME daemon home, ST_X_FOLDER shared folder,
#   ST_X_LOG daemon log, ST_X_API REST base URL, ST_X_KEY API key,
#   ST_X_ID device id, ST_X_LISTEN sync address, ST_X_PID daemon process.
# Results: ST_IDLE_MS (st_wait_idle), ST_CROSS_MS (st_wait_same_file).

ST_HELPER="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/syncthing_pair.py"
# The system's python first: a version manager's shim found earlier in PATH
# costs a tenth of a second a call, and the polls call it often.
ST_PYTHON="$(command -v /usr/bin/python3 || command -v python3 || true)"
export ST_FOLDER_ID="${ST_FOLDER_ID:-pennywren-family}"
# Seconds; a test may set these before st_pair / st_start.
export ST_WATCH_DELAY_S="${ST_WATCH_DELAY_S:-1}"
export ST_RESCAN_S="${ST_RESCAN_S:-5}"
export ST_START_TIMEOUT_S="${ST_START_TIMEOUT_S:-20}"
export ST_CONNECT_TIMEOUT_S="${ST_CONNECT_TIMEOUT_S:-20}"
# st_wait_idle wants this many polls in a row settled with the same trees.
export ST_SETTLED_POLLS="${ST_SETTLED_POLLS:-3}"
export ST_POLL_INTERVAL_S="${ST_POLL_INTERVAL_S:-0.3}"

_st_sides=(A B)

st_var() { local name="ST_$1_$2"; printf '%s' "${!name:-}"; }
_st_set() { export "ST_$1_$2=$3"; }
st_now_ms() { local t="${EPOCHREALTIME//[!0-9]/}"; echo "$((10#$t / 1000))"; }
_st_helper() { "$ST_PYTHON" "$ST_HELPER" "$@"; }
st_other() { if [ "$1" = A ]; then echo B; else echo A; fi; }

# Ends the test with the reason and the end of each daemon's log.
st_fail() {
  echo "FAIL: $*" >&2
  local side log
  for side in "${_st_sides[@]}"; do
    log="$(st_var "$side" LOG)"
    if [ -n "$log" ] && [ -f "$log" ]; then
      echo "--- last lines of $side's log ($log):" >&2
      tail -n 15 "$log" >&2
    fi
  done
  exit 1
}

# EXIT runs st_stop, then the EXIT trap the test had set before and the
# commands given to st_at_exit, then removes ST_ROOT if the test passed (a
# failed test keeps it for its logs). A test that sets an EXIT trap after
# st_init or st_start replaces all this: use st_at_exit instead.
_st_install_trap() {
  [ -n "${_ST_TRAP_SET:-}" ] && return
  _ST_EXIT_COMMANDS=""
  local previous
  previous="$(trap -p EXIT)"
  if [ -n "$previous" ]; then
    local -a words
    eval "words=($previous)"
    _ST_EXIT_COMMANDS="${words[2]}"
  fi
  trap '_st_on_exit' EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  _ST_TRAP_SET=1
}

_st_on_exit() {
  local status=$?
  st_stop
  if [ -n "$_ST_EXIT_COMMANDS" ]; then eval "$_ST_EXIT_COMMANDS" || true; fi
  if [ -n "${_ST_ROOT_MADE:-}" ]; then
    if [ "$status" -eq 0 ]; then
      rm -rf "$ST_ROOT"
    else
      echo "work dir kept: $ST_ROOT" >&2
    fi
  fi
}

# Adds a command for the EXIT trap to run after the daemons have stopped.
st_at_exit() {
  _st_install_trap
  _ST_EXIT_COMMANDS+="${_ST_EXIT_COMMANDS:+; }$1"
}

st_init() {
  [ -n "$ST_PYTHON" ] || st_fail "python3 is not installed (scripts/setup.sh installs it)"
  command -v syncthing >/dev/null || st_fail "syncthing is not installed (scripts/setup.sh installs it)"
  if [ -n "${1:-}" ]; then
    export ST_ROOT="$1"
    mkdir -p "$ST_ROOT" || st_fail "cannot make $ST_ROOT"
  else
    export ST_ROOT
    ST_ROOT="$(mktemp -d "${TMPDIR:-/tmp}/syncthing-pair.XXXXXX")" || st_fail "no temporary dir"
    _ST_ROOT_MADE=1
  fi
  _st_install_trap
}

_st_rest() {
  local side="$1" method="$2" path="$3" body="${4:-}"
  local args=("$method" "$(st_var "$side" API)$path" "$(st_var "$side" KEY)")
  [ -n "$body" ] && args+=("$body")
  _st_helper rest "${args[@]}"
}

# One REST call to a side; the test fails with the reason when it is refused.
# st_rest A GET /rest/system/status; st_rest B POST /rest/db/scan?folder=x ''
st_rest() {
  local answer
  answer="$(_st_rest "$@" 2>&1)" || st_fail "REST on $1: $answer"
  printf '%s\n' "$answer"
}

_st_json_string() { "$ST_PYTHON" -c 'import json, sys; print(json.dumps(sys.argv[1]))' "$1"; }

# The lines since the last start: the log keeps every attempt.
_st_log_since_start() { tac "$1" 2>/dev/null | sed '/^=== start/q' | tac; }
_st_log_says_port_taken() { _st_log_since_start "$1" | grep -q "address already in use"; }
_st_last_complaint() {
  _st_log_since_start "$1" | grep -E 'WARNING|FATAL|panic' | tail -n 1 | cut -d' ' -f3- || true
}

# Starts side A or B with its home, log and shared folder under the work dir.
# A second st_start of a side already set up (after st_stop_side) starts the
# same device again with the same ports, so the other side finds it.
st_start() {
  local side="$1" dir="$2"
  case "$side" in A | B) ;; *) st_fail "st_start: side must be A or B, not '$side'" ;; esac
  [ -n "$dir" ] || st_fail "st_start $side: no work dir"
  [ -z "$(st_var "$side" PID)" ] || st_fail "st_start $side: already running"
  command -v syncthing >/dev/null || st_fail "syncthing is not installed (scripts/setup.sh installs it)"
  [ -n "$ST_PYTHON" ] || st_fail "python3 is not installed (scripts/setup.sh installs it)"
  _st_install_trap
  mkdir -p "$dir/folder" || st_fail "st_start $side: cannot make $dir"
  dir="$(cd "$dir" && pwd)"
  _st_set "$side" DIR "$dir"
  _st_set "$side" HOME "$dir/home"
  _st_set "$side" FOLDER "$dir/folder"
  _st_set "$side" LOG "$dir/syncthing.log"

  if [ -f "$dir/home/config.xml" ] && [ -n "$(st_var "$side" API)" ]; then
    _st_launch "$side" || st_fail "$side did not start again: $_ST_LAUNCH_ERROR"
    return
  fi
  local attempt
  for attempt in 1 2 3; do
    rm -rf "${dir:?}/home"
    syncthing generate --home="$dir/home" --no-default-folder --skip-port-probing \
      >"$dir/generate.log" 2>&1 || st_fail "syncthing generate for $side: $(cat "$dir/generate.log")"
    local ports gui_port listen_port key
    ports="$(_st_helper free-ports 2)" || st_fail "no free ports on 127.0.0.1"
    read -r gui_port listen_port <<<"$ports"
    key="$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')"
    _st_helper configure "$dir/home" "$side" "$gui_port" "$listen_port" "$key" ||
      st_fail "could not write $side's config"
    _st_set "$side" API "http://127.0.0.1:$gui_port"
    _st_set "$side" KEY "$key"
    _st_set "$side" LISTEN "tcp://127.0.0.1:$listen_port"
    _st_set "$side" ID "$(syncthing --home="$dir/home" --device-id)"
    [ -n "$(st_var "$side" ID)" ] || st_fail "no device id for $side"
    _st_launch "$side" && return
    # Another program took a port between choosing and binding it: choose again.
    _st_log_says_port_taken "$dir/syncthing.log" || break
    echo "$side: a chosen port was taken, attempt $attempt" >&2
  done
  st_fail "$side did not start: $_ST_LAUNCH_ERROR"
}

# Runs the daemon and waits for its REST API and its sync listener. Returns 1
# with _ST_LAUNCH_ERROR set, the daemon stopped, when either is not up in time.
_st_launch() {
  local side="$1" home log
  home="$(st_var "$side" HOME)"
  log="$(st_var "$side" LOG)"
  echo "=== start $(date +%T.%N)" >>"$log"
  # STMONITORED: 1.19 takes itself for the monitored child and stays one
  # process, so ST_X_PID is the daemon itself and dies with the test shell.
  # STHASHING: a fixed hash package spares the second of benchmarks at start.
  STNOUPGRADE=1 STNORESTART=1 STNODEFAULTFOLDER=1 STMONITORED=yes STHASHING=standard \
    "$ST_PYTHON" "$ST_HELPER" exec-tied syncthing serve --home="$home" --no-browser --no-restart \
    --no-upgrade --logflags=6 >>"$log" 2>&1 &
  _st_set "$side" PID "$!"
  local deadline=$(($(st_now_ms) + ST_START_TIMEOUT_S * 1000)) status listen
  listen="$(st_var "$side" LISTEN)"
  _ST_LAUNCH_ERROR=""
  while [ "$(st_now_ms)" -lt "$deadline" ]; do
    if ! kill -0 "$(st_var "$side" PID)" 2>/dev/null; then
      _ST_LAUNCH_ERROR="the daemon ended at start: $(_st_last_complaint "$log")"
      wait "$(st_var "$side" PID)" 2>/dev/null || true
      _st_set "$side" PID ""
      return 1
    fi
    if status="$(_st_rest "$side" GET /rest/system/status 2>&1)"; then
      local listener_error
      listener_error="$("$ST_PYTHON" -c '
import json, sys
state = json.loads(sys.argv[1])["connectionServiceStatus"].get(sys.argv[2])
print("not listed" if state is None else (state["error"] or ""))' "$status" "$listen")"
      if [ -z "$listener_error" ]; then return 0; fi
      _ST_LAUNCH_ERROR="listener $listen: $listener_error"
      _st_log_says_port_taken "$log" && break
    else
      _ST_LAUNCH_ERROR="REST API: $status"
    fi
    sleep 0.1
  done
  [ -n "$_ST_LAUNCH_ERROR" ] || _ST_LAUNCH_ERROR="no answer"
  _ST_LAUNCH_ERROR="$_ST_LAUNCH_ERROR (after ${ST_START_TIMEOUT_S}s at most)"
  st_stop_side "$side"
  return 1
}

# Each side knows the other at its 127.0.0.1 address and both share the
# folder ST_FOLDER_ID (send and receive, watched); waits for the connection.
st_pair() {
  local side other folder_json
  for side in A B; do
    [ -n "$(st_var "$side" PID)" ] || st_fail "st_pair: $side is not running"
  done
  for side in A B; do
    other="$(st_other "$side")"
    st_rest "$side" POST /rest/config/devices "{
      \"deviceID\": \"$(st_var "$other" ID)\", \"name\": \"$other\",
      \"addresses\": [\"$(st_var "$other" LISTEN)\"], \"autoAcceptFolders\": false
    }" >/dev/null
  done
  for side in A B; do
    folder_json="{
      \"id\": $(_st_json_string "$ST_FOLDER_ID"), \"label\": $(_st_json_string "$ST_FOLDER_ID"),
      \"path\": $(_st_json_string "$(st_var "$side" FOLDER)"), \"type\": \"sendreceive\",
      \"devices\": [{\"deviceID\": \"$ST_A_ID\"}, {\"deviceID\": \"$ST_B_ID\"}],
      \"fsWatcherEnabled\": true, \"fsWatcherDelayS\": $ST_WATCH_DELAY_S,
      \"rescanIntervalS\": $ST_RESCAN_S
    }"
    st_rest "$side" POST /rest/config/folders "$folder_json" >/dev/null
  done
  st_wait_connected "$ST_CONNECT_TIMEOUT_S"
}

_st_connected() {
  local side="$1" other connections
  other="$(st_other "$side")"
  connections="$(_st_rest "$side" GET /rest/system/connections 2>/dev/null)" || return 1
  "$ST_PYTHON" -c '
import json, sys
sys.exit(0 if json.loads(sys.argv[1])["connections"].get(sys.argv[2], {}).get("connected") else 1)' \
    "$connections" "$(st_var "$other" ID)"
}

# Waits until each side reports the other connected.
st_wait_connected() {
  local timeout_s="$1"
  local deadline=$(($(st_now_ms) + timeout_s * 1000))
  while [ "$(st_now_ms)" -lt "$deadline" ]; do
    if _st_connected A && _st_connected B; then
      st_check_local_only
      return 0
    fi
    sleep 0.2
  done
  st_fail "A and B not connected within ${timeout_s}s; A: $(_st_dial_status A); B: $(_st_dial_status B)"
}

# The last dial to each address as the side reports it, for failure messages.
_st_dial_status() {
  local status
  status="$(_st_rest "$1" GET /rest/system/status 2>&1)" || {
    echo "$status"
    return
  }
  "$ST_PYTHON" -c '
import json, sys
dials = json.loads(sys.argv[1]).get("lastDialStatus") or {}
print(", ".join(a + " " + (d.get("error") or "ok") for a, d in dials.items()) or "no dial yet")' "$status"
}

# Fails when a daemon holds a socket bound or connected off loopback.
st_check_local_only() {
  local side pid reason
  for side in "${_st_sides[@]}"; do
    pid="$(st_var "$side" PID)"
    [ -n "$pid" ] || continue
    reason="$(_st_helper sockets-local "$pid" 2>&1)" || st_fail "$side: $reason"
  done
}

# Prints one line per entry of a tree: path, size and SHA-256.
st_tree_digest() { _st_helper tree-digest "$1"; }

# Waits until both daemons are idle, need nothing, report no errors, see the
# other side complete, and the two folders hold the same files with the same
# bytes, all for ST_SETTLED_POLLS polls in a row. Fails with the reason after
# the timeout. Sets ST_IDLE_MS to the time it took.
st_wait_idle() {
  local timeout_s="$1"
  local start deadline
  start="$(st_now_ms)"
  deadline=$((start + timeout_s * 1000))
  local settled=0 last_digest="" answer
  while [ "$(st_now_ms)" -lt "$deadline" ]; do
    if answer="$(_st_helper pair-settled "$ST_FOLDER_ID" \
      "$ST_A_API" "$ST_A_KEY" "$ST_A_FOLDER" "$ST_A_ID" \
      "$ST_B_API" "$ST_B_KEY" "$ST_B_FOLDER" "$ST_B_ID" 2>&1)"; then
      if [ "$answer" = "$last_digest" ]; then settled=$((settled + 1)); else settled=1; fi
      last_digest="$answer"
      if [ "$settled" -ge "$ST_SETTLED_POLLS" ]; then
        st_check_local_only
        export ST_IDLE_MS=$(($(st_now_ms) - start))
        return 0
      fi
    else
      settled=0
      last_digest=""
    fi
    sleep "$ST_POLL_INTERVAL_S"
  done
  st_fail "not settled within ${timeout_s}s: $answer"
}

# Waits until the file at $2 holds the bytes of the file at $1 and sets
# ST_CROSS_MS to the milliseconds since the call. Call it right after writing
# $1 to time a crossing.
st_wait_same_file() {
  local source="$1" copy="$2" timeout_s="$3"
  local start deadline
  start="$(st_now_ms)"
  deadline=$((start + timeout_s * 1000))
  while [ "$(st_now_ms)" -lt "$deadline" ]; do
    if cmp -s "$source" "$copy"; then
      export ST_CROSS_MS=$(($(st_now_ms) - start))
      return 0
    fi
    sleep 0.05
  done
  st_fail "$copy did not become a copy of $source within ${timeout_s}s"
}

_st_exits_within() {
  local pid="$1" tenths="$2"
  while [ "$tenths" -gt 0 ]; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
    tenths=$((tenths - 1))
  done
  return 1
}

# Asks a side to stop over REST, or with SIGTERM when REST does not answer.
_st_ask_to_stop() {
  local pid
  pid="$(st_var "$1" PID)"
  [ -n "$pid" ] || return 0
  _st_rest "$1" POST /rest/system/shutdown "" >/dev/null 2>&1 || kill -TERM "$pid" 2>/dev/null || true
}

# Waits for a side asked to stop; SIGKILL after 5 s. Syncthing 1.19 now and
# then takes 10 s to exit after a shutdown request, and a signal does not
# hurry it: it is already exiting.
_st_reap() {
  local side="$1" pid
  pid="$(st_var "$side" PID)"
  [ -n "$pid" ] || return 0
  if ! _st_exits_within "$pid" 50; then
    echo "$side did not stop in 5s; sending SIGKILL" >&2
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  _st_set "$side" PID ""
}

# Stops one side (REST shutdown, SIGKILL if needed); st_start starts it again
# as the same device.
st_stop_side() {
  _st_ask_to_stop "$1"
  _st_reap "$1"
}

# Stops both daemons at once; safe to call more than once (the EXIT trap
# calls it).
st_stop() {
  local side
  for side in "${_st_sides[@]}"; do _st_ask_to_stop "$side"; done
  for side in "${_st_sides[@]}"; do _st_reap "$side"; done
}

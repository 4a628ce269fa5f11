#!/usr/bin/env bash
# Starts the program on an empty data root, checks what the first start writes,
# that a second start on the same root hands over to it, and stops it with
# SIGTERM as a session end would.
set -euo pipefail
program="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

[ "$("$program" --version)" = "Pennywren 6.0" ] || fail "--version"
"$program" --help | grep -q -- "--data-root" || fail "--help"

PENNYWREN_HOME="$home" "$program" &
pid=$!
for _ in $(seq 100); do
  [ -f "$home/Pennywren/Data/baby.mdb" ] && break
  sleep 0.1
done
sleep 0.5

# The same data root named on the command line: the running program is asked to
# show itself, and this start ends at once.
second_status=0
said="$(timeout 10 "$program" --data-root "$home" 2>&1 >/dev/null)" || second_status=$?
[ "$second_status" -eq 0 ] || fail "second start ended with $second_status"
echo "$said" | grep -q "已切换到它的窗口" || fail "second start did not say it handed over: $said"
kill -0 "$pid" 2>/dev/null || fail "the first program ended"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?

[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
[ -f "$home/Pennywren/Data/baby.mdb" ] || fail "no default ledger"
[ "$(head -c 16 "$home/Pennywren/Data/baby.mdb")" = "SQLite format 3" ] || fail "ledger is not SQLite"
expected="$(printf '%s\r\n' '本目录为数据保存目录,用户请勿手动修改或删除本目录下任何文件,以免相应的软件运行出错' | iconv -f UTF-8 -t GB18030 | od -An -tx1)"
actual="$(od -An -tx1 "$home/用户注意.txt")"
[ "$expected" = "$actual" ] || fail "notice file bytes differ"
echo "program start and stop: 1 passed, 0 failed"

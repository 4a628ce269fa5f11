#!/usr/bin/env bash
# Starts the program on an empty data root, checks what the first start writes,
# and stops it with SIGTERM as a session end would.
set -euo pipefail
program="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

PENNYWREN_HOME="$home" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$program" &
pid=$!
for _ in $(seq 100); do
  [ -f "$home/Pennywren/Data/baby.mdb" ] && break
  sleep 0.1
done
sleep 0.5
kill -TERM "$pid"
status=0
wait "$pid" || status=$?

fail() { echo "FAIL: $*"; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
[ -f "$home/Pennywren/Data/baby.mdb" ] || fail "no default ledger"
[ "$(head -c 16 "$home/Pennywren/Data/baby.mdb")" = "SQLite format 3" ] || fail "ledger is not SQLite"
expected="$(printf '%s\r\n' '本目录为数据保存目录,用户请勿手动修改或删除本目录下任何文件,以免相应的软件运行出错' | iconv -f UTF-8 -t GB18030 | od -An -tx1)"
actual="$(od -An -tx1 "$home/用户注意.txt")"
[ "$expected" = "$actual" ] || fail "notice file bytes differ"
echo "program start and stop: 1 passed, 0 failed"

#!/usr/bin/env bash
# `make fuzz`: builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each for SECONDS (60)
# from a copy of its corpus, and prints the executions each made.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${SECONDS_PER_TARGET:-60}"
if ! command -v clang++ >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get install -y -qq --no-install-recommends clang
fi
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPENNYWREN_FUZZ=ON
fi
cmake --build build-fuzz --target fuzz_all --parallel "$(nproc)"
for corpus in fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  work="build-fuzz/corpus/$name"
  mkdir -p "$work"
  cp -n "$corpus"* "$work/" 2>/dev/null || true
  log="build-fuzz/$name.log"
  UBSAN_OPTIONS=halt_on_error=1 "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" \
    -print_final_stats=1 "$work" >"$log" 2>&1 || { tail -40 "$log"; echo "fuzz_$name found a fault"; exit 1; }
  echo "fuzz_$name: $(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}') executions in ${seconds} s, no fault"
done

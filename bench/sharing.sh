#!/usr/bin/env bash
# Sharing, three runs each, every run in a fresh process with fresh ledgers:
# another computer's 10,000 records merged into a ledger of 1,000,000 entries,
# and a share of 100,000 entries joined.
set -euo pipefail
build=${1:-build}
for run in 1 2 3; do
  "$build/bench/pennywren_share_bench" merge 1000000 10000 | grep merging
done
for run in 1 2 3; do
  "$build/bench/pennywren_share_bench" join 100000 | grep joining
done

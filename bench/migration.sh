#!/usr/bin/env bash
# Time and peak memory of migrating the old-format ledger of 100,000 entries,
# five runs, each in a fresh process on a fresh copy. The file stays out of the
# repository: it is read from ../shared/fixtures/jet4/ beside the project.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
big="$(dirname "$root")/shared/fixtures/jet4/big-ledger.mdb"
if [ ! -f "$big" ]; then
  echo "migration benchmark skipped: $big is not there"
  exit 0
fi
echo "migrating $big"
for run in 1 2 3 4 5; do
  dir=$(mktemp -d)
  "$build/bench/pennywren_migrate_ledger" "$big" "$dir"
  rm -rf "$dir"
done

#!/usr/bin/env bash
# Builds the demo database from scratch in the test cluster (the one scripts/test.sh
# started: WZ_TEST_PGHOST, WZ_TEST_ADMIN), as scripts/run.sh does on a fresh machine, and
# checks that the stock ledger holds on it; drops it again.
# Usage: check-demo.sh WZ_DBADMIN DB_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=pg-cluster.sh
source "$ROOT/scripts/pg-cluster.sh"
dbadmin="$1" dbdir="$2"
db=wz_demo_check
ini="$(mktemp -d)"
sql() {
  "$PG_BIN/psql" -X -q -A -t -v ON_ERROR_STOP=1 -h "$WZ_TEST_PGHOST" -U "$WZ_TEST_ADMIN" "$@"
}
cleanup() {
  sql -d postgres -c "drop database if exists $db with (force)" >/dev/null 2>&1 || true
  rm -rf "$ini"
}
trap cleanup EXIT
sql -d postgres -c "drop database if exists $db with (force)" >/dev/null
"$dbadmin" --host "$WZ_TEST_PGHOST" --admin-user "$WZ_TEST_ADMIN" --database "$db" \
  --db-dir "$dbdir" --ini-dir "$ini" --demo
wrong="$(sql -d "$db" -c "set search_path to vj_hospital, public" \
  -c "select count(*) from SF_WZ_KCHD00(null)")"
if [[ "$wrong" != "0" ]]; then
  echo "the stock ledger does not hold on the demo database: $wrong batches"
  exit 1
fi
echo "demo database built; stock ledger holds"

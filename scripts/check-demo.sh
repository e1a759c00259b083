#!/usr/bin/env bash
# Builds the demo database from scratch, as scripts/run.sh does on a fresh machine, and
# checks that the stock ledger holds on it. It runs in a throwaway cluster of its own:
# building the demo creates the login roles and sets their passwords, and roles belong
# to the whole cluster, so doing it in the cluster the other tests share would change
# the passwords under their feet.
# Usage: check-demo.sh WZ_DBADMIN DB_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=pg-cluster.sh
source "$ROOT/scripts/pg-cluster.sh"
dbadmin="$1" dbdir="$2"
db=wz_demo_check
base="$(mktemp -d /tmp/wz-demo-check.XXXXXX)"
chmod 755 "$base"
ini="$base/ini"
mkdir -p "$ini"
pg_on_exit "rm -rf '$base'"
pg_cluster_init "$base/cluster" tuned-for-tests
pg_on_exit "pg_cluster_stop '$base/cluster'"
pg_cluster_start "$base/cluster"
host="$base/cluster/socket"
"$dbadmin" --host "$host" --admin-user "$PG_ADMIN_ROLE" --database "$db" \
  --db-dir "$dbdir" --ini-dir "$ini" --demo
wrong="$("$PG_BIN/psql" -X -q -A -t -v ON_ERROR_STOP=1 -h "$host" -U "$PG_ADMIN_ROLE" \
  -d "$db" -c "set search_path to vj_hospital, public" \
  -c "select count(*) from SF_WZ_KCHD00(null)")"
if [[ "$wrong" != "0" ]]; then
  echo "the stock ledger does not hold on the demo database: $wrong batches"
  exit 1
fi
echo "demo database built; stock ledger holds"

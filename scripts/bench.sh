#!/usr/bin/env bash
# Builds the benchmarks (optimised, in build-bench/), starts a throwaway PostgreSQL
# cluster with the template database the tests use, and runs every benchmark program
# against it. Extra arguments go to each program, e.g.
#   scripts/bench.sh --benchmark_filter=Pinyin
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=pg-cluster.sh
source "$ROOT/scripts/pg-cluster.sh"

"$ROOT/scripts/install-deps.sh"
export WZ_BUILD_DIR="${WZ_BENCH_BUILD_DIR:-$ROOT/build-bench}"
WZ_BUILD_TYPE=Release "$ROOT/scripts/build.sh" -DWZ_BUILD_BENCH=ON

TMP="$(mktemp -d /tmp/wz-bench.XXXXXX)"
chmod 755 "$TMP"
cleanup() {
  pg_cluster_stop "$TMP/pg" || true
  rm -rf "$TMP"
}
trap cleanup EXIT

pg_cluster_init "$TMP/pg" fast
pg_cluster_start "$TMP/pg"

mkdir -p "$TMP/ini"
"$WZ_BUILD_DIR/bin/wz-dbadmin" --host "$TMP/pg/socket" --admin-user "$PG_ADMIN_ROLE" \
  --database wz_template --db-dir "$ROOT/db" --ini-dir "$TMP/ini" \
  --track "fixture=$ROOT/tests/support/fixture" --template >"$TMP/dbadmin.log" \
  || { cat "$TMP/dbadmin.log"; exit 1; }

export WZ_TEST_PGHOST="$TMP/pg/socket"
export WZ_TEST_PGPORT=5432
export WZ_TEST_ADMIN="$PG_ADMIN_ROLE"
export WZ_TEST_TEMPLATE=wz_template
export WZ_TEST_INI_DIR="$TMP/ini"
export QT_QPA_PLATFORM=offscreen

for bench in "$WZ_BUILD_DIR"/bin/bench_*; do
  echo "== $(basename "$bench")"
  "$bench" "$@"
done

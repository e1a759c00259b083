#!/usr/bin/env bash
# Sets up and runs every test: installs what is missing, builds, starts a throwaway
# PostgreSQL cluster in a temporary folder, builds the template database from the
# migrations and the test fixture, runs CTest, then stops and removes the cluster.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=pg-cluster.sh
source "$ROOT/scripts/pg-cluster.sh"

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD="${WZ_BUILD_DIR:-$ROOT/build}"

TMP="$(mktemp -d /tmp/wz-test.XXXXXX)"
chmod 755 "$TMP"
cleanup() {
  pg_cluster_stop "$TMP/pg" || true
  rm -rf "$TMP"
}
trap cleanup EXIT

pg_cluster_init "$TMP/pg" fast
pg_cluster_start "$TMP/pg"

mkdir -p "$TMP/ini"
"$BUILD/bin/wz-dbadmin" --host "$TMP/pg/socket" --admin-user "$PG_ADMIN_ROLE" \
  --database wz_template --db-dir "$ROOT/db" --ini-dir "$TMP/ini" \
  --track "fixture=$ROOT/tests/support/fixture" --template >"$TMP/dbadmin.log" \
  || { cat "$TMP/dbadmin.log"; exit 1; }

export WZ_TEST_PGHOST="$TMP/pg/socket"
export WZ_TEST_PGPORT=5432
export WZ_TEST_ADMIN="$PG_ADMIN_ROLE"
export WZ_TEST_TEMPLATE=wz_template
export WZ_TEST_INI_DIR="$TMP/ini"
export QT_QPA_PLATFORM=offscreen

cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)" "$@"

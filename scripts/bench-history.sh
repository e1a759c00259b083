# Shell functions for the hospital-scale history that the benchmarks of queries and
# reports read: three storerooms, 10,000 item rows and five years of documents (about
# 5,000,000 posted lines), written by the numbered SQL files of bench/history on top of
# the schema and the test fixture (see bench/history/0002_documents.sql).
#
# It is built once into a PostgreSQL cluster of its own, outside the repository, and
# kept there between runs as the template database wz_history:
#   root:       ${WZ_HISTORY_DIR:-/var/cache/wz-storeroom/history}
#   otherwise:  ${WZ_HISTORY_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/wz-storeroom/history}
# Building it takes about 15 minutes on the 8-core development machine with others at
# work on it, and some 9 GB of disk; each run prints how long the last build took.
# On every run the migrations and files of bench/history that are new since are applied
# to it; when a file it was built from changed or is gone (another branch, an edited
# generator) it is built anew. Remove the folder to build it anew by hand.
# Sourced by bench.sh after pg-cluster.sh.

history_dir() {
  if [[ -n "${WZ_HISTORY_DIR:-}" ]]; then
    echo "$WZ_HISTORY_DIR"
  elif [[ $(id -u) -eq 0 ]]; then
    echo /var/cache/wz-storeroom/history
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/wz-storeroom/history"
  fi
}

# history_sql DIR SQL: one value from the history database, as the administrator.
history_sql() {
  "$PG_BIN/psql" -X -q -A -t -v ON_ERROR_STOP=1 -h "$1/pg/socket" -U "$PG_ADMIN_ROLE" \
    -d wz_history -c "set search_path to vj_hospital, public" -c "$2"
}

# history_up BUILD_DIR: starts the history's cluster (stopped again when the calling
# script exits), builds or updates the database and exports WZ_HISTORY_PGHOST,
# WZ_HISTORY_DATABASE and WZ_HISTORY_INI_DIR for the benchmark programs. One run at a
# time uses it; a second one waits.
history_up() {
  local build="$1"
  local root; root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  local dir; dir="$(history_dir)"
  mkdir -p "$dir"
  exec 8>"$dir/.lock"
  if ! flock -n 8; then
    echo "history: waiting for the benchmark run that uses $dir ..."
    flock 8
  fi
  if [[ ! -f "$dir/pg/pgdata/PG_VERSION" ]]; then
    pg_cluster_init "$dir/pg"
    {
      echo "shared_buffers = 1GB"
      echo "max_wal_size = 2GB"
      echo "checkpoint_timeout = 30min"
    } | pg_as_server tee -a "$dir/pg/pgdata/postgresql.conf" >/dev/null
  fi
  pg_reserve_huge_pages "$dir/pg"
  pg_cluster_start "$dir/pg"
  pg_on_exit "pg_cluster_stop '$dir/pg'"

  local exists
  exists="$("$PG_BIN/psql" -X -q -A -t -h "$dir/pg/socket" -U "$PG_ADMIN_ROLE" -d postgres \
    -c "select 1 from pg_database where datname = 'wz_history'")"
  if [[ -n "$exists" ]] && ! (cd "$root" && sha256sum --check --status "$dir/applied" 2>/dev/null); then
    echo "history: a file it was built from changed or is gone; building it anew"
    "$PG_BIN/psql" -X -q -h "$dir/pg/socket" -U "$PG_ADMIN_ROLE" -d postgres \
      -c "alter database wz_history is_template false" -c "drop database wz_history with (force)"
    exists=""
  fi

  mkdir -p "$dir/ini"
  local started; started=$(date +%s)
  if [[ -z "$exists" ]]; then
    echo "history: building five years of documents in $dir (about 15 minutes) ..."
  fi
  "$build/bin/wz-dbadmin" --host "$dir/pg/socket" --admin-user "$PG_ADMIN_ROLE" \
    --database wz_history --db-dir "$root/db" --ini-dir "$dir/ini" \
    --track "fixture=$root/tests/support/fixture" --track "history=$root/bench/history" \
    --template >"$dir/dbadmin.log" || { cat "$dir/dbadmin.log"; exit 1; }
  # The files it is built from, as they stand; "applied" is written only once the ledger
  # check held, so a run stopped after applying them checks again the next time.
  local files
  files="$(cd "$root" && sha256sum db/migrations/*.sql tests/support/fixture/*.sql bench/history/*.sql)"
  if grep -q '^applied' "$dir/dbadmin.log" || [[ "$files" != "$(cat "$dir/applied" 2>/dev/null)" ]]; then
    grep '^applied' "$dir/dbadmin.log" | sed 's/^/history: /' || true
    # Visibility map and statistics as on a server that has run for years.
    "$PG_BIN/vacuumdb" -q -z -h "$dir/pg/socket" -U "$PG_ADMIN_ROLE" -d wz_history
    local wrong
    wrong="$(history_sql "$dir" "select count(*) from SF_WZ_KCHD00()")"
    if [[ "$wrong" != 0 ]]; then
      echo "history: the ledger check finds $wrong batches wrong" >&2
      exit 1
    fi
    echo "history: ledger check holds"
    if [[ -z "$exists" ]]; then
      echo "$(( $(date +%s) - started )) $(date -u +%Y-%m-%d)" >"$dir/built"
    fi
  fi
  echo "$files" >"$dir/applied"

  local took; took="$(cut -d' ' -f1 "$dir/built" 2>/dev/null || echo 0)"
  echo "history: $dir, database wz_history, $(history_sql "$dir" \
    "select count(*) from WZ_RCKMX0 where JZJE00 is not null") posted lines;" \
    "built in $((took / 60)) min $((took % 60)) s on $(cut -d' ' -f2 "$dir/built" 2>/dev/null)"
  export WZ_HISTORY_PGHOST="$dir/pg/socket"
  export WZ_HISTORY_DATABASE=wz_history
  export WZ_HISTORY_INI_DIR="$dir/ini"
}

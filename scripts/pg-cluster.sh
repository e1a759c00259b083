# Shell functions to run a private PostgreSQL cluster: Unix socket only, passwords
# checked with SCRAM for every role but the administrator, who is reached only by
# peer authentication from the operating-system user that runs these scripts.
# Sourced by run.sh, test.sh and bench.sh.

PG_BIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
PG_ADMIN_ROLE=wz_admin

# The unprivileged user that runs the server: ourselves, or "postgres" when we are root.
pg_server_user() {
  if [[ $(id -u) -eq 0 ]]; then echo postgres; else id -un; fi
}

# The socket folder is the door to the server: only the user that runs the server may
# pass it (root passes anyway). When root runs the scripts, WZ_SOCKET_GROUP names a group
# of the users meant to work with the local database, who may then pass it as well.
pg_socket_folder_mode() {
  local socket="$1"
  if [[ $(id -u) -eq 0 && -n "${WZ_SOCKET_GROUP:-}" ]]; then
    chgrp "$WZ_SOCKET_GROUP" "$socket"
    chmod 750 "$socket"
  else
    chmod 700 "$socket"
  fi
}

pg_as_server() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# pg_cluster_init BASE [tuned-for-tests]
# BASE/pgdata holds the data, BASE/socket the socket, BASE/server.log the log.
pg_cluster_init() {
  local base="$1" fast="${2:-}"
  local suser; suser="$(pg_server_user)"
  mkdir -p "$base"
  if [[ -f "$base/pgdata/PG_VERSION" ]]; then
    return 0
  fi
  mkdir -p "$base/pgdata" "$base/socket"
  if [[ $(id -u) -eq 0 ]]; then
    chown "$suser" "$base" "$base/pgdata" "$base/socket"
    chmod 755 "$base"
  fi
  pg_socket_folder_mode "$base/socket"
  chmod 700 "$base/pgdata"
  pg_as_server "$PG_BIN/initdb" -D "$base/pgdata" -U "$PG_ADMIN_ROLE" -E UTF8 \
    --locale=C.UTF-8 --auth-local=peer --auth-host=reject >/dev/null
  pg_as_server tee "$base/pgdata/pg_hba.conf" >/dev/null <<HBA
# The administrator only through peer authentication; every other role by password.
local all $PG_ADMIN_ROLE peer map=wzadmin
local all all scram-sha-256
HBA
  pg_as_server tee "$base/pgdata/pg_ident.conf" >/dev/null <<IDENT
wzadmin $(id -un) $PG_ADMIN_ROLE
wzadmin $suser $PG_ADMIN_ROLE
IDENT
  {
    echo "listen_addresses = ''"
    echo "unix_socket_directories = '$base/socket'"
    echo "password_encryption = scram-sha-256"
    echo "max_connections = 200"
    if [[ -n "$fast" ]]; then
      echo "fsync = off"
      echo "synchronous_commit = off"
      echo "full_page_writes = off"
      # Two sessions waiting for each other in a circle are told so at once, so that
      # the tests of sessions meeting at locks see a cycle within their rounds.
      echo "deadlock_timeout = 50ms"
    fi
  } | pg_as_server tee -a "$base/pgdata/postgresql.conf" >/dev/null
}

# pg_on_exit COMMAND: runs COMMAND when the calling script exits; commands given
# later run first.
PG_EXIT_STEPS=()
pg_on_exit() {
  PG_EXIT_STEPS+=("$1")
  trap 'for ((i = ${#PG_EXIT_STEPS[@]} - 1; i >= 0; i--)); do eval "${PG_EXIT_STEPS[i]}" || true; done' EXIT
}

pg_cluster_running() {
  local base="$1"
  pg_as_server "$PG_BIN/pg_ctl" -D "$base/pgdata" status >/dev/null 2>&1
}

# pg_reserve_huge_pages BASE: the shared memory of the (stopped) cluster at BASE on huge
# pages. Every server process maps the shared buffers and, with the kernel's 4 kB pages,
# takes a page fault for each page of them it touches the first time; on a virtual
# machine these are expensive, and with 50 sessions they cost more than the work itself
# (stock-outs of 50 clients fell to a third of those of 8). With 2 MB pages there are
# 512 times fewer. Only root can reserve them (vm.nr_hugepages): as many as the
# cluster needs beyond those still free, given back when the calling script exits. The
# server takes them by itself (huge_pages = try, its default) and uses ordinary pages
# when there are none.
pg_reserve_huge_pages() {
  local base="$1"
  [[ $(id -u) -eq 0 && -w /proc/sys/vm/nr_hugepages ]] || return 0
  if pg_cluster_running "$base"; then
    return 0
  fi
  local need
  need="$(pg_as_server "$PG_BIN/postgres" -D "$base/pgdata" -C shared_memory_size_in_huge_pages 2>/dev/null)" || return 0
  [[ "$need" =~ ^[0-9]+$ ]] || return 0
  local free rsvd total
  free="$(awk '/^HugePages_Free:/ {print $2}' /proc/meminfo)"
  rsvd="$(awk '/^HugePages_Rsvd:/ {print $2}' /proc/meminfo)"
  total="$(awk '/^HugePages_Total:/ {print $2}' /proc/meminfo)"
  local more=$(( need - (free - rsvd) ))
  if (( more > 0 )); then
    echo $(( total + more )) >/proc/sys/vm/nr_hugepages 2>/dev/null || return 0
    pg_on_exit "echo \$(( \$(cat /proc/sys/vm/nr_hugepages) - $more )) >/proc/sys/vm/nr_hugepages"
  fi
}

pg_cluster_start() {
  local base="$1"
  # Clusters made before the folder was closed are closed here too.
  pg_socket_folder_mode "$base/socket"
  if pg_cluster_running "$base"; then
    return 0
  fi
  # The socket folder is given at start as well: a cluster folder copied elsewhere (a
  # private copy of the history) still names, in its settings, the folder it was copied from.
  pg_as_server "$PG_BIN/pg_ctl" -D "$base/pgdata" -l "$base/server.log" -w -t 60 \
    -o "-c unix_socket_directories='$base/socket'" start >/dev/null
}

pg_cluster_stop() {
  local base="$1"
  if pg_cluster_running "$base"; then
    pg_as_server "$PG_BIN/pg_ctl" -D "$base/pgdata" -m fast -w stop >/dev/null || true
  fi
}

# pg_test_cluster_up BUILD_DIR NAME [durable]
# A throwaway cluster in a new temporary folder /tmp/NAME.XXXXXX (its path in WZ_TMP)
# holding the template database the tests and benchmarks copy (migrations and test
# fixture), stopped and removed when the calling script exits. Exports the WZ_TEST_*
# variables the test programs read. With "durable" the cluster writes as a real one does
# (fsync and synchronous commits on), which the benchmarks need; tests skip that.
pg_test_cluster_up() {
  local build="$1" name="$2" durable="${3:-}"
  local root; root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  WZ_TMP="$(mktemp -d "/tmp/$name.XXXXXX")"
  chmod 755 "$WZ_TMP"
  pg_on_exit 'pg_cluster_stop "$WZ_TMP/pg" || true; rm -rf "$WZ_TMP"'

  if [[ -n "$durable" ]]; then
    pg_cluster_init "$WZ_TMP/pg"
    # The benchmarks' document tables grow from empty within seconds: statistics are
    # looked at every second, so that plans fit the tables as they do on a server whose
    # tables hold years of documents.
    echo "autovacuum_naptime = 1" | pg_as_server tee -a "$WZ_TMP/pg/pgdata/postgresql.conf" >/dev/null
  else
    pg_cluster_init "$WZ_TMP/pg" fast
  fi
  if [[ -n "$durable" ]]; then
    pg_reserve_huge_pages "$WZ_TMP/pg"
  fi
  pg_cluster_start "$WZ_TMP/pg"

  mkdir -p "$WZ_TMP/ini"
  "$build/bin/wz-dbadmin" --host "$WZ_TMP/pg/socket" --admin-user "$PG_ADMIN_ROLE" \
    --database wz_template --db-dir "$root/db" --ini-dir "$WZ_TMP/ini" \
    --track "fixture=$root/tests/support/fixture" --template >"$WZ_TMP/dbadmin.log" \
    || { cat "$WZ_TMP/dbadmin.log"; exit 1; }

  export WZ_TEST_PGHOST="$WZ_TMP/pg/socket"
  export WZ_TEST_PGPORT=5432
  export WZ_TEST_ADMIN="$PG_ADMIN_ROLE"
  export WZ_TEST_TEMPLATE=wz_template
  export WZ_TEST_INI_DIR="$WZ_TMP/ini"
  export QT_QPA_PLATFORM=offscreen
}

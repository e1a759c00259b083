# Shell functions to run a private PostgreSQL cluster: Unix socket only, passwords
# checked with SCRAM for every role but the administrator, who is reached only by
# peer authentication from the operating-system user that runs these scripts.
# Sourced by run.sh and test.sh.

PG_BIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
PG_ADMIN_ROLE=wz_admin

# The unprivileged user that runs the server: ourselves, or "postgres" when we are root.
pg_server_user() {
  if [[ $(id -u) -eq 0 ]]; then echo postgres; else id -un; fi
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
    chmod 755 "$base" "$base/socket"
  fi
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
    fi
  } | pg_as_server tee -a "$base/pgdata/postgresql.conf" >/dev/null
}

pg_cluster_running() {
  local base="$1"
  pg_as_server "$PG_BIN/pg_ctl" -D "$base/pgdata" status >/dev/null 2>&1
}

pg_cluster_start() {
  local base="$1"
  if pg_cluster_running "$base"; then
    return 0
  fi
  pg_as_server "$PG_BIN/pg_ctl" -D "$base/pgdata" -l "$base/server.log" -w -t 60 start >/dev/null
}

pg_cluster_stop() {
  local base="$1"
  if pg_cluster_running "$base"; then
    pg_as_server "$PG_BIN/pg_ctl" -D "$base/pgdata" -m fast -w stop >/dev/null || true
  fi
}

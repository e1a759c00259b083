#!/usr/bin/env bash
# Sets up and starts the client: installs what is missing, builds, creates a private
# PostgreSQL cluster on first start (Unix socket only, passwords checked), creates the
# roles, the schema and the demo data, writes Login.INI and FirstLogin.INI next to the
# program, starts the server when it is not running and starts the client.
# A Login.INI that already names another server is left alone and used.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=pg-cluster.sh
source "$ROOT/scripts/pg-cluster.sh"

# The client is a desktop program: without a display Qt would only abort.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found (DISPLAY is not set): the client needs a graphical session." >&2
  echo "On a machine without one, start it under a virtual display:" >&2
  echo "  xvfb-run -a -s \"-screen 0 1600x1000x24\" $0 $*" >&2
  echo "(Debian package xvfb)" >&2
  exit 1
fi

echo "== Checking the Debian packages the program needs"
"$ROOT/scripts/install-deps.sh"
echo "== Building the program (the first build takes about 8 minutes on an idle 8-core machine, once)"
WZ_BUILD_TARGETS="wz-storeroom wz-dbadmin" "$ROOT/scripts/build.sh"
BUILD="${WZ_BUILD_DIR:-$ROOT/build}"
BIN="$BUILD/bin"

if [[ $(id -u) -eq 0 ]]; then
  BASE="${WZ_DATA_DIR:-/var/lib/wz-storeroom}"
else
  BASE="${WZ_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/wz-storeroom}"
fi
DBNAME=wz_storeroom
OURS="$BASE/socket:5432/$DBNAME"

named=""
if [[ -f "$BIN/Login.INI" ]]; then
  named="$(grep -i '^[[:space:]]*SERVERNAME[[:space:]]*=' "$BIN/Login.INI" | head -1 \
    | sed -e 's/^[^=]*=//' -e 's/[[:space:]\r]*$//' -e 's/^[[:space:]]*//' || true)"
fi

if [[ -n "$named" && "$named" != "$OURS" ]]; then
  echo "Login.INI names the server $named; using it as it is."
else
  echo "== Preparing the local database in $BASE"
  pg_cluster_init "$BASE"
  pg_cluster_start "$BASE"
  "$BIN/wz-dbadmin" --host "$BASE/socket" --admin-user "$PG_ADMIN_ROLE" \
    --database "$DBNAME" --db-dir "$ROOT/db" --ini-dir "$BIN" --demo
  echo
  echo "Database: PostgreSQL cluster in $BASE/pgdata (socket $BASE/socket), database $DBNAME"
  echo "Demo login: user WZ01, password 123456, department 卫生材料库 (storeroom clerk; the"
  echo "            login window offers 物资总库 first: the demo stock is in 卫生材料库)"
  echo "            user NK01, password 123456, department 内科 (clinical department)"
  echo "            user SB01, password 123456, department 器械设备库 (equipment storeroom)"
fi

echo "== Starting the client"
cd "$BIN"
exec "$BIN/wz-storeroom" "$@"

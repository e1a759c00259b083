#!/usr/bin/env bash
# Builds the demo database from scratch, as scripts/run.sh does on a fresh machine, and
# checks it: the stock ledger holds, taken in the order of their dates its documents
# never leave a batch, an item row, a ledger opening or a month end below nothing, its
# count sheets book the stock of their instant, and each document was entered before it
# was confirmed and confirmed before it was audited. It
# runs in a throwaway cluster of its own: building the demo creates the login roles and
# sets their passwords, and roles belong to the whole cluster, so doing it in the cluster
# the other tests share would change the passwords under their feet.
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
psql_demo() {
  "$PG_BIN/psql" -X -q -A -t -v ON_ERROR_STOP=1 -h "$host" -U "$PG_ADMIN_ROLE" -d "$db" \
    -c "set search_path to vj_hospital, public" "$@"
}
wrong="$(psql_demo -c "select count(*) from SF_WZ_KCHD00(null)")"
if [[ "$wrong" != "0" ]]; then
  echo "the stock ledger does not hold on the demo database: $wrong batches"
  exit 1
fi

# The demo's documents must read as a storeroom could have posted them: taken in the
# order of their confirmation instants, no batch and no item row of a storeroom ever
# holds less than nothing (every issue follows the receipt of its goods; movements of one
# instant count together), nor does an item row in the order its ledgers list a day's
# lines (by line, price adjustments last); so no past stock, ledger balance or opening,
# month-end balance or month report line the demo shows is negative.
negative="$(psql_demo -F ' ' -c "
with moves as (
    select y.KCBMBH, y.KCID00, y.WZID00, y.QRRQ00, y.QRSJ00, y.YDSL00, y.YDJE00, y.RCKDH0,
           y.YDLY00, y.RCKMXH, y.RCKID0
      from VW_WZ_YDMX00 y
), in_ledger as (
    select 'ledger line' as what, m.KCBMBH, m.WZID00 as id, m.QRRQ00, m.QRSJ00, m.RCKDH0,
           sum(m.YDSL00) over w as qty, sum(m.YDJE00) over w as amount
      from moves m
    window w as (partition by m.KCBMBH, m.WZID00
                 order by m.QRRQ00, m.YDLY00 = 'TJ', m.RCKMXH, m.RCKID0
                 rows between unbounded preceding and current row)
), by_batch as (
    select 'batch' as what, m.KCBMBH, m.KCID00 as id, m.QRRQ00, m.QRSJ00, m.RCKDH0,
           sum(m.YDSL00) over w as qty, sum(m.YDJE00) over w as amount
      from moves m
    window w as (partition by m.KCID00 order by m.QRRQ00, m.QRSJ00)
), by_item as (
    select 'item row' as what, m.KCBMBH, m.WZID00 as id, m.QRRQ00, m.QRSJ00, m.RCKDH0,
           sum(m.YDSL00) over w as qty, sum(m.YDJE00) over w as amount
      from moves m
    window w as (partition by m.KCBMBH, m.WZID00 order by m.QRRQ00, m.QRSJ00)
), month_ends as (
    select distinct s.KCBMBH,
           to_char(g.month_start - interval '1 day', 'YYYYMMDD') as day
      from (select KCBMBH, min(QRRQ00) as first from moves group by KCBMBH) s
     cross join lateral generate_series(
               date_trunc('month', to_date(s.first, 'YYYYMMDD')) + interval '1 month',
               date_trunc('month', clock_timestamp()) + interval '1 month',
               interval '1 month') g(month_start)
), openings as (
    select 'opening' as what, e.KCBMBH, a.WZID00 as id, e.day as QRRQ00,
           '23:59:59'::text as QRSJ00, ''::text as RCKDH0, a.qty, a.amount
      from month_ends e
     cross join lateral wz_stock_at(e.KCBMBH, e.day, '23:59:59') a
), balances as (
    select 'month-end balance' as what, b.YKBMBH, b.WZID00, b.JZRQ00, b.JZSJ00, '',
           b.KCSL00, b.KCJE00
      from WZ_YJKC00 b
), report as (
    select 'month report ' || z.ZTBZ00, z.YKBMBH, z.WZDMID, z.JZRQ00, z.JZSJ00,
           trim(z.LB0000), z.QCJC00, z.BQJC00
      from WZ_ZJYB00 z
)
select n.what, n.KCBMBH, n.id, n.QRRQ00, n.QRSJ00, n.RCKDH0, n.qty, n.amount,
       count(*) over (partition by n.what) as rows
  from (select * from by_batch
        union all select * from by_item
        union all select * from in_ledger
        union all select * from openings
        union all select * from balances
        union all select * from report) n
 where n.qty < 0 or n.amount < 0
 order by 1, 2, 3, 4, 5")"
if [[ -n "$negative" ]]; then
  echo "the demo database goes below nothing (what, storeroom, id, date, time, document or" \
    "line, quantity or opening, amount or closing, rows of that kind); the first of each kind:"
  echo "$negative" | awk '{ if (seen[$1]++ < 5) print }'
  exit 1
fi

# A count sheet of a storeroom books what the storeroom held when it was made.
miscounted="$(psql_demo -F ' ' -c "
with sheets as (
    select p.PDID00, p.PDBMBH, p.PDRQ00, p.PDSJ00 from WZ_PD0000 p
     where coalesce(p.PDLX00, '') = ''
), booked as (
    select l.PDID00, l.WZID00, sum(l.ZMS000) as qty
      from WZ_PDMX00 l join sheets p on p.PDID00 = l.PDID00
     group by l.PDID00, l.WZID00
), held as (
    select p.PDID00, a.WZID00, a.qty
      from sheets p cross join lateral wz_stock_at(p.PDBMBH, p.PDRQ00, p.PDSJ00) a
     where a.qty <> 0
)
select coalesce(b.PDID00, h.PDID00) as sheet, coalesce(b.WZID00, h.WZID00) as item,
       b.qty, h.qty
  from booked b
  full join held h on h.PDID00 = b.PDID00 and h.WZID00 = b.WZID00
 where b.qty is distinct from h.qty
 order by 1, 2")"
if [[ -n "$miscounted" ]]; then
  echo "demo count sheets whose book quantities are not the stock of their instant (sheet," \
    "item row, booked, stock):"
  echo "$miscounted" | head -10
  exit 1
fi

# And each document of its own: entered, then confirmed, then audited.
disordered="$(psql_demo -F ' ' -c "
select h.RCKID0, h.RCKDH0, h.KDRQ00, h.KDSJ00, h.QRRQ00, h.QRSJ00, h.SHRQ00, h.SHSJ00
  from WZ_RCK000 h
 where (h.QRRQ00 is not null and (h.KDRQ00, h.KDSJ00) > (h.QRRQ00, h.QRSJ00))
    or (h.SHRQ00 is not null and (h.QRRQ00 is null or (h.QRRQ00, h.QRSJ00) > (h.SHRQ00, h.SHSJ00)))
 order by h.RCKID0")"
if [[ -n "$disordered" ]]; then
  echo "demo documents confirmed before they were entered or audited before they were" \
    "confirmed (id, number, entered, confirmed, audited):"
  echo "$disordered" | head -10
  exit 1
fi
echo "demo database built; stock ledger holds; no batch, item row, opening or month end" \
  "goes below nothing; count sheets book the stock of their day; every document entered," \
  "confirmed and audited in turn"

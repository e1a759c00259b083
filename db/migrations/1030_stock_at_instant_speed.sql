-- The stock of a storeroom at an instant, read from the index alone.
--
-- wz_stock_at reads the balances of the last month end on or before the instant and the
-- posted movements since: up to a month of a large storeroom's lines (about 50,000). It
-- found the month's documents through the index by date of every storeroom (the
-- instants compared as row values told the planner nothing of how many there were),
-- fetched each document's lines from the table, and summed them twice (per item row in
-- wz_moved, then again with the balances).
--
-- Now the documents of the storeroom come from the index by storeroom and confirmation
-- instant, which carries what the movements view asks of a header, and their posted
-- lines from an index by document carrying item row, quantity, moved amount and batch:
-- neither table is read. The statement adds the date range the row values imply, so
-- that the planner sees how many documents it covers, and sums once.

-- Headers by storeroom and confirmation instant, as WZ_RCK000_KFBMBH_QRSJ (0800), with
-- type, kind and status: the movements of a period are found without the table.
create index WZ_RCK000_KFBMBH_QRSJ_YD on WZ_RCK000 (KFBMBH, QRRQ00, QRSJ00)
    include (RCKLB0, RCKLX0, ZTBZ00, RCKID0);
drop index WZ_RCK000_KFBMBH_QRSJ;

-- The posted lines of a document (a moved amount is set by the posting) with what the
-- movements sum.
create index WZ_RCKMX0_RCKID0_YD on WZ_RCKMX0 (RCKID0)
    include (WZID00, CRKSL0, JZJE00, KCID00)
    where JZJE00 is not null;

-- The stock of storeroom p_storeroom at the instant (p_date 'YYYYMMDD', p_time
-- 'HH24:MI:SS') per item row, as 0920 defines it: the balances of the last month end on
-- or before the instant plus every posted movement after it up to the instant; item rows
-- holding neither quantity nor amount are left out. Planned for each call with its
-- values; over a short period (a month end within 62 days) the documents are read one by
-- one through the indexes, as wz_moved (0923) reads them.
create or replace function wz_stock_at(p_storeroom bigint, p_date text, p_time text)
    returns table (WZID00 bigint, qty numeric, amount numeric)
    language plpgsql volatile
    as $fn$
declare
    v_date text := '';
    v_time text := '';
    v_short boolean;
    v_hash text := current_setting('enable_hashjoin');
    v_merge text := current_setting('enable_mergejoin');
    v_jit text := current_setting('jit');
    v_workers text := current_setting('max_parallel_workers_per_gather');
begin
    select r.JZRQ00, r.JZSJ00 into v_date, v_time
      from WZ_YJKCRQ r
     where r.YKBMBH = p_storeroom
       and (r.JZRQ00::text, r.JZSJ00::text) <= (p_date, p_time)
     order by r.JZRQ00 desc, r.JZSJ00 desc
     limit 1;
    if not found then
        v_date := '';
        v_time := '';
    end if;
    v_short := wz_date8(v_date) is not null and wz_date8(p_date) is not null
               and wz_date8(p_date) - wz_date8(v_date) <= 62;
    if v_short then
        perform set_config('enable_hashjoin', 'off', true);
        perform set_config('enable_mergejoin', 'off', true);
        perform set_config('jit', 'off', true);
        perform set_config('max_parallel_workers_per_gather', '0', true);
    end if;
    -- QRRQ00 between the two dates follows from the row values; it is there for the
    -- planner, which estimates a range of dates from the column's statistics.
    return query execute $sql$
    select s.WZID00, sum(s.qty), sum(s.amount)
      from (select b.WZID00, b.KCSL00 as qty, b.KCJE00 as amount
              from WZ_YJKC00 b
             where b.YKBMBH = $1
               and b.JZRQ00 = $2
               and b.JZSJ00 = $3
            union all
            select y.WZID00, y.YDSL00, y.YDJE00
              from VW_WZ_YDMX00 y
             where y.KCBMBH = $1
               and y.QRRQ00 between $2::bpchar and $4::bpchar
               and (y.QRRQ00, y.QRSJ00) > ($2::bpchar, $3::bpchar)
               and (y.QRRQ00, y.QRSJ00) <= ($4::bpchar, $5::bpchar)) s
     group by s.WZID00
    having sum(s.qty) <> 0 or sum(s.amount) <> 0
    $sql$
    using p_storeroom, v_date, v_time, p_date, p_time;
    if v_short then
        perform set_config('enable_hashjoin', v_hash, true);
        perform set_config('enable_mergejoin', v_merge, true);
        perform set_config('jit', v_jit, true);
        perform set_config('max_parallel_workers_per_gather', v_workers, true);
    end if;
end
$fn$;

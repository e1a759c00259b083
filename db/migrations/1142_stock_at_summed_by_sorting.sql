-- The stock of a storeroom at an instant: summed by sorting.
--
-- Over a short period (a month end within 62 days, as for every instant of a storeroom
-- that closes its months) wz_stock_at (1140) hashed its sums per item row. A hashed sum
-- of numbers keeps a state of about 1 kB per item row (6 MB for a large storeroom's
-- 6,000) and was built ten times slower than a sort of the same rows followed by the
-- sums in order: at the first second of a month, where only the month end's balances
-- are summed, 75 ms against 7 ms. Over a short period the call now sums by sorting, in
-- memory; over the whole history (no month end yet) it sums as before. Results
-- unchanged.

-- The stock of storeroom p_storeroom at the instant (p_date 'YYYYMMDD', p_time
-- 'HH24:MI:SS') per item row, as 1140 made it, over a short period summed by sorting.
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
    v_work_mem text := current_setting('work_mem');
    v_hashagg text := current_setting('enable_hashagg');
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
        -- Summed by sorting, in memory: a hashed sum of numbers keeps some 1 kB per
        -- item row and took ten times as long.
        perform set_config('enable_hashagg', 'off', true);
    end if;
    if pg_size_bytes(v_work_mem) < pg_size_bytes('32MB') then
        perform set_config('work_mem', '32MB', true);
    end if;
    -- QRRQ00 between the two dates follows from the row values; it is there for the
    -- planner, which estimates a range of dates from the column's statistics.
    return query execute $sql$
    select s.WZID00, sum(s.qty), sum(s.amount)
      from (select b.WZID00, b.KCSL00 as qty, b.KCJE00 as amount
              from WZ_YJKC00 b
             where b.YKBMBH = $1
               and b.JZRQ00 = $2::bpchar
               and b.JZSJ00 = $3::bpchar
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
    perform set_config('work_mem', v_work_mem, true);
    if v_short then
        perform set_config('enable_hashjoin', v_hash, true);
        perform set_config('enable_mergejoin', v_merge, true);
        perform set_config('jit', v_jit, true);
        perform set_config('max_parallel_workers_per_gather', v_workers, true);
        perform set_config('enable_hashagg', v_hashagg, true);
    end if;
end
$fn$;

-- Months closed as on a server that has run for years: every storeroom with movements
-- keeps the balances of each of its month ends before the current month (WZ_YJKCRQ and
-- WZ_YJKC00, as the formal close writes them), so that openings and past stock start
-- from the last month end instead of adding up the whole history. The balances are the
-- posted movements up to each month end, per item row; item rows holding neither
-- quantity nor amount have none. The monthly-report lines (WZ_ZJYB00) are not written:
-- no document of the history is held back by a cut-off.
create temporary table month_moves as
select y.KCBMBH, y.WZID00, left(y.QRRQ00, 6) as ym, sum(y.YDSL00) as qty,
       sum(y.YDJE00) as amount
  from VW_WZ_YDMX00 y
 where y.QRRQ00 < to_char(date_trunc('month', clock_timestamp()), 'YYYYMMDD')
 group by 1, 2, 3;

create temporary table month_ends as
select s.KCBMBH, to_char(m, 'YYYYMM') as ym,
       wz_month_end(to_char(m, 'YYYYMM'))::char(8) as JZRQ00
  from (select KCBMBH, min(ym) as first_ym from month_moves group by 1) s
 cross join lateral generate_series(to_date(s.first_ym, 'YYYYMM'),
                                    date_trunc('month', clock_timestamp()) - interval '1 month',
                                    interval '1 month') m;

insert into WZ_YJKCRQ (YKBMBH, JZRQ00, JZSJ00)
select KCBMBH, JZRQ00, '23:59:59' from month_ends;

-- The running balance of each item row after each month it moved in, held up to the
-- month before its next movement.
insert into WZ_YJKC00 (YKBMBH, JZRQ00, JZSJ00, WZID00, KCSL00, KCJE00, JQPJDJ)
select e.KCBMBH, e.JZRQ00, '23:59:59', r.WZID00, r.qty, r.amount,
       case when r.qty <> 0 then round(r.amount / r.qty, 4) end
  from (select mm.KCBMBH, mm.WZID00, mm.ym,
               lead(mm.ym) over (partition by mm.KCBMBH, mm.WZID00 order by mm.ym) as next_ym,
               sum(mm.qty) over w as qty, sum(mm.amount) over w as amount
          from month_moves mm
        window w as (partition by mm.KCBMBH, mm.WZID00 order by mm.ym
                     rows unbounded preceding)) r
  join month_ends e on e.KCBMBH = r.KCBMBH and e.ym >= r.ym
                   and (r.next_ym is null or e.ym < r.next_ym)
 where r.qty <> 0 or r.amount <> 0;

analyze WZ_YJKCRQ;
analyze WZ_YJKC00;

drop table month_moves;
drop table month_ends;

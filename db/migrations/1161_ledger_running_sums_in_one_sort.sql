-- The detail ledger of an item row with many movements, and of any item row run after
-- run.
--
-- The run is filled by one static statement whose plan the session keeps (it was a
-- dynamic statement planned anew at every call); the movements before the start (for
-- the opening and the year to date) are read for their amounts only; every running sum
-- (balance, year to date, month) comes from one sort: the rows ordered by year and
-- month ahead of the ledger's order, which orders them the same, so that the year's and
-- the month's partitions need no sort of their own; the last row of a month is the one
-- the next row's month differs from.
--
-- A run's row of a line keeps the status of the line's document (XZZD01) as the run
-- read it with the movement: the grid's read joins only the line for its own columns,
-- no longer the document as well (a third of the read on an item row with hundreds of
-- movements). Price adjustments and total rows have none, as before.

-- As before (1011).
create or replace function wz_ledger_fill(p_run bigint, p_store bigint, p_wzid bigint, p_start text,
                               p_end text)
    returns void
    language plpgsql volatile
    set plan_cache_mode = force_generic_plan
    as $f$
declare
    v_start char(8) := p_start;
    v_end char(8) := p_end;
    v_before char(8) := to_char(to_date(p_start, 'YYYYMMDD') - 1, 'YYYYMMDD');
    v_year text := substr(p_start, 1, 4);
begin
    -- One plan for every call, kept by the session: the item row's lines come through
    -- wz_item_movements, so no value of a call changes how the rest is best read.
    with before_ as (
        -- The item row's movements from 1 January of the start's year to the day before
        -- it, for the opening since the last month end and the year to date.
        select z.QRRQ00, z.QRSJ00, z.YDSL00, z.YDJE00, z.RKSL00, z.RKJE00, z.CKSL00,
               z.CKJE00
          from wz_item_movements(p_store, p_wzid, substr(v_start, 1, 4) || '0101', v_before,
                                 true) z
    ), year_ as (
        -- Those of the range, the ledger's rows, with their year and month.
        select z.*, substr(z.QRRQ00, 1, 4) as yr, substr(z.QRRQ00, 1, 6) as mo
          from wz_item_movements(p_store, p_wzid, v_start, v_end) z
    ), me as (
        -- The storeroom's last month end before the start, when it lies in the start's
        -- year or is the end of the year before: the movements since are in before_.
        select r.JZRQ00, r.JZSJ00
          from WZ_YJKCRQ r
         where r.YKBMBH = p_store
           and r.JZRQ00 < v_start
           and (r.JZRQ00 >= (substr(v_start, 1, 4) || '0101')::char(8)
                or (r.JZRQ00 = ((substr(v_start, 1, 4)::int - 1)::text || '1231')::char(8)
                    and r.JZSJ00 = '23:59:59'))
         order by r.JZRQ00 desc, r.JZSJ00 desc
         limit 1
    ), open_ as (
        -- The opening: that month end's balance and the movements since, or without one
        -- the item row's movements before the start.
        select coalesce(sum(s.qty), 0) as qty, coalesce(sum(s.amount), 0) as amount
          from (select b.KCSL00 as qty, b.KCJE00 as amount
                  from me
                  join WZ_YJKC00 b on b.YKBMBH = p_store and b.JZRQ00 = me.JZRQ00
                                  and b.JZSJ00 = me.JZSJ00 and b.WZID00 = p_wzid
                union all
                select y.YDSL00, y.YDJE00
                  from me
                  join before_ y on (y.QRRQ00, y.QRSJ00) > (me.JZRQ00, me.JZSJ00)
                union all
                select o.qty, o.amount
                  from wz_ledger_opening(p_store, p_wzid, v_start) o
                 where not exists (select 1 from me)) s
    ), ytd0 as (
        select coalesce(sum(y.RKSL00), 0) as rsl, coalesce(sum(y.RKJE00), 0) as rje,
               coalesce(sum(y.CKSL00), 0) as csl, coalesce(sum(y.CKJE00), 0) as cje
          from before_ y
    ), run_ as (
        -- One sort for every running sum: by year, month, then the ledger's order.
        select y.*,
               row_number() over w as n,
               open_.qty + sum(y.YDSL00) over w as bal_qty,
               open_.amount + sum(y.YDJE00) over w as bal_amount,
               sum(coalesce(y.RKSL00, 0)) over wy
                   + case when y.yr = v_year then ytd0.rsl else 0 end
                   as y_rsl,
               sum(coalesce(y.RKJE00, 0)) over wy
                   + case when y.yr = v_year then ytd0.rje else 0 end
                   as y_rje,
               sum(coalesce(y.CKSL00, 0)) over wy
                   + case when y.yr = v_year then ytd0.csl else 0 end
                   as y_csl,
               sum(coalesce(y.CKJE00, 0)) over wy
                   + case when y.yr = v_year then ytd0.cje else 0 end
                   as y_cje,
               sum(coalesce(y.RKSL00, 0)) over wm as m_rsl,
               sum(coalesce(y.RKJE00, 0)) over wm as m_rje,
               sum(coalesce(y.CKSL00, 0)) over wm as m_csl,
               sum(coalesce(y.CKJE00, 0)) over wm as m_cje,
               lead(y.mo) over w is distinct from y.mo as month_end
          from year_ y, open_, ytd0
        window w as (order by y.yr, y.mo, y.QRRQ00,
                              y.RCKMXH nulls last, y.QRSJ00, y.RCKID0, y.KCID00
                     rows unbounded preceding),
               wy as (partition by y.yr
                      order by y.mo, y.QRRQ00, y.RCKMXH nulls last, y.QRSJ00,
                               y.RCKID0, y.KCID00
                      rows unbounded preceding),
               wm as (partition by y.yr, y.mo
                      order by y.QRRQ00, y.RCKMXH nulls last, y.QRSJ00, y.RCKID0, y.KCID00
                      rows unbounded preceding)
    ), rows_ as (
        -- The opening: sort key 0.
        select 0::numeric as k, null::text as QRRQ00, null::text as SHRQ00,
               null::text as RCKDH0, 0 as DJ0000, '期初结存'::text as WZMC00,
               null::text as SHBMMC, null::text as PH0000, null::numeric as RKSL00,
               null::numeric as RKJE00, null::numeric as CKDJ00, null::numeric as CKSL00,
               null::numeric as CKJE00, open_.qty as bal_qty, open_.amount as bal_amount,
               ytd0.rsl as y_rsl, ytd0.rje as y_rje, ytd0.csl as y_csl, ytd0.cje as y_cje,
               null::bigint as RCKMXH, null::text as RCKLX0,
               null::text as ZTBZ00
          from open_, ytd0
        union all
        select r.n * 3, r.QRRQ00, r.SHRQ00, trim(r.RCKDH0), 1, null,
               left(concat_ws(' ', trim(r.RCKBMC), nullif(r.DFMC00, '')), 30),
               case when r.RKSL00 is not null or r.YDLY00 = 'TJ'
                    then coalesce(trim_scale(r.DJ0000), 0)::text end,
               r.RKSL00, r.RKJE00,
               case when r.CKSL00 is not null then coalesce(r.DJ0000, 0) end,
               r.CKSL00, r.CKJE00, r.bal_qty, r.bal_amount, r.y_rsl, r.y_rje, r.y_csl,
               r.y_cje, r.RCKMXH, trim(r.RCKBMC),
               case when r.RCKMXH is not null then r.ZTBZ00 end
          from run_ r
        union all
        select r.n * 3 + 1, null, null, null, 0, '本月合计', null, null, r.m_rsl, r.m_rje,
               null, r.m_csl, r.m_cje, r.bal_qty, r.bal_amount, r.y_rsl, r.y_rje, r.y_csl,
               r.y_cje, null, null, null
          from run_ r
         where r.month_end
        union all
        select r.n * 3 + 2, null, null, null, 0, '本年累计', null, null, r.y_rsl, r.y_rje,
               null, r.y_csl, r.y_cje, r.bal_qty, r.bal_amount, r.y_rsl, r.y_rje, r.y_csl,
               r.y_cje, null, null, null
          from run_ r
         where r.month_end
    )
    insert into WZ_TEMP00 (TJID00, TJPX00, WZID00, QRRQ00, SHRQ00, RCKDH0, DJ0000, WZMC00,
                           SHBMMC, PH0000, WZSXMC, SDJ000, SJSJE0, SJSSL0, SZJSL0, SZJJE0,
                           SJCS00, SJCJE0, ZJSL00, ZJJE00, JSSL00, JSJE00, RCKMXH, RCKLX0,
                           XZZD01)
    select p_run, row_number() over (order by k), p_wzid, QRRQ00, SHRQ00, RCKDH0, DJ0000,
           WZMC00, SHBMMC, PH0000, RKSL00::text, RKJE00, CKDJ00, CKSL00, CKJE00, bal_qty,
           case when bal_qty <> 0 then round(bal_amount / bal_qty, 4) end, bal_amount,
           y_rsl, y_rje, y_csl, y_cje, RCKMXH, left(RCKLX0, 20), ZTBZ00
      from rows_;
end
$f$;

-- As before (0940), the status from the run's row.
create or replace view VW_WZ_WZMXZ0_WZZY as
select t.TJID00, t.TJPX00, t.WZID00, t.QRRQ00, t.SHRQ00, t.RCKDH0, t.RCKMXH,
       nullif(substr(t.QRRQ00, 1, 4), '') as QRN000,
       nullif(substr(t.QRRQ00, 5, 2), '') as QRY000,
       nullif(substr(t.QRRQ00, 7, 2), '') as QRR000,
       case when t.DJ0000 = 0 then null
            when nullif(nullif(trim(t.PH0000), ''), '0') is not null then trim(t.PH0000)
            else trim_scale(t.SJSJE0)::text end as DJ0000,
       case when t.DJ0000 = 0 then null
            when nullif(trim(t.PH0000), '') is not null then '入-' || trim(t.RCKDH0)
            else '出-' || trim(t.RCKDH0) end as RCKDH1,
       case when t.DJ0000 = 0 then trim(t.WZMC00) else trim(t.SHBMMC) end as WZMC00,
       t.WZSXMC::numeric as RKSL00, t.SDJ000 as RKJE00, t.SJSSL0 as CKSL00,
       t.SZJSL0 as CKJE00, t.SZJJE0 as JCS000, t.SJCS00 as JCDJ00, t.SJCJE0 as JCJE00,
       t.ZJSL00 as NLRKSL, t.ZJJE00 as NLRKJE, t.JSSL00 as NLCKSL, t.JSJE00 as NLCKJE,
       m.PH0000, m.SXRQ00, m.ZBXH00, m.ZBQNM0 as ZBnm00, m.PZWH00,
       (case t.XZZD01 when '1' then '已开单' when '2' then '已确认' when '3' then '已审核'
                      when '4' then '已作废' when '5' then '已更正' end)::varchar(10) as ZTBZMC,
       coalesce(t.RCKLX0, '')::varchar(20) as RCKBMC, m.CJMC00, m.FPH000, m.FPRQ00
  from WZ_TEMP00 t
  left join WZ_RCKMX0 m on m.RCKMXH = t.RCKMXH;

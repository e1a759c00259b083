-- The detail ledger of an item row with many movements.
--
-- Reading an item row's movements the planner cannot know how many documents the
-- movement index names, expects one or two, and joins the transaction types by reading
-- their whole table again for every movement: on an item row with a thousand movements
-- a third of the read. Without sequential scans it looks each type up by its key.
alter function wz_item_movements(bigint, bigint, text, text) set enable_seqscan = off;

-- As before (1011), with every running sum (balance, year to date, month) over one sort:
-- the rows ordered by year and month ahead of the ledger's order, which orders them the
-- same, so that the year's and the month's partitions need no sort of their own; the
-- last row of a month is the one the next row's month differs from.
create or replace function wz_ledger_fill(p_run bigint, p_store bigint, p_wzid bigint, p_start text,
                               p_end text)
    returns void
    language plpgsql volatile
    as $f$
begin
    -- Planned for the values of each call: a plan for any storeroom and range could read
    -- a whole year of the storeroom to find one item row's lines.
    execute $q$
    with year_ as (
        -- The item row's movements from 1 January of the start's year to the end, read
        -- once for the opening since the last month end, the year to date before the
        -- start and the rows.
        select z.*
          from wz_item_movements($2, $3, substr($4, 1, 4) || '0101', $5) z
    ), me as (
        -- The storeroom's last month end before the start, when it lies in the start's
        -- year or is the end of the year before: the movements since are in year_.
        select r.JZRQ00, r.JZSJ00
          from WZ_YJKCRQ r
         where r.YKBMBH = $2
           and r.JZRQ00 < $4
           and (r.JZRQ00 >= (substr($4, 1, 4) || '0101')::char(8)
                or (r.JZRQ00 = ((substr($4, 1, 4)::int - 1)::text || '1231')::char(8)
                    and r.JZSJ00 = '23:59:59'))
         order by r.JZRQ00 desc, r.JZSJ00 desc
         limit 1
    ), open_ as (
        -- The opening: that month end's balance and the movements since, or without one
        -- the item row's movements before the start.
        select coalesce(sum(s.qty), 0) as qty, coalesce(sum(s.amount), 0) as amount
          from (select b.KCSL00 as qty, b.KCJE00 as amount
                  from me
                  join WZ_YJKC00 b on b.YKBMBH = $2 and b.JZRQ00 = me.JZRQ00
                                  and b.JZSJ00 = me.JZSJ00 and b.WZID00 = $3
                union all
                select y.YDSL00, y.YDJE00
                  from me
                  join year_ y on (y.QRRQ00, y.QRSJ00) > (me.JZRQ00, me.JZSJ00)
                              and y.QRRQ00 < $4
                union all
                select o.qty, o.amount
                  from wz_ledger_opening($2, $3, $4) o
                 where not exists (select 1 from me)) s
    ), ytd0 as (
        select coalesce(sum(y.RKSL00), 0) as rsl, coalesce(sum(y.RKJE00), 0) as rje,
               coalesce(sum(y.CKSL00), 0) as csl, coalesce(sum(y.CKJE00), 0) as cje
          from year_ y
         where y.QRRQ00 < $4
    ), run_ as (
        -- One sort for every running sum: by year, month, then the ledger's order.
        select y.*,
               row_number() over w as n,
               open_.qty + sum(y.YDSL00) over w as bal_qty,
               open_.amount + sum(y.YDJE00) over w as bal_amount,
               sum(coalesce(y.RKSL00, 0)) over wy
                   + case when left(y.QRRQ00, 4) = left($4, 4) then ytd0.rsl else 0 end
                   as y_rsl,
               sum(coalesce(y.RKJE00, 0)) over wy
                   + case when left(y.QRRQ00, 4) = left($4, 4) then ytd0.rje else 0 end
                   as y_rje,
               sum(coalesce(y.CKSL00, 0)) over wy
                   + case when left(y.QRRQ00, 4) = left($4, 4) then ytd0.csl else 0 end
                   as y_csl,
               sum(coalesce(y.CKJE00, 0)) over wy
                   + case when left(y.QRRQ00, 4) = left($4, 4) then ytd0.cje else 0 end
                   as y_cje,
               sum(coalesce(y.RKSL00, 0)) over wm as m_rsl,
               sum(coalesce(y.RKJE00, 0)) over wm as m_rje,
               sum(coalesce(y.CKSL00, 0)) over wm as m_csl,
               sum(coalesce(y.CKJE00, 0)) over wm as m_cje,
               lead(left(y.QRRQ00, 6)) over w is distinct from left(y.QRRQ00, 6) as month_end
          from year_ y, open_, ytd0
         where y.QRRQ00 >= $4
        window w as (order by left(y.QRRQ00, 4), left(y.QRRQ00, 6), y.QRRQ00,
                              y.RCKMXH nulls last, y.QRSJ00, y.RCKID0, y.KCID00
                     rows unbounded preceding),
               wy as (partition by left(y.QRRQ00, 4)
                      order by left(y.QRRQ00, 6), y.QRRQ00, y.RCKMXH nulls last, y.QRSJ00,
                               y.RCKID0, y.KCID00
                      rows unbounded preceding),
               wm as (partition by left(y.QRRQ00, 4), left(y.QRRQ00, 6)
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
               null::bigint as RCKMXH, null::text as RCKLX0
          from open_, ytd0
        union all
        select r.n * 3, r.QRRQ00, h.SHRQ00, trim(r.RCKDH0), 1, null,
               left(concat_ws(' ', trim(r.RCKBMC), nullif(r.DFMC00, '')), 30),
               case when r.RKSL00 is not null or r.YDLY00 = 'TJ'
                    then coalesce(trim_scale(r.DJ0000), 0)::text end,
               r.RKSL00, r.RKJE00,
               case when r.CKSL00 is not null then coalesce(r.DJ0000, 0) end,
               r.CKSL00, r.CKJE00, r.bal_qty, r.bal_amount, r.y_rsl, r.y_rje, r.y_csl,
               r.y_cje, r.RCKMXH, trim(r.RCKBMC)
          from run_ r
          left join WZ_RCK000 h on h.RCKID0 = r.RCKID0 and r.YDLY00 <> 'TJ'
        union all
        select r.n * 3 + 1, null, null, null, 0, '本月合计', null, null, r.m_rsl, r.m_rje,
               null, r.m_csl, r.m_cje, r.bal_qty, r.bal_amount, r.y_rsl, r.y_rje, r.y_csl,
               r.y_cje, null, null
          from run_ r
         where r.month_end
        union all
        select r.n * 3 + 2, null, null, null, 0, '本年累计', null, null, r.y_rsl, r.y_rje,
               null, r.y_csl, r.y_cje, r.bal_qty, r.bal_amount, r.y_rsl, r.y_rje, r.y_csl,
               r.y_cje, null, null
          from run_ r
         where r.month_end
    )
    insert into WZ_TEMP00 (TJID00, TJPX00, WZID00, QRRQ00, SHRQ00, RCKDH0, DJ0000, WZMC00,
                           SHBMMC, PH0000, WZSXMC, SDJ000, SJSJE0, SJSSL0, SZJSL0, SZJJE0,
                           SJCS00, SJCJE0, ZJSL00, ZJJE00, JSSL00, JSJE00, RCKMXH, RCKLX0)
    select $1, row_number() over (order by k), $3, QRRQ00, SHRQ00, RCKDH0, DJ0000,
           WZMC00, SHBMMC, PH0000, RKSL00::text, RKJE00, CKDJ00, CKSL00, CKJE00, bal_qty,
           case when bal_qty <> 0 then round(bal_amount / bal_qty, 4) end, bal_amount,
           y_rsl, y_rje, y_csl, y_cje, RCKMXH, left(RCKLX0, 20)
      from rows_
    $q$ using p_run, p_store, p_wzid, p_start::char(8), p_end::char(8);
end
$f$;

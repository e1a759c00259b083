-- The detail ledger of an item row with many movements, and of any item row run after
-- run.
--
-- Both routines ran their reads as dynamic statements, planned anew at every call; on
-- an item row with few movements the planning cost more than the read, most of it in
-- the memory the planner takes for the movement view's three parts, which the server
-- process gives back at the end of each statement and faults in again at the next. As
-- static statements their plans are kept by the session.

-- The movements carry their document's audit day (SHRQ00; none for a price adjustment),
-- which the detail ledger shows: read with the document's row, not looked up again.
create or replace view VW_WZ_YDMX00 as
select h.KFBMBH as KCBMBH, m.KCID00, h.RCKID0, m.RCKMXH, h.RCKLB0, h.RCKLX0,
       t.RCKBMC::varchar(20) as RCKBMC, h.RCKDH0::varchar(20) as RCKDH0, h.ZTBZ00,
       m.CXBZ00, h.QRRQ00, h.QRSJ00, h.FHBMBH, h.FHBMMC::varchar(60) as FHBMMC, h.SHBMBH,
       h.SHBMMC::varchar(60) as SHBMMC, m.WZID00, x.WZDMID, d.WZDMBM, m.WZMC00, m.WZSXMC,
       m.GG0000, m.PH0000, m.CRKSL0, m.ZJE000, m.JZJE00,
       case when h.RCKLB0 = '1' then m.CRKSL0 else -m.CRKSL0 end as YDSL00,
       case when h.RCKLB0 = '1' then m.JZJE00 else -m.JZJE00 end as YDJE00,
       (case when h.RCKLB0 = '1' then 'RK' else 'CK' end)::varchar(2) as YDLY00,
       h.SHRQ00
  from WZ_RCK000 h
  join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
  left join BM_RCKLB0 t on t.RCKBBH = h.RCKLX0
  left join WZ_WZXX00 x on x.WZID00 = m.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where m.KCID00 is not null
   and m.JZJE00 is not null
   and h.RCKLX0 <> '27'
   and (h.RCKLB0 = '1' or h.ZTBZ00 in ('2', '3', '5'))
union all
select coalesce(h.FHBMBH, h.KFBMBH), m.KCID00, h.RCKID0, m.RCKMXH, h.RCKLB0, h.RCKLX0,
       t.RCKBMC::varchar(20), h.RCKDH0::varchar(20), h.ZTBZ00, m.CXBZ00, h.QRRQ00, h.QRSJ00,
       h.FHBMBH, h.FHBMMC::varchar(60), h.SHBMBH, h.SHBMMC::varchar(60), m.WZID00, x.WZDMID,
       d.WZDMBM, m.WZMC00, m.WZSXMC, m.GG0000, m.PH0000, m.CRKSL0, m.ZJE000, m.JZJE00,
       -m.CRKSL0, -m.JZJE00, 'BS'::varchar(2), h.SHRQ00
  from WZ_RCK000 h
  join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
  left join BM_RCKLB0 t on t.RCKBBH = h.RCKLX0
  left join WZ_WZXX00 x on x.WZID00 = m.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where h.RCKLB0 = '2'
   and h.RCKLX0 = '27'
   and m.JZJE00 is not null
union all
select h.KCBMBH, m.KCID00, h.TJLSH0, null::bigint, null::char(1), null::char(2),
       '调价'::varchar(20), h.TJDH00::varchar(20), '2'::char(1), 'Z'::char(1), h.QRRQ00,
       h.QRSJ00, null::bigint, null::varchar(60), null::bigint, null::varchar(60),
       coalesce(m.WZID00, k.WZID00), x.WZDMID, d.WZDMBM, m.WZMC00, null::varchar(60),
       m.GG0000, m.PH0000, 0::numeric, m.TJJE00, m.TJJE00, 0::numeric, m.TJJE00,
       'TJ'::varchar(2), null::char(8)
  from WZ_PCTJMX m
  join WZ_PCTJ00 h on h.TJLSH0 = m.TJLSH0
  left join WZ_KC0000 k on k.KCID00 = m.KCID00
  left join WZ_WZXX00 x on x.WZID00 = coalesce(m.WZID00, k.WZID00)
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where h.ZT0000 = '1'
   and m.TJJE00 is not null;

create or replace view VW_WZ_ZYMX00 as
select y.KCBMBH, y.WZID00, y.WZDMBM, y.QRRQ00, y.QRSJ00, y.RCKID0, y.RCKMXH, y.KCID00,
       y.YDLY00, y.RCKLB0, y.RCKLX0, y.RCKBMC, y.RCKDH0, y.FHBMMC, y.SHBMMC, y.WZMC00,
       y.GG0000, y.PH0000, y.YDSL00, y.YDJE00,
       case when y.YDLY00 = 'RK' then y.YDSL00 end as RKSL00,
       case when y.YDLY00 in ('RK', 'TJ') then y.YDJE00 end as RKJE00,
       case when y.YDLY00 in ('CK', 'BS') then -y.YDSL00 end as CKSL00,
       case when y.YDLY00 in ('CK', 'BS') then -y.YDJE00 end as CKJE00,
       case when y.YDSL00 <> 0 then abs(round(y.YDJE00 / y.YDSL00, 4)) end as DJ0000,
       -- The counterpart: the sender of what came in, the receiver of what went out.
       trim(case when y.YDLY00 = 'RK' then y.FHBMMC else y.SHBMMC end) as DFMC00,
       y.SHRQ00
  from VW_WZ_YDMX00 y;

-- As before (1160), with the audit day; the documents of the movement index first and then their movements.
-- The planner cannot know how many documents the index names and expects one or two:
-- it would then join the transaction types by reading their whole table again for
-- every movement (a third of the read on an item row with a thousand movements);
-- without sequential scans it sorts the movements by type and reads the types once.
-- With p_amounts_only only the day, instant, quantities and amounts, which the indexes
-- of the lines and the documents hold: no document row is read.
drop function wz_item_movements(bigint, bigint, text, text);
create function wz_item_movements(p_store bigint, p_wzid bigint, p_from text, p_to text,
                                  p_amounts_only boolean default false)
    returns table (WZID00 bigint, QRRQ00 char(8), QRSJ00 char(8), RCKID0 bigint,
                   RCKMXH bigint, KCID00 bigint, YDLY00 varchar(2), RCKBMC varchar(20),
                   RCKDH0 varchar(20), DFMC00 text, YDSL00 numeric, YDJE00 numeric,
                   RKSL00 numeric, RKJE00 numeric, CKSL00 numeric, CKJE00 numeric,
                   DJ0000 numeric, SHRQ00 char(8))
    language plpgsql stable
    set enable_seqscan = off
    as $f$
#variable_conflict use_column
declare
    v_from char(8) := p_from;
    v_to char(8) := p_to;
    v_docs bigint[];
begin
    v_docs := array(select s.RCKID0
                      from WZ_YDSY00 s
                     where s.WZID00 = p_wzid
                       and s.KCBMBH = p_store
                       and s.QRRQ00 between v_from and v_to)
              || array(select a.TJLSH0
                         from WZ_PCTJ00 a
                        where a.KCBMBH = p_store
                          and a.QRRQ00 between v_from and v_to);
    if p_amounts_only then
        return query
        select z.WZID00, z.QRRQ00, z.QRSJ00, z.RCKID0, null::bigint, null::bigint, z.YDLY00,
               null::varchar(20), null::varchar(20), null::text, z.YDSL00, z.YDJE00,
               z.RKSL00, z.RKJE00, z.CKSL00, z.CKJE00, null::numeric, null::char(8)
          from VW_WZ_ZYMX00 z
         where z.KCBMBH = p_store
           and z.WZID00 = p_wzid
           and z.QRRQ00 between v_from and v_to
           and z.RCKID0 = any (v_docs);
        return;
    end if;
    return query
    select z.WZID00, z.QRRQ00, z.QRSJ00, z.RCKID0, z.RCKMXH, z.KCID00, z.YDLY00, z.RCKBMC,
           z.RCKDH0, z.DFMC00, z.YDSL00, z.YDJE00, z.RKSL00, z.RKJE00, z.CKSL00, z.CKJE00,
           z.DJ0000, z.SHRQ00
      from VW_WZ_ZYMX00 z
     where z.KCBMBH = p_store
       and z.WZID00 = p_wzid
       and z.QRRQ00 between v_from and v_to
       and z.RCKID0 = any (v_docs);
end
$f$;

-- As before (1011), a static statement; the movements before the start (for the opening
-- and the year to date) read for their amounts only; every running sum (balance, year
-- to date, month) over one sort: the rows ordered by year and month ahead of the
-- ledger's order, which orders them the same, so that the year's and the month's
-- partitions need no sort of their own; the last row of a month is the one the next
-- row's month differs from.
create or replace function wz_ledger_fill(p_run bigint, p_store bigint, p_wzid bigint, p_start text,
                               p_end text)
    returns void
    language plpgsql volatile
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
               null::bigint as RCKMXH, null::text as RCKLX0
          from open_, ytd0
        union all
        select r.n * 3, r.QRRQ00, r.SHRQ00, trim(r.RCKDH0), 1, null,
               left(concat_ws(' ', trim(r.RCKBMC), nullif(r.DFMC00, '')), 30),
               case when r.RKSL00 is not null or r.YDLY00 = 'TJ'
                    then coalesce(trim_scale(r.DJ0000), 0)::text end,
               r.RKSL00, r.RKJE00,
               case when r.CKSL00 is not null then coalesce(r.DJ0000, 0) end,
               r.CKSL00, r.CKJE00, r.bal_qty, r.bal_amount, r.y_rsl, r.y_rje, r.y_csl,
               r.y_cje, r.RCKMXH, trim(r.RCKBMC)
          from run_ r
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
    select p_run, row_number() over (order by k), p_wzid, QRRQ00, SHRQ00, RCKDH0, DJ0000,
           WZMC00, SHBMMC, PH0000, RKSL00::text, RKJE00, CKDJ00, CKSL00, CKJE00, bal_qty,
           case when bal_qty <> 0 then round(bal_amount / bal_qty, 4) end, bal_amount,
           y_rsl, y_rje, y_csl, y_cje, RCKMXH, left(RCKLX0, 20)
      from rows_;
end
$f$;

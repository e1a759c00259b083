-- The ledgers and the journal: the detail ledger of one item row (SP_WZ_WZMXZ0 and
-- SP_WZ_WZMXZ0_JV with the views the grid and the print templates read), the quantity
-- ledger's lines (VW_WZ_SLMXZ0), the general ledger (SP_WZ_WZZZ00) and the journal
-- (VW_WZ_LSZ000).
--
-- Every one of them reads the posted movements of VW_WZ_YDMX00 in one order: by
-- confirmation date, then by line number (RCKMXH, the order in which the lines were
-- saved), the price adjustments of a day after its lines. Balances are the opening of
-- the first day plus the signed movements in that order; the JCS000 / JCJE00 a posting
-- stored on its line follow the order of posting and are not read.

-- The line a row of a detail-ledger run stands for, so that the grid can show the line's
-- batch number, expiry, tender and invoice.
alter table WZ_TEMP00 add column RCKMXH bigint;

-- The stock of a storeroom before the day p_date ('YYYYMMDD') begins, per item row (of
-- p_wzid alone, or of all item rows when it is null): quantity and amount. Every opening
-- of the ledgers is asked of this function.
create function wz_ledger_opening(p_store bigint, p_wzid bigint, p_date text)
    returns table (WZID00 bigint, qty numeric, amount numeric)
    language plpgsql stable
    as $$
begin
    -- Planned for the values of each call (see wz_ledger_fill), one statement for one
    -- item row and one for all: a condition "all or this one" would read the storeroom.
    if p_wzid is null then
        return query execute
            'select y.WZID00, sum(y.YDSL00), sum(y.YDJE00)
               from VW_WZ_YDMX00 y
              where y.KCBMBH = $1
                and y.QRRQ00 < $2
              group by y.WZID00'
            using p_store, p_date::char(8);
    else
        return query execute
            'select y.WZID00, sum(y.YDSL00), sum(y.YDJE00)
               from VW_WZ_YDMX00 y
              where y.KCBMBH = $1
                and y.WZID00 = $2
                and y.QRRQ00 < $3
              group by y.WZID00'
            using p_store, p_wzid, p_date::char(8);
    end if;
end
$$;

-- The posted movements as the ledgers show them: receipts (in-lines and price
-- adjustments, these with an amount only) on the debit side, issues (out-lines and
-- losses) on the credit side, each with its moved quantity and amount as the stock
-- gained or lost them, and the price they make. XH0000 orders the rows of a storeroom's
-- item row: line number, the adjustments (which have none) after them.
create view VW_WZ_ZYMX00 as
select y.KCBMBH, y.WZID00, y.WZDMBM, y.QRRQ00, y.QRSJ00, y.RCKID0, y.RCKMXH, y.KCID00,
       y.YDLY00, y.RCKLB0, y.RCKLX0, y.RCKBMC, y.RCKDH0, y.FHBMMC, y.SHBMMC, y.WZMC00,
       y.GG0000, y.PH0000, y.YDSL00, y.YDJE00,
       case when y.YDLY00 = 'RK' then y.YDSL00 end as RKSL00,
       case when y.YDLY00 in ('RK', 'TJ') then y.YDJE00 end as RKJE00,
       case when y.YDLY00 in ('CK', 'BS') then -y.YDSL00 end as CKSL00,
       case when y.YDLY00 in ('CK', 'BS') then -y.YDJE00 end as CKJE00,
       case when y.YDSL00 <> 0 then abs(round(y.YDJE00 / y.YDSL00, 4)) end as DJ0000,
       -- The counterpart: the sender of what came in, the receiver of what went out.
       trim(case when y.YDLY00 = 'RK' then y.FHBMMC else y.SHBMMC end) as DFMC00
  from VW_WZ_YDMX00 y;

-- ---------------------------------------------------------------------------------
-- Detail ledger

-- The rows of one item row's ledger in the storeroom from p_start to p_end (both
-- 'YYYYMMDD', included) under the run p_run:
--   the opening row ("期初结存": DJ0000 0, the balance before the start),
--   one row per movement (DJ0000 1): receipt price PH0000, quantity WZSXMC, amount
--   SDJ000; issue price SJSJE0, quantity SJSSL0, amount SZJSL0; balance SZJJE0, SJCS00,
--   SJCJE0 after the row; its document's number, audit date and the line (RCKMXH);
--   after the last movement of each month "本月合计" (the month's movements in the
--   range) and "本年累计" (the year's from 1 January, before the start too), DJ0000 0.
-- Every row carries the year to date of its row (from 1 January of its year up to it):
-- receipts ZJSL00 / ZJJE00, issues JSSL00 / JSJE00; the carried-forward line of a
-- printed page repeats those of the last row printed.
create function wz_ledger_fill(p_run bigint, p_store bigint, p_wzid bigint, p_start text,
                               p_end text)
    returns void
    language plpgsql volatile
    as $f$
begin
    -- Planned for the values of each call: a plan for any storeroom and range could read
    -- a whole year of the storeroom to find one item row's lines.
    execute $q$
    with open_ as (
        select coalesce(sum(o.qty), 0) as qty, coalesce(sum(o.amount), 0) as amount
          from wz_ledger_opening($2, $3, $4) o
    ), year_ as (
        -- The item row's movements from 1 January of the start's year to the end, read
        -- once for the year to date before the start and for the rows.
        select z.*
          from VW_WZ_ZYMX00 z
         where z.KCBMBH = $2
           and z.WZID00 = $3
           and z.QRRQ00 between (substr($4, 1, 4) || '0101')::char(8) and $5
    ), ytd0 as (
        select coalesce(sum(y.RKSL00), 0) as rsl, coalesce(sum(y.RKJE00), 0) as rje,
               coalesce(sum(y.CKSL00), 0) as csl, coalesce(sum(y.CKJE00), 0) as cje
          from year_ y
         where y.QRRQ00 < $4
    ), mv as (
        select y.*,
               row_number() over (order by y.QRRQ00, y.RCKMXH nulls last, y.QRSJ00,
                                           y.RCKID0, y.KCID00) as n
          from year_ y
         where y.QRRQ00 >= $4
    ), run_ as (
        select mv.*,
               open_.qty + sum(mv.YDSL00) over w as bal_qty,
               open_.amount + sum(mv.YDJE00) over w as bal_amount,
               sum(coalesce(mv.RKSL00, 0)) over y
                   + case when left(mv.QRRQ00, 4) = left($4, 4) then ytd0.rsl else 0 end
                   as y_rsl,
               sum(coalesce(mv.RKJE00, 0)) over y
                   + case when left(mv.QRRQ00, 4) = left($4, 4) then ytd0.rje else 0 end
                   as y_rje,
               sum(coalesce(mv.CKSL00, 0)) over y
                   + case when left(mv.QRRQ00, 4) = left($4, 4) then ytd0.csl else 0 end
                   as y_csl,
               sum(coalesce(mv.CKJE00, 0)) over y
                   + case when left(mv.QRRQ00, 4) = left($4, 4) then ytd0.cje else 0 end
                   as y_cje,
               sum(coalesce(mv.RKSL00, 0)) over m as m_rsl,
               sum(coalesce(mv.RKJE00, 0)) over m as m_rje,
               sum(coalesce(mv.CKSL00, 0)) over m as m_csl,
               sum(coalesce(mv.CKJE00, 0)) over m as m_cje,
               mv.n = max(mv.n) over (partition by left(mv.QRRQ00, 6)) as month_end
          from mv, open_, ytd0
        window w as (order by mv.n rows unbounded preceding),
               y as (partition by left(mv.QRRQ00, 4) order by mv.n rows unbounded preceding),
               m as (partition by left(mv.QRRQ00, 6) order by mv.n rows unbounded preceding)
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

-- The detail ledger of the item row AS_WZID00 in the storeroom AS_KSBH00 from StartDate
-- to EndDate ('YYYYMMDD'; swapped when the end lies before the start).
create function wz_ledger(p_store bigint, p_wzid bigint, p_start text, p_end text,
                          out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_start text := trim(p_start);
    v_end text := trim(p_end);
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if p_store is null then
        AS_YHMSG0 := '没有指定库房，不能查询明细帐！';
        return;
    end if;
    if p_wzid is null or not exists (select 1 from WZ_WZXX00 x where x.WZID00 = p_wzid) then
        AS_YHMSG0 := '没有指定物资，不能查询明细帐！';
        AS_SYSMSG := format('物资[%s]', coalesce(p_wzid::text, ''));
        return;
    end if;
    if wz_date8(v_start) is null or wz_date8(v_end) is null then
        AS_YHMSG0 := '日期无效！';
        AS_SYSMSG := format('日期[%s]-[%s]', coalesce(p_start, ''), coalesce(p_end, ''));
        return;
    end if;
    if v_end < v_start then
        select v_end, v_start into v_start, v_end;
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    perform wz_ledger_fill(AD_ID0000, p_store, p_wzid, v_start, v_end);
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '明细帐查询失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

create function SP_WZ_WZMXZ0(AS_KSBH00 bigint, AS_WZID00 bigint, StartDate text, EndDate text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language sql volatile
    as $$
        select * from wz_ledger(AS_KSBH00, AS_WZID00, StartDate, EndDate)
    $$;

create function SP_WZ_WZMXZ0_JV(AS_KSBH00 bigint, AS_WZID00 bigint, STARTDATE text,
                                ENDDATE text,
                                out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language sql volatile
    as $$
        select * from wz_ledger(AS_KSBH00, AS_WZID00, STARTDATE, ENDDATE)
    $$;

-- A detail-ledger run as the grid shows it: the date in parts, the price, document and
-- summary as a movement or a total row shows them, the figures as numbers, and the
-- line's own columns (PH0000 here is the line's batch number, where the run's PH0000
-- is the receipt price).
create view VW_WZ_WZMXZ0_WZZY as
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
       (case h.ZTBZ00 when '1' then '已开单' when '2' then '已确认' when '3' then '已审核'
                      when '4' then '已作废' when '5' then '已更正' end)::varchar(10) as ZTBZMC,
       coalesce(t.RCKLX0, '')::varchar(20) as RCKBMC, m.CJMC00, m.FPH000, m.FPRQ00
  from WZ_TEMP00 t
  left join WZ_RCKMX0 m on m.RCKMXH = t.RCKMXH
  left join WZ_RCK000 h on h.RCKID0 = m.RCKID0;

-- The print templates' detail ledger: the run's rows with the item row's heading.
create view VW_WZ_WZMXZ0_WZZY_MSQL as
select v.*, x.WZDMBM, x.WZMC00 as WZMCXX, x.WZGG00, x.WZXH00, x.JLDW00, x.KCSX00,
       x.KCXX00, x.WZLBMC, x.WZSXMC
  from VW_WZ_WZMXZ0_WZZY v
  left join VW_WZ_WZXX00 x on x.WZID00 = v.WZID00;

create view VW_WZ_WZMXZ0_WZZY_JV_MSQL as
select * from VW_WZ_WZMXZ0_WZZY_MSQL;

-- The print templates' material list: the rows of a stock-on-hand run.
create view VW_WZ_WZMXZ0_WZXX_MSQL as
select * from VW_WZ_WZKCCX;

-- ---------------------------------------------------------------------------------
-- Quantity ledger: the posted movements of a storeroom's item row, with the balance
-- after each (from the first movement on), the counterpart and the issue price.
create view VW_WZ_SLMXZ0 as
select z.KCBMBH as KFBMBH, z.WZID00, z.WZDMBM, z.QRRQ00, z.QRSJ00, z.RCKID0, z.RCKMXH,
       z.KCID00, z.YDLY00, z.RCKBMC, z.RCKDH0, z.DFMC00 as FHBMMC, z.RKSL00, z.RKJE00,
       z.CKSL00, z.CKJE00, z.YDSL00, z.YDJE00, z.DJ0000 as CKPFJ0, z.PH0000, z.GG0000,
       sum(z.YDSL00) over w as JCS000,
       sum(z.YDJE00) over w as JCJE00
  from VW_WZ_ZYMX00 z
window w as (partition by z.KCBMBH, z.WZID00
             order by z.QRRQ00, z.RCKMXH nulls last, z.QRSJ00, z.RCKID0, z.KCID00
             rows unbounded preceding);

-- ---------------------------------------------------------------------------------
-- General ledger

-- The general ledger of the storeroom AS_KSBH00 for the year AS_NF0000 ('YYYY') in
-- amounts, of the codes like AS_WZDMBM: the opening row, one row per day with
-- movements (increase SZJJE0, decrease SJSJE0, balance SJCJE0), after each month
-- "本月合计" and "本年累计". When WZ_WZZZSFYFCX is "Y" only the month as_YF0000
-- ('01' to '12'); the year to date still counts from 1 January.
create function SP_WZ_WZZZ00(AS_KSBH00 bigint, AS_NF0000 text, as_YF0000 text,
                             AS_WZDMBM text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_year text := trim(AS_NF0000);
    v_month text := trim(as_YF0000);
    v_prefix text := coalesce(nullif(AS_WZDMBM, ''), '%');
    v_monthly boolean;
    v_start char(8);
    v_end char(8);
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AS_KSBH00 is null then
        AS_YHMSG0 := '没有指定库房，不能查询总帐！';
        return;
    end if;
    if v_year is null or v_year !~ '^[0-9]{4}$' then
        AS_YHMSG0 := '年份无效！';
        AS_SYSMSG := format('年份[%s]', coalesce(AS_NF0000, ''));
        return;
    end if;
    v_monthly := coalesce((select upper(trim(c.VALUE0)) from XT_XTCS00 c
                            where upper(c.NAME00) = 'WZ_WZZZSFYFCX'
                            order by c.CSID00 desc limit 1), 'N') = 'Y';
    if v_monthly then
        if v_month is null or v_month !~ '^(0[1-9]|1[0-2])$' then
            AS_YHMSG0 := '月份无效！';
            AS_SYSMSG := format('月份[%s]', coalesce(as_YF0000, ''));
            return;
        end if;
        v_start := v_year || v_month || '01';
        v_end := v_year || v_month || '31';
    else
        v_start := v_year || '0101';
        v_end := v_year || '1231';
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, QRRQ00, WZMC00, SZJJE0, SJSJE0, SJCJE0)
    with open_ as (
        select coalesce(sum(o.amount), 0) as amount
          from wz_ledger_opening(AS_KSBH00, null, v_start) o
          join WZ_WZXX00 x on x.WZID00 = o.WZID00
          join BM_WZDM00 d on d.WZDMID = x.WZDMID
         where coalesce(d.WZDMBM, '') like v_prefix
    ), before_ as (
        -- The year's movements before the period (a month after January).
        select coalesce(sum(z.RKJE00), 0) as up, coalesce(sum(z.CKJE00), 0) as down
          from VW_WZ_ZYMX00 z
         where z.KCBMBH = AS_KSBH00
           and z.QRRQ00 >= (v_year || '0101')::char(8)
           and z.QRRQ00 < v_start
           and coalesce(z.WZDMBM, '') like v_prefix
    ), days as (
        select z.QRRQ00::text as day, coalesce(sum(z.RKJE00), 0) as up,
               coalesce(sum(z.CKJE00), 0) as down
          from VW_WZ_ZYMX00 z
         where z.KCBMBH = AS_KSBH00
           and z.QRRQ00 between v_start and v_end
           and coalesce(z.WZDMBM, '') like v_prefix
         group by z.QRRQ00
    ), run_ as (
        select d.day, d.up, d.down, row_number() over (order by d.day) as n,
               open_.amount + sum(d.up - d.down) over (order by d.day) as balance,
               sum(d.up) over (partition by left(d.day, 6) order by d.day) as m_up,
               sum(d.down) over (partition by left(d.day, 6) order by d.day) as m_down,
               sum(d.up) over (order by d.day) + before_.up as y_up,
               sum(d.down) over (order by d.day) + before_.down as y_down,
               d.day = max(d.day) over (partition by left(d.day, 6)) as month_end
          from days d, open_, before_
    ), rows_ as (
        select 0 as k, null::text as day, '期初结存'::text as text_, null::numeric as up,
               null::numeric as down, open_.amount as balance
          from open_
        union all
        select r.n * 3, r.day, '本日合计', r.up, r.down,
               r.balance
          from run_ r
        union all
        select r.n * 3 + 1, null, '本月合计', r.m_up, r.m_down,
               r.balance
          from run_ r
         where r.month_end
        union all
        select r.n * 3 + 2, null, '本年累计', r.y_up, r.y_down,
               r.balance
          from run_ r
         where r.month_end
    )
    select AD_ID0000, row_number() over (order by k), day, text_, up, down, balance
      from rows_;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '总帐查询失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- ---------------------------------------------------------------------------------
-- Journal: every posted movement of a storeroom with its material, receipts on the
-- debit side and issues on the credit side. RCKLB0 is the movement's name.
create view VW_WZ_LSZ000 as
select z.QRRQ00, z.QRSJ00, z.KCBMBH as KFBMBH, z.WZDMBM, z.RCKID0, z.RCKMXH, z.KCID00,
       trim(z.RCKDH0)::varchar(20) as RCKDH0, z.RCKLX0, trim(z.RCKBMC)::varchar(20) as RCKLB0,
       z.SHBMMC, z.WZID00, coalesce(nullif(trim(z.WZMC00), ''), d.WZMC00) as WZMC00,
       x.WZGG00, x.WZXH00, x.JLDW00 as WZDW00,
       case when z.RKJE00 is not null then z.DJ0000 end as RKDJ00, z.RKSL00, z.RKJE00,
       case when z.CKJE00 is not null then z.DJ0000 end as CKDJ00, z.CKSL00, z.CKJE00
  from VW_WZ_ZYMX00 z
  left join WZ_WZXX00 x on x.WZID00 = z.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID;

-- The ledgers on years of history: the lines of one item row are found through indexes
-- that hold what the search needs (the item row's lines with their document, the
-- documents with their storeroom and date), and only the lines of the storeroom and
-- the range are then read whole; the general ledger of all codes reads no material
-- rows, and its year of lines is read through the documents' lines by index. The rows
-- of every ledger stay as they were.

-- The lines of an item row with their documents, and the documents with what decides
-- whether and where a line moved stock: enough to find the lines of a storeroom and a
-- range without reading the lines and documents themselves.
create index WZ_RCKMX0_WZID00_LEDGER on WZ_RCKMX0 (WZID00, RCKID0)
    include (RCKMXH, KCID00, CRKSL0, JZJE00);
create index WZ_RCK000_RCKID0_LEDGER on WZ_RCK000 (RCKID0)
    include (KFBMBH, FHBMBH, QRRQ00, QRSJ00, RCKLB0, RCKLX0, ZTBZ00);
-- A document's lines with what a storeroom's sums of a day need.
create index WZ_RCKMX0_RCKID0_LEDGER on WZ_RCKMX0 (RCKID0)
    include (WZID00, KCID00, CRKSL0, JZJE00);

-- The posted movements of the item row p_wzid in the storeroom p_store from p_from to
-- p_to ('YYYYMMDD', included), as VW_WZ_ZYMX00 gives them. The documents (and price
-- adjustments) that can hold them are looked up first through the indexes above; only
-- their lines of the item row are then read, and the view's own conditions decide.
create function wz_item_movements(p_store bigint, p_wzid bigint, p_from text, p_to text)
    returns setof VW_WZ_ZYMX00
    language plpgsql stable
    as $f$
begin
    return query execute $q$
    select z.*
      from VW_WZ_ZYMX00 z
     where z.KCBMBH = $1
       and z.WZID00 = $2
       and z.QRRQ00 between $3 and $4
       and z.RCKID0 = any (array(
               select m.RCKID0
                 from WZ_RCKMX0 m
                 join WZ_RCK000 h on h.RCKID0 = m.RCKID0
                where m.WZID00 = $2
                  and h.QRRQ00 between $3 and $4
                  and (h.KFBMBH = $1 or h.FHBMBH = $1))
           || array(
               select a.TJLSH0
                 from WZ_PCTJ00 a
                where a.KCBMBH = $1
                  and a.QRRQ00 between $3 and $4))
    $q$ using p_store, p_wzid, p_from::char(8), p_to::char(8);
end
$f$;

create or replace function wz_ledger_fill(p_run bigint, p_store bigint, p_wzid bigint, p_start text,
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
          from wz_item_movements($2, $3, substr($4, 1, 4) || '0101', $5) z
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

create or replace function SP_WZ_WZZZ00(AS_KSBH00 bigint, AS_NF0000 text, as_YF0000 text,
                             AS_WZDMBM text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    -- A year of the storeroom's lines is read through indexes; compiling the
    -- statement would take longer than running it.
    set jit = off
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
    -- Planned for the values of the call: for all codes the statement leaves the code
    -- condition out and reads no material rows for it.
    execute format($q$
    insert into WZ_TEMP00 (TJID00, TJPX00, QRRQ00, WZMC00, SZJJE0, SJSJE0, SJCJE0)
    with open_ as (
        select coalesce(sum(o.amount), 0) as amount
          from wz_ledger_opening($1, null, $4) o
          join WZ_WZXX00 x on x.WZID00 = o.WZID00
          join BM_WZDM00 d on d.WZDMID = x.WZDMID
         where coalesce(d.WZDMBM, '') like $3
    ), before_ as (
        -- The year's movements before the period (a month after January).
        select coalesce(sum(z.RKJE00), 0) as up, coalesce(sum(z.CKJE00), 0) as down
          from VW_WZ_ZYMX00 z
         where z.KCBMBH = $1
           and z.QRRQ00 >= ($2 || '0101')::char(8)
           and z.QRRQ00 < $4
           %1$s
    ), days as (
        select z.QRRQ00::text as day, coalesce(sum(z.RKJE00), 0) as up,
               coalesce(sum(z.CKJE00), 0) as down
          from VW_WZ_ZYMX00 z
         where z.KCBMBH = $1
           and z.QRRQ00 between $4 and $5
           %1$s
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
    select $6, row_number() over (order by k), day, text_, up, down, balance
      from rows_
    $q$, case when v_prefix = '%' then ''
              else 'and coalesce(z.WZDMBM, '''') like $3' end)
    using AS_KSBH00, v_year, v_prefix, v_start, v_end, AD_ID0000;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '总帐查询失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

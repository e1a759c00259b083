-- The detail ledger's run in one running pass.
--
-- wz_ledger_fill summed every running figure in its own window: the balance over the
-- ledger's order, the year to date over each year, the month over each month, ten
-- running sums in three window passes over the wide movement rows, which then were
-- kept once more for the month and year rows and sorted again for their places. On an
-- item row with a few hundred movements in the range those passes cost more than
-- reading the movements.
--
-- Now one pass in the ledger's order, started again with each year, keeps the four
-- running sums (receipts and issues, quantity and amount), which with the start's year
-- before the start are the year to date; the months' sums and, for each year, what the
-- range's earlier years moved and how many rows they gave come from one grouping of the
-- movements (a few dozen months at most), which the rows index by their month number.
-- The balance is the opening plus the earlier years' receipts less issues plus this
-- year's so far. A row's place follows from the earlier years' rows, its number in its
-- year and its month number (each month before it adds its two total rows), so the rows
-- are written without another sort.
--
-- The movements are read here from VW_WZ_ZYMX00 as wz_item_movements reads them (the
-- documents wz_item_docs names, the view's own conditions deciding), in this statement
-- instead of through that function, whose rows were kept once more to be handed over.
-- Sequential scans stay off for the reason given there.

-- The documents that may hold posted movements of the item row p_wzid in the storeroom
-- p_store from p_from to p_to ('YYYYMMDD', included): those WZ_YDSY00 names and the
-- storeroom's price adjustments of those days.
create function wz_item_docs(p_store bigint, p_wzid bigint, p_from text, p_to text)
    returns bigint[]
    language plpgsql stable
    set plan_cache_mode = force_generic_plan
    as $f$
declare
    v_from char(8) := p_from;
    v_to char(8) := p_to;
begin
    return array(select s.RCKID0
                   from WZ_YDSY00 s
                  where s.WZID00 = p_wzid
                    and s.KCBMBH = p_store
                    and s.QRRQ00 between v_from and v_to)
           || array(select a.TJLSH0
                      from WZ_PCTJ00 a
                     where a.KCBMBH = p_store
                       and a.QRRQ00 between v_from and v_to);
end
$f$;

-- As before (1160), its documents from wz_item_docs.
create or replace function wz_item_movements(p_store bigint, p_wzid bigint, p_from text, p_to text,
                                             p_amounts_only boolean default false)
    returns table (WZID00 bigint, QRRQ00 char(8), QRSJ00 char(8), RCKID0 bigint,
                   RCKMXH bigint, KCID00 bigint, YDLY00 varchar(2), RCKBMC varchar(20),
                   RCKDH0 varchar(20), DFMC00 text, YDSL00 numeric, YDJE00 numeric,
                   RKSL00 numeric, RKJE00 numeric, CKSL00 numeric, CKJE00 numeric,
                   DJ0000 numeric, SHRQ00 char(8), ZTBZ00 char(1))
    language plpgsql stable
    set enable_seqscan = off
    set plan_cache_mode = force_generic_plan
    as $f$
#variable_conflict use_column
declare
    v_from char(8) := p_from;
    v_to char(8) := p_to;
    v_docs bigint[] := wz_item_docs(p_store, p_wzid, p_from, p_to);
begin
    if p_amounts_only then
        return query
        select z.WZID00, z.QRRQ00, z.QRSJ00, z.RCKID0, null::bigint, null::bigint, z.YDLY00,
               null::varchar(20), null::varchar(20), null::text, z.YDSL00, z.YDJE00,
               z.RKSL00, z.RKJE00, z.CKSL00, z.CKJE00, null::numeric, null::char(8), null::char(1)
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
           z.DJ0000, z.SHRQ00, z.ZTBZ00
      from VW_WZ_ZYMX00 z
     where z.KCBMBH = p_store
       and z.WZID00 = p_wzid
       and z.QRRQ00 between v_from and v_to
       and z.RCKID0 = any (v_docs);
end
$f$;

-- As before (1161), the same rows.
create or replace function wz_ledger_fill(p_run bigint, p_store bigint, p_wzid bigint, p_start text,
                               p_end text)
    returns void
    language plpgsql volatile
    set plan_cache_mode = force_generic_plan
    set enable_seqscan = off
    as $f$
declare
    v_start char(8) := p_start;
    v_end char(8) := p_end;
    v_jan1 char(8) := substr(p_start, 1, 4) || '0101';
    v_before char(8) := to_char(to_date(p_start, 'YYYYMMDD') - 1, 'YYYYMMDD');
    v_year int := substr(p_start, 1, 4)::int;
    v_docs bigint[];
    v_before_docs bigint[];
begin
    -- The documents that may hold the item row's movements in the range and, for the
    -- opening and the year to date, from 1 January of the start's year to the day
    -- before it.
    v_docs := wz_item_docs(p_store, p_wzid, v_start, v_end);
    v_before_docs := wz_item_docs(p_store, p_wzid, v_jan1, v_before);
    with before_ as (
        -- The movements before the start, for their amounts only.
        select z.QRRQ00, z.QRSJ00, z.YDSL00, z.YDJE00, z.RKSL00, z.RKJE00, z.CKSL00,
               z.CKJE00
          from VW_WZ_ZYMX00 z
         where z.KCBMBH = p_store
           and z.WZID00 = p_wzid
           and z.QRRQ00 between v_jan1 and v_before
           and z.RCKID0 = any (v_before_docs)
    ), me as (
        -- The storeroom's last month end before the start, when it lies in the start's
        -- year or is the end of the year before: the movements since are in before_.
        select r.JZRQ00, r.JZSJ00
          from WZ_YJKCRQ r
         where r.YKBMBH = p_store
           and r.JZRQ00 < v_start
           and (r.JZRQ00 >= v_jan1
                or (r.JZRQ00 = ((v_year - 1)::text || '1231')::char(8)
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
        -- The start's year before the start.
        select coalesce(sum(y.RKSL00), 0) as rsl, coalesce(sum(y.RKJE00), 0) as rje,
               coalesce(sum(y.CKSL00), 0) as csl, coalesce(sum(y.CKJE00), 0) as cje
          from before_ y
    ), mv_ as materialized (
        -- The range's movements, read once.
        select z.QRRQ00, z.QRSJ00, z.SHRQ00, z.RCKDH0, z.RCKBMC, z.DFMC00, z.YDLY00,
               z.DJ0000, z.RKSL00, z.RKJE00, z.CKSL00, z.CKJE00, z.RCKID0, z.RCKMXH,
               z.KCID00, z.ZTBZ00,
               substr(z.QRRQ00, 1, 4)::int as yi, substr(z.QRRQ00, 5, 2) as mo
          from VW_WZ_ZYMX00 z
         where z.KCBMBH = p_store
           and z.WZID00 = p_wzid
           and z.QRRQ00 between v_start and v_end
           and z.RCKID0 = any (v_docs)
    ), months_ as (
        -- Each month's sums, its place among the range's months, and what the range's
        -- earlier years moved.
        select g.yi, g.mo, g.m_rsl, g.m_rje, g.m_csl, g.m_cje,
               row_number() over (order by g.yi, g.mo) as mn,
               coalesce(sum(g.rows) over wb, 0) as b_rows,
               coalesce(sum(g.m_rsl) over wb, 0) as b_rsl,
               coalesce(sum(g.m_rje) over wb, 0) as b_rje,
               coalesce(sum(g.m_csl) over wb, 0) as b_csl,
               coalesce(sum(g.m_cje) over wb, 0) as b_cje
          from (select m.yi, m.mo, count(*) as rows,
                       sum(coalesce(m.RKSL00, 0)) as m_rsl, sum(coalesce(m.RKJE00, 0)) as m_rje,
                       sum(coalesce(m.CKSL00, 0)) as m_csl, sum(coalesce(m.CKJE00, 0)) as m_cje
                  from mv_ m
                 group by m.yi, m.mo) g
        window wb as (order by g.yi range between unbounded preceding and 1 preceding)
    ), seq_ as (
        -- The ledger's order; each year's running sums of the four movement columns.
        select m.*,
               row_number() over w as n,
               sum(coalesce(m.RKSL00, 0)) over w as c_rsl,
               sum(coalesce(m.RKJE00, 0)) over w as c_rje,
               sum(coalesce(m.CKSL00, 0)) over w as c_csl,
               sum(coalesce(m.CKJE00, 0)) over w as c_cje,
               lead(m.mo) over w is distinct from m.mo as month_end,
               dense_rank() over (order by m.yi, m.mo) as mn
          from mv_ m
        window w as (partition by m.yi
                     order by m.mo, m.QRRQ00, m.RCKMXH nulls last, m.QRSJ00, m.RCKID0, m.KCID00
                     rows unbounded preceding)
    ), ma as (
        -- The months' figures in the months' order, for the rows to index.
        select array_agg(g.m_rsl order by g.mn) as m_rsl, array_agg(g.m_rje order by g.mn) as m_rje,
               array_agg(g.m_csl order by g.mn) as m_csl, array_agg(g.m_cje order by g.mn) as m_cje,
               array_agg(g.b_rsl order by g.mn) as b_rsl, array_agg(g.b_rje order by g.mn) as b_rje,
               array_agg(g.b_csl order by g.mn) as b_csl, array_agg(g.b_cje order by g.mn) as b_cje,
               array_agg(g.b_rows order by g.mn) as b_rows
          from months_ g
    ), run_ as (
        -- Each movement row (kind 0) and after a month's last one its month and year
        -- rows (kinds 1 and 2), with their place: the opening is 1.
        select r.*, x.kind, g.b_rows[r.mn] + r.n + 2 * r.mn - 1 + x.kind as k,
               case when r.month_end then g.m_rsl[r.mn] end as m_rsl,
               case when r.month_end then g.m_rje[r.mn] end as m_rje,
               case when r.month_end then g.m_csl[r.mn] end as m_csl,
               case when r.month_end then g.m_cje[r.mn] end as m_cje,
               open_.qty + (g.b_rsl[r.mn] - g.b_csl[r.mn]) + r.c_rsl - r.c_csl as bal_qty,
               open_.amount + (g.b_rje[r.mn] - g.b_cje[r.mn]) + r.c_rje - r.c_cje as bal_amount,
               r.c_rsl + case when r.yi = v_year then ytd0.rsl else 0 end as y_rsl,
               r.c_rje + case when r.yi = v_year then ytd0.rje else 0 end as y_rje,
               r.c_csl + case when r.yi = v_year then ytd0.csl else 0 end as y_csl,
               r.c_cje + case when r.yi = v_year then ytd0.cje else 0 end as y_cje
          from seq_ r
         cross join ma g
         cross join open_
         cross join ytd0
         cross join lateral (values (0), (1), (2)) x(kind)
         where x.kind = 0 or r.month_end
    )
    insert into WZ_TEMP00 (TJID00, TJPX00, WZID00, QRRQ00, SHRQ00, RCKDH0, DJ0000, WZMC00,
                           SHBMMC, PH0000, WZSXMC, SDJ000, SJSJE0, SJSSL0, SZJSL0, SZJJE0,
                           SJCS00, SJCJE0, ZJSL00, ZJJE00, JSSL00, JSJE00, RCKMXH, RCKLX0,
                           XZZD01)
    select p_run, 1, p_wzid, null, null, null, 0, '期初结存', null, null, null, null, null,
           null, null, open_.qty,
           case when open_.qty <> 0 then round(open_.amount / open_.qty, 4) end, open_.amount,
           ytd0.rsl, ytd0.rje, ytd0.csl, ytd0.cje, null, null, null
      from open_, ytd0
    union all
    select p_run, r.k, p_wzid,
           case when r.kind = 0 then r.QRRQ00 end,
           case when r.kind = 0 then r.SHRQ00 end,
           case when r.kind = 0 then trim(r.RCKDH0) end,
           case when r.kind = 0 then 1 else 0 end,
           case r.kind when 1 then '本月合计' when 2 then '本年累计' end,
           case when r.kind = 0
                then left(concat_ws(' ', trim(r.RCKBMC), nullif(r.DFMC00, '')), 30) end,
           case when r.kind = 0 and (r.RKSL00 is not null or r.YDLY00 = 'TJ')
                then coalesce(trim_scale(r.DJ0000), 0)::text end,
           (case r.kind when 0 then r.RKSL00 when 1 then r.m_rsl else r.y_rsl end)::text,
           case r.kind when 0 then r.RKJE00 when 1 then r.m_rje else r.y_rje end,
           case when r.kind = 0 and r.CKSL00 is not null then coalesce(r.DJ0000, 0) end,
           case r.kind when 0 then r.CKSL00 when 1 then r.m_csl else r.y_csl end,
           case r.kind when 0 then r.CKJE00 when 1 then r.m_cje else r.y_cje end,
           r.bal_qty,
           case when r.bal_qty <> 0 then round(r.bal_amount / r.bal_qty, 4) end, r.bal_amount,
           r.y_rsl, r.y_rje, r.y_csl, r.y_cje,
           case when r.kind = 0 then r.RCKMXH end,
           case when r.kind = 0 then left(trim(r.RCKBMC), 20) end,
           case when r.kind = 0 and r.RCKMXH is not null then r.ZTBZ00 end
      from run_ r;
end
$f$;

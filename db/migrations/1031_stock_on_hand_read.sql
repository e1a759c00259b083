-- Reading a stock-on-hand run.
--
-- The window reads a run (some 36,000 rows for a large storeroom by batch) from
-- VW_WZ_WZKCCX ordered by TJPX00 and the code. The view looked each row's code up
-- through its item row, so the server joined every item row and every code to the run,
-- scanning every run kept in WZ_TEMP00, and sorted the whole on disk; planned in
-- parallel, a second process sent every wide row back to be merged. Now the run carries
-- its code, written by the routine that writes the run, the view reads WZ_TEMP00 alone,
-- and the index on the run id holds both orders the window reads (TJPX00, and TJPX00
-- then the code): the rows come from the index in order, unsorted.
--
-- A run is read at once by one window: WZ_TEMP00 is never read in parallel.
alter table WZ_TEMP00 set (parallel_workers = 0);

alter table WZ_TEMP00 add column WZDMBM varchar(12);

create index WZ_TEMP00_TJID00_WZDMBM on WZ_TEMP00 (TJID00, TJPX00, WZDMBM);
drop index WZ_TEMP00_TJID00;

-- The rows of a stock-on-hand run, as 0803 wrote them, with the code of each row's item
-- row.
create or replace function wz_kccx_fill(p_run bigint, p_store bigint, p_prefix text, p_cj text,
                                        p_ghdw text, p_split boolean, p_valid text,
                                        p_loans boolean)
    returns void
    language plpgsql volatile
    as $fn$
begin
    execute $sql$
    insert into WZ_TEMP00 (TJID00, TJPX00, WZID00, WZSXMC, WZMC00, WZGG00, WZXH00, WZDW00,
                           JSJE00, JCS000, ZKC000, JSSL00, ZJJE00, KSMC00, SHBMMC, PH0000,
                           PZDE00, HGH000, TEMP00, XZZD01, XZZD02, XZZD03, XZZD04, LSKCJE,
                           SHRQ00, WZDMBM)
    with supplied as materialized (
        -- The batches the supplier's stock-ins posted into, whichever came first: the
        -- few batches worth asking for their supplier.
        select distinct m.KCID00
          from WZ_RCK000 h
          join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
         where $5 <> '%'
           and h.FHBMBH = case when $5 ~ '^-?[0-9]{1,18}$' then $5::bigint end
           and h.RCKLB0 = '1'
           and h.RCKLX0 not in ('03', '07', '35')
           and m.KCID00 is not null
    ), b as not materialized (
        select k.KCID00, k.WZID00, k.WZSXMC, k.GG0000, k.PH0000, k.YXQ000, k.SXRQ00,
               k.HGH000, k.CGJ000, k.CKLSJ0, k.KCZSL0, k.KCZJE0, k.XZZD01, k.XZZD02,
               k.XZZD03, k.XZZD04
          from WZ_KC0000 k
          join WZ_WZXX00 x on x.WZID00 = k.WZID00
          join BM_WZDM00 d on d.WZDMID = x.WZDMID
         where k.KCBMBH = $2
           and k.KCZSL0 > 0
           and coalesce(d.WZDMBM, '') like $3
           and ($4 = '%' or k.CJID00::text = $4)
           and ($5 = '%'
                or (k.KCID00 in (select KCID00 from supplied)
                    and wz_batch_supplier(k.KCID00)::text = $5))
           and ($7 is null
                or (case when x.SFYX00 = 'Y' and d.SFYX00 = 'Y' then 'Y' else 'N' end) = $7)
    ), g as (
        -- One row per batch showing its number, dates, shelf and free fields, or the
        -- batches of an item row merged; only the branch of the run's choice is read.
        select b.WZID00, b.KCID00, b.KCID00 as first_batch,
               b.WZSXMC, b.GG0000, b.KCZSL0 as qty, b.KCZJE0 as amount,
               b.CGJ000 as low_price, b.CGJ000 as high_price,
               b.CKLSJ0 as low_retail, b.CKLSJ0 as high_retail,
               round(b.KCZSL0 * coalesce(b.CKLSJ0, 0), 2) as retail_amount,
               b.PH0000, b.YXQ000, b.SXRQ00, nullif(trim(b.HGH000), '') as HGH000,
               b.XZZD01, b.XZZD02, b.XZZD03, b.XZZD04
          from b
         where $6
        union all
        select b.WZID00, null, min(b.KCID00),
               min(b.WZSXMC), min(b.GG0000), sum(b.KCZSL0), sum(b.KCZJE0),
               min(b.CGJ000), max(b.CGJ000),
               min(b.CKLSJ0), max(b.CKLSJ0),
               round(sum(b.KCZSL0 * coalesce(b.CKLSJ0, 0)), 2),
               null, null, null, null,
               null, null, null, null
          from b
         where not $6
         group by b.WZID00
    ), lent as (
        select y.WZID00, -sum(y.YDSL00) as qty
          from VW_WZ_YDMX00 y
         where $8
           and y.KCBMBH = $2
           and y.RCKLX0 in ('23', '29')
         group by y.WZID00
    )
    select $1,
           row_number() over (order by d.WZDMBM, g.WZID00, g.SXRQ00, g.first_batch),
           g.WZID00,
           coalesce(nullif(trim(g.WZSXMC), ''), s.WZSXMC),
           left(d.WZMC00, 30),
           coalesce(nullif(trim(g.GG0000), ''), x.WZGG00),
           x.WZXH00,
           x.JLDW00,
           case when g.low_price = g.high_price then trim_scale(round(g.low_price, 4))
                else round(g.amount / g.qty, 4) end,
           case when g.low_retail = g.high_retail then trim_scale(round(g.low_retail, 4))
                else round(g.retail_amount / g.qty, 4) end,
           case when $8 then g.qty + coalesce(l.qty, 0) end,
           g.qty,
           g.amount,
           left(d.PYSM00, 60),
           left(d.WBSM00, 30),
           g.PH0000,
           g.YXQ000,
           coalesce(g.HGH000, x.HGH000),
           left(concat_ws('/', nullif(trim(s.WZSXMC), ''), nullif(trim(f.YJFLMC), '')), 80),
           g.XZZD01, g.XZZD02, g.XZZD03, g.XZZD04,
           g.retail_amount,
           g.SXRQ00,
           d.WZDMBM
      from g
      join WZ_WZXX00 x on x.WZID00 = g.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join BM_WZSX00 s on s.WZSXBH = coalesce(d.WZSX00, substr(d.WZDMBM, 1, 1))
      left join BM_WZYJFL f on f.YJFLBH = substr(d.WZDMBM, 1, 3)
      left join lent l on l.WZID00 = g.WZID00
    $sql$
    using p_run, p_store, p_prefix, p_cj, p_ghdw, p_split, p_valid, p_loans;
end
$fn$;

-- The rows of a stock query run with the code the run was written with.
create or replace view VW_WZ_WZKCCX as
select t.TJID00, t.TJPX00, t.WZID00, t.WZSXMC, t.WZDMBM, t.WZMC00,
       left(nullif(concat(trim(t.WZGG00), trim(t.WZXH00)), ''), 100) as GGXH00,
       t.WZGG00, t.WZXH00, t.WZDW00, t.JSJE00, t.JCS000, t.ZKC000, t.JSSL00, t.ZJJE00,
       t.KSMC00, t.SHBMMC, t.PH0000, t.PZDE00, t.HGH000, t.TEMP00, t.XZZD01, t.XZZD02,
       t.XZZD03, t.XZZD04, t.LSKCJE, t.SHRQ00
  from WZ_TEMP00 t;

-- Writing a stock-on-hand run in one pass.
--
-- wz_kccx_fill (1031) joined the storeroom's batches to their item rows and codes to
-- choose them, then joined every chosen row to the item rows and codes again for what
-- the run shows of them: two hash joins over all 50,000 item rows and 48,000 codes where
-- one serves. It then numbered the run's rows in the window's order by sorting some
-- 36,000 wide rows on disk (8 MB at the default work_mem). Now the chosen batches carry
-- what is shown of their item row and code, the rows are numbered in memory (work_mem
-- raised for the call when lower; the sort of 36,000 rows takes some 11 MB), and the
-- rows written are the same, in the same order.

-- The rows of a stock-on-hand run, as 1031 wrote them.
create or replace function wz_kccx_fill(p_run bigint, p_store bigint, p_prefix text, p_cj text,
                                        p_ghdw text, p_split boolean, p_valid text,
                                        p_loans boolean)
    returns void
    language plpgsql volatile
    as $fn$
declare
    v_work_mem text := current_setting('work_mem');
begin
    if pg_size_bytes(v_work_mem) < pg_size_bytes('64MB') then
        perform set_config('work_mem', '64MB', true);
    end if;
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
        -- The batches with what the run shows of their item row and code, joined once.
        select k.KCID00, k.WZID00, k.WZSXMC, k.GG0000, k.PH0000, k.YXQ000, k.SXRQ00,
               k.HGH000, k.CGJ000, k.CKLSJ0, k.KCZSL0, k.KCZJE0, k.XZZD01, k.XZZD02,
               k.XZZD03, k.XZZD04,
               x.WZGG00, x.WZXH00, x.JLDW00, x.HGH000 as item_hgh,
               d.WZDMBM, d.WZMC00, d.PYSM00, d.WBSM00, d.WZSX00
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
               b.XZZD01, b.XZZD02, b.XZZD03, b.XZZD04,
               b.WZGG00, b.WZXH00, b.JLDW00, b.item_hgh,
               b.WZDMBM, b.WZMC00, b.PYSM00, b.WBSM00, b.WZSX00
          from b
         where $6
        union all
        select b.WZID00, null, min(b.KCID00),
               min(b.WZSXMC), min(b.GG0000), sum(b.KCZSL0), sum(b.KCZJE0),
               min(b.CGJ000), max(b.CGJ000),
               min(b.CKLSJ0), max(b.CKLSJ0),
               round(sum(b.KCZSL0 * coalesce(b.CKLSJ0, 0)), 2),
               null, null, null, null,
               null, null, null, null,
               b.WZGG00, b.WZXH00, b.JLDW00, b.item_hgh,
               b.WZDMBM, b.WZMC00, b.PYSM00, b.WBSM00, b.WZSX00
          from b
         where not $6
         group by b.WZID00, b.WZGG00, b.WZXH00, b.JLDW00, b.item_hgh,
                  b.WZDMBM, b.WZMC00, b.PYSM00, b.WBSM00, b.WZSX00
    ), lent as (
        select y.WZID00, -sum(y.YDSL00) as qty
          from VW_WZ_YDMX00 y
         where $8
           and y.KCBMBH = $2
           and y.RCKLX0 in ('23', '29')
         group by y.WZID00
    )
    select $1,
           row_number() over (order by g.WZDMBM, g.WZID00, g.SXRQ00, g.first_batch),
           g.WZID00,
           coalesce(nullif(trim(g.WZSXMC), ''), s.WZSXMC),
           left(g.WZMC00, 30),
           coalesce(nullif(trim(g.GG0000), ''), g.WZGG00),
           g.WZXH00,
           g.JLDW00,
           case when g.low_price = g.high_price then trim_scale(round(g.low_price, 4))
                else round(g.amount / g.qty, 4) end,
           case when g.low_retail = g.high_retail then trim_scale(round(g.low_retail, 4))
                else round(g.retail_amount / g.qty, 4) end,
           case when $8 then g.qty + coalesce(l.qty, 0) end,
           g.qty,
           g.amount,
           left(g.PYSM00, 60),
           left(g.WBSM00, 30),
           g.PH0000,
           g.YXQ000,
           coalesce(g.HGH000, g.item_hgh),
           left(concat_ws('/', nullif(trim(s.WZSXMC), ''), nullif(trim(f.YJFLMC), '')), 80),
           g.XZZD01, g.XZZD02, g.XZZD03, g.XZZD04,
           g.retail_amount,
           g.SXRQ00,
           g.WZDMBM
      from g
      left join BM_WZSX00 s on s.WZSXBH = coalesce(g.WZSX00, substr(g.WZDMBM, 1, 1))
      left join BM_WZYJFL f on f.YJFLBH = substr(g.WZDMBM, 1, 3)
      left join lent l on l.WZID00 = g.WZID00
    $sql$
    using p_run, p_store, p_prefix, p_cj, p_ghdw, p_split, p_valid, p_loans;
    perform set_config('work_mem', v_work_mem, true);
end
$fn$;

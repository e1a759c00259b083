-- The ledger check (SF_WZ_KCHD00), as 0031 made it, also reports
--   - a batch whose item row differs from the item row of a posted line that points at
--     it (a line posted into another material's batch): "库存批次的物资与已记账明细不符";
--   - a line of an out-document that counts as posted (status '2', '3' or '5') but was
--     never posted (no JZJE00), of the out-types whose stock moves on confirmation, all
--     but losses ('27'), whose audit takes it: "出库单[…]已审核而明细没有出库记账", one row
--     per such line, with its batch, storeroom and item row.
-- Posted lines of WZ_RCKMX0 are those whose posting recorded JZJE00.
create or replace function SF_WZ_KCHD00(AD_KCBMBH bigint default null)
    returns table (KCID00 bigint, KCBMBH bigint, WZID00 bigint, KCZSL0 numeric,
                   KCZJE0 numeric, YDSL00 numeric, YDJE00 numeric, WTSM00 text)
    language sql stable
    as $$
    with moved as (
        select y.KCID00, min(y.KCBMBH) as KCBMBH, sum(y.YDSL00) as YDSL00,
               sum(y.YDJE00) as YDJE00, count(*) as lines,
               count(y.YDSL00) as with_qty, count(y.YDJE00) as with_amount
          from SF_WZ_KCYD00() y
         group by y.KCID00
    ), other_items as (
        select m.KCID00
          from WZ_RCKMX0 m
          join WZ_KC0000 k on k.KCID00 = m.KCID00
         where m.JZJE00 is not null
           and m.WZID00 <> k.WZID00
         group by m.KCID00
    ), joined as (
        select coalesce(k.KCID00, m.KCID00) as KCID00, coalesce(k.KCBMBH, m.KCBMBH) as KCBMBH,
               k.WZID00, k.KCZSL0, k.KCZJE0,
               coalesce(m.YDSL00, 0) as YDSL00, coalesce(m.YDJE00, 0) as YDJE00,
               concat_ws('；',
                   case when m.lines is not null and m.KCID00 is null
                        then '已记账的明细没有库存批次' end,
                   case when m.lines > m.with_qty then '已记账的明细缺少数量' end,
                   case when m.lines > m.with_amount then '已记账的明细缺少记账金额' end,
                   case when k.KCID00 is not null and k.KCZSL0 <> coalesce(m.YDSL00, 0)
                        then '库存数量与明细合计不符' end,
                   case when k.KCID00 is not null and k.KCZJE0 <> coalesce(m.YDJE00, 0)
                        then '库存金额与明细合计不符' end,
                   case when k.KCZSL0 < 0 then '库存数量为负' end,
                   case when k.KCZJE0 < 0 then '库存金额为负' end,
                   case when k.KCZSL0 = 0 and k.KCZJE0 <> 0 then '库存数量为零而金额不为零' end,
                   case when k.KCID00 is null and m.KCID00 is not null
                         and (coalesce(m.YDSL00, 0) <> 0 or coalesce(m.YDJE00, 0) <> 0)
                        then '批次已不存在，明细合计不为零' end,
                   case when o.KCID00 is not null then '库存批次的物资与已记账明细不符' end)
                   as WTSM00
          from WZ_KC0000 k
          full join moved m on m.KCID00 = k.KCID00
          left join other_items o on o.KCID00 = k.KCID00
    ), unposted as (
        select l.KCID00, h.KFBMBH as KCBMBH, l.WZID00, k.KCZSL0, k.KCZJE0,
               -l.CRKSL0 as YDSL00, null::numeric as YDJE00,
               format('出库单[%s]已%s而明细没有出库记账',
                      coalesce(trim(h.RCKDH0), h.RCKID0::text),
                      case h.ZTBZ00 when '2' then '确认' when '3' then '审核' else '更正' end)
                   as WTSM00
          from WZ_RCK000 h
          join WZ_RCKMX0 l on l.RCKID0 = h.RCKID0
          left join WZ_KC0000 k on k.KCID00 = l.KCID00
         where h.RCKLB0 = '2'
           and h.ZTBZ00 in ('2', '3', '5')
           and h.RCKLX0 <> '27'
           and l.JZJE00 is null
    )
    select r.KCID00, r.KCBMBH, r.WZID00, r.KCZSL0, r.KCZJE0, r.YDSL00, r.YDJE00, r.WTSM00
      from (select j.KCID00, j.KCBMBH, j.WZID00, j.KCZSL0, j.KCZJE0, j.YDSL00, j.YDJE00,
                   j.WTSM00
              from joined j
             where j.WTSM00 <> ''
            union all
            select u.KCID00, u.KCBMBH, u.WZID00, u.KCZSL0, u.KCZJE0, u.YDSL00, u.YDJE00,
                   u.WTSM00
              from unposted u) r
     where AD_KCBMBH is null or r.KCBMBH = AD_KCBMBH
     order by r.KCBMBH, r.KCID00, r.WTSM00
    $$;

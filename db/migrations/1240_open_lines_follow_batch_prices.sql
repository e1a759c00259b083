-- Documents still open follow the prices of the batch they draw on.
--
-- A price adjustment (SP_WZ_PCTJQR) gives a batch new prices. Documents entered before
-- it and not yet posted carried the old ones, and whatever finds a batch by its price
-- then found nothing: a requisition's processing looks for stock at the line's issue
-- price, a supplier return for the batch at the line's purchase price. Out-documents
-- find their batch by its id and posted, but at the batch's new cost while their lines
-- kept the old prices, and a transfer booked the goods into the receiving storeroom at
-- the old price with the amount they moved at the new one.
--
-- So when a batch's prices change, the open lines drawing on it take them over, in the
-- same transaction:
--   - lines of the storeroom's out-documents not yet posted (entered '1', or held '6'
--     for the special requisition audit) that take stock out of the batch (KCID00):
--     package price, purchase, issue and retail prices; the amount follows at the new
--     issue price as the windows work it out (a loss unrounded, the other kinds rounded
--     as amounts are), the retail amount at the new retail price. Patient retail sales
--     are left alone: their charge order was priced when they were made;
--   - lines of requisitions addressed to the storeroom and still to be processed
--     (entered, approved, returned, or processed into an issue held for the special
--     audit, which may send them back) that asked for the batch at its old issue price,
--     once no batch of the storeroom is left at that price with the line's item row,
--     size and batch number (the batch number only when processing keeps to it,
--     WZ_WZQLDCLSFGLPH "N"): the line's price becomes the batch's new issue price;
--   - lines of the storeroom's entered supplier returns that find the batch by its old
--     purchase price, once no batch is left at that price with the line's item row,
--     batch number and free fields: purchase and issue prices. The package price and
--     amount stay as entered: they are what the supplier refunds.
--
-- The trigger runs inside the routine that changed the prices, after it has taken its
-- item locks and batches: the line rows come last, as the lock order wants.

create function TR_WZ_KC0000_JGGX() returns trigger
    language plpgsql
    as $$
declare
    v_dec   integer := wz_amount_decimals();
    v_batch boolean := wz_parameter('WZ_WZQLDCLSFGLPH', 'N') = 'N';
begin
    update WZ_RCKMX0 m
       set BZDJ00 = coalesce(new.BZDJ00, m.BZDJ00),
           CGJ000 = coalesce(new.CGJ000, m.CGJ000),
           CKPFJ0 = coalesce(new.CKPFJ0, m.CKPFJ0),
           CKLSJ0 = coalesce(new.CKLSJ0, m.CKLSJ0),
           ZJE000 = case when h.RCKLX0 = '27'
                         then trim_scale(m.CRKSL0 * coalesce(new.CKPFJ0, m.CKPFJ0))
                         else wz_round_amount(m.CRKSL0 * coalesce(new.CKPFJ0, m.CKPFJ0), v_dec)
                    end,
           LSJE00 = case when coalesce(new.CKLSJ0, m.CKLSJ0) is not null
                         then wz_round_amount(m.CRKSL0 * coalesce(new.CKLSJ0, m.CKLSJ0), v_dec)
                    end
      from WZ_RCK000 h
     where h.KFBMBH = new.KCBMBH
       and h.RCKLB0 = '2'
       and h.ZTBZ00 in ('1', '6')
       and not wz_ck_negative(h.RCKLX0)
       and not exists (select 1 from YJ_YW0000 y where y.YZCFID = h.RCKID0::text)
       and m.RCKID0 = h.RCKID0
       and m.KCID00 = new.KCID00
       and m.JZJE00 is null;

    if old.CKPFJ0 is distinct from new.CKPFJ0
       and coalesce(old.CKPFJ0, 0) <> 0
       and wz_parameter('WZ_QLDCL_XJXC', 'N') <> 'Y' then
        update WZ_QLDMX0 l
           set WZDJ00 = new.CKPFJ0
         where l.KSQLDH in (select q.KSQLDH
                              from WZ_QLD000 q
                             where q.CKBMBH = new.KCBMBH
                               and q.QLZT00 in ('0', '1', '3')
                            union all
                            select q.KSQLDH
                              from WZ_RCK000 o
                              join WZ_QLD000 q on q.WZRCID = o.RCKID0
                             where o.ZTBZ00 = '6'
                               and o.KFBMBH = new.KCBMBH
                               and q.CKBMBH = new.KCBMBH
                               and q.QLZT00 = '2')
           and l.WZID00 = new.WZID00
           and l.WZDJ00 = old.CKPFJ0
           and wz_key(l.WZGG00) = wz_key(new.GG0000)
           and (not v_batch or wz_key(l.PH0000) = wz_key(new.PH0000))
           and not exists (select 1
                             from WZ_KC0000 k
                            where k.KCBMBH = new.KCBMBH
                              and k.WZID00 = l.WZID00
                              and k.CKPFJ0 = l.WZDJ00
                              and wz_key(k.GG0000) = wz_key(l.WZGG00)
                              and (not v_batch or wz_key(k.PH0000) = wz_key(l.PH0000)));
    end if;

    if old.CGJ000 is distinct from new.CGJ000 then
        update WZ_RCKMX0 m
           set CGJ000 = new.CGJ000,
               CKPFJ0 = coalesce(new.CKPFJ0, m.CKPFJ0)
          from WZ_RCK000 h
         where h.KFBMBH = new.KCBMBH
           and h.RCKLB0 = '1'
           and h.ZTBZ00 = '1'
           and exists (select 1 from BM_RCKLB0 t
                        where t.RCKBBH = h.RCKLX0 and trim(t.RCKBMC) = '退货入库')
           and m.RCKID0 = h.RCKID0
           and m.CRKSL0 < 0
           and m.KCID00 is null
           and m.WZID00 = new.WZID00
           and m.CGJ000 = old.CGJ000
           and wz_key(m.PH0000) = wz_key(new.PH0000)
           and wz_key(m.XZZD01) = wz_key(new.XZZD01)
           and wz_key(m.XZZD02) = wz_key(new.XZZD02)
           and wz_key(m.XZZD03) = wz_key(new.XZZD03)
           and wz_key(m.XZZD04) = wz_key(new.XZZD04)
           and not exists (select 1
                             from WZ_KC0000 k
                            where k.KCBMBH = new.KCBMBH
                              and k.WZID00 = m.WZID00
                              and k.CGJ000 = m.CGJ000
                              and wz_key(k.PH0000) = wz_key(m.PH0000)
                              and wz_key(k.XZZD01) = wz_key(m.XZZD01)
                              and wz_key(k.XZZD02) = wz_key(m.XZZD02)
                              and wz_key(k.XZZD03) = wz_key(m.XZZD03)
                              and wz_key(k.XZZD04) = wz_key(m.XZZD04));
    end if;
    return null;
end
$$;

-- Only statements that set a price fire it; postings, which set quantities and
-- amounts, never do.
create trigger TR_WZ_KC0000_JGGX after update of BZDJ00, CGJ000, CKPFJ0, CKLSJ0 on WZ_KC0000
    for each row
    when (old.BZDJ00 is distinct from new.BZDJ00 or old.CGJ000 is distinct from new.CGJ000
          or old.CKPFJ0 is distinct from new.CKPFJ0 or old.CKLSJ0 is distinct from new.CKLSJ0)
    execute function TR_WZ_KC0000_JGGX();

insert into WZ_CFQ000 (CFQMC0, BZ0000) values
    ('TR_WZ_KC0000_JGGX', '批次调价时未记账的单据随新价格');

-- Returns to stock.
--
-- A department gives materials back to the storeroom in one of two forms, as the
-- storeroom's return mode books it: an in-type return '07' (stored positive) or an
-- out-type return '32' (and the loan's return '29'), stored negative. Their lines name
-- no batch: the posting of the confirmed return finds the batch the goods go back to
-- the way a stock-in finds its batch (storeroom, item row, batch number, prices, free
-- fields), or makes it, writes it to the line (KCID00) and puts the quantity back.
-- An '07' is posted by its own status trigger below on '1' -> '2', whichever window
-- confirms it; '32' and '29' by the out-document posting. The ledger check counts
-- them by direction: '07' in VW_WZ_KCYD_RK, '32' / '29' in VW_WZ_KCYD_CK.

-- ---------------------------------------------------------------------------------
-- The batch a line of an incoming movement goes to: the storeroom's oldest batch of the
-- line's item row with its batch number, purchase and package prices and free fields
-- (empty equal to empty); without one, and when p_make is set, a new empty batch made
-- from the line (the caller then moves the quantity into it through wz_kc_move). NULL
-- when there is none and p_make is not set. The caller holds the item lock of the
-- storeroom and item row (wz_kc_lock_items), so no other posting makes the same batch.
create function wz_kc_line_batch(p_store bigint, p_rckmxh bigint, p_make boolean)
    returns bigint
    language plpgsql volatile
    as $$
declare
    v_line  record;
    v_batch bigint;
begin
    select m.*, x.WZDMID as X_WZDMID, x.HGH000 as X_HGH000, x.BZBHSL as X_BZBHSL
      into v_line
      from WZ_RCKMX0 m
      left join WZ_WZXX00 x on x.WZID00 = m.WZID00
     where m.RCKMXH = p_rckmxh;
    if not found then
        return null;
    end if;

    select k.KCID00
      into v_batch
      from WZ_KC0000 k
     where k.KCBMBH = p_store
       and k.WZID00 = v_line.WZID00
       and wz_key(k.PH0000) = wz_key(v_line.PH0000)
       and k.CGJ000 is not distinct from v_line.CGJ000
       and k.BZDJ00 is not distinct from v_line.BZDJ00
       and wz_key(k.XZZD01) = wz_key(v_line.XZZD01)
       and wz_key(k.XZZD02) = wz_key(v_line.XZZD02)
       and wz_key(k.XZZD03) = wz_key(v_line.XZZD03)
       and wz_key(k.XZZD04) = wz_key(v_line.XZZD04)
     order by k.KCID00
     limit 1;
    if found or not p_make then
        return v_batch;
    end if;

    insert into WZ_KC0000 (KCBMBH, WZDMID, WZID00, WZMC00, WZSXMC, CJID00, GJMC00,
                           GG0000, HGH000, PH0000, YXQ000, SXRQ00, SCJ000, CGJ000,
                           CKPFJ0, CKLSJ0, KCZSL0, ZHL000, BZKCSL, BZDJ00, XZZD01,
                           XZZD02, XZZD03, XZZD04, KCZJE0)
    values (p_store, coalesce(v_line.WZDMID, v_line.X_WZDMID), v_line.WZID00,
            v_line.WZMC00, v_line.WZSXMC, v_line.CJID00, v_line.GJMC00,
            v_line.GG0000, v_line.X_HGH000, nullif(trim(v_line.PH0000), ''),
            v_line.YXQ000, v_line.SXRQ00, v_line.SCJ000, v_line.CGJ000,
            v_line.CKPFJ0, v_line.CKLSJ0, 0,
            coalesce(v_line.ZHL000, v_line.X_BZBHSL), 0, v_line.BZDJ00,
            nullif(trim(v_line.XZZD01), ''), nullif(trim(v_line.XZZD02), ''),
            nullif(trim(v_line.XZZD03), ''), nullif(trim(v_line.XZZD04), ''),
            0)
    returning KCID00 into v_batch;
    return v_batch;
end
$$;

-- ---------------------------------------------------------------------------------
-- The posting of confirmed stock-ins as 0190 left it; the batch of each line now comes
-- from wz_kc_line_batch, which the returns share. Messages and results are unchanged.
create or replace function SP_WZ_RKDTJ0(AD_RCKID0 bigint, AD_RCKMXH bigint, AD_CZY000 bigint,
                                        AD_KCBMBH bigint, AS_FLAG00 text,
                                        out AN_JZHS00 integer)
    language plpgsql volatile
    as $$
declare
    v_doc     record;
    v_line    record;
    v_one     bigint := coalesce(AD_RCKMXH, 0);
    v_store   bigint;
    v_dh      text;
    v_return  boolean;
    v_batch   bigint;
    v_qty     numeric;
    v_amt     numeric;
    v_moved   numeric;
    v_bal     record;
    v_name    text;
begin
    AN_JZHS00 := 0;
    if coalesce(nullif(trim(AS_FLAG00), ''), '0') <> '0' then
        raise exception '记账方式[%]无效，不能记账！', AS_FLAG00
            using errcode = 'invalid_parameter_value';
    end if;

    select h.RCKID0, h.RCKLB0, h.RCKLX0, h.ZTBZ00, h.KFBMBH, trim(h.RCKDH0) as RCKDH0
      into v_doc
      from WZ_RCK000 h
     where h.RCKID0 = AD_RCKID0
       for update;
    if not found then
        raise exception '入库单[%]不存在，不能记账！', coalesce(AD_RCKID0::text, '')
            using errcode = 'no_data_found';
    end if;
    v_dh := coalesce(v_doc.RCKDH0, v_doc.RCKID0::text);
    if v_doc.RCKLB0 <> '1' then
        raise exception '单据[%]不是入库单，不能记入入库库存！', v_dh;
    end if;
    if v_doc.ZTBZ00 <> '2' then
        raise exception '入库单[%]当前状态为“%”，只有已确认的入库单才能记账！', v_dh,
            case v_doc.ZTBZ00 when '1' then '已开单' when '3' then '已审核'
                              when '4' then '已作废' when '5' then '已更正'
                              else v_doc.ZTBZ00 end;
    end if;
    v_store := coalesce(nullif(AD_KCBMBH, 0), v_doc.KFBMBH);
    if v_store <> v_doc.KFBMBH then
        raise exception '入库单[%]不属于本库房，不能记账！', v_dh;
    end if;
    v_return := exists (select 1
                          from BM_RCKLB0 t
                         where t.RCKBBH = v_doc.RCKLX0
                           and trim(t.RCKBMC) = '退货入库');

    perform 1
       from WZ_RCKMX0 m
      where m.RCKID0 = AD_RCKID0
        and (v_one = 0 or m.RCKMXH = v_one)
      order by m.RCKMXH
        for update;
    if not found then
        if v_one = 0 then
            raise exception '入库单[%]没有明细，不能记账！', v_dh;
        end if;
        raise exception '入库单[%]没有明细[%]，不能记账！', v_dh, v_one;
    end if;

    select concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name
      into v_line
      from WZ_RCKMX0 m
     where m.RCKID0 = AD_RCKID0
       and (v_one = 0 or m.RCKMXH = v_one)
       and m.KCID00 is not null
     order by m.RCKMXH
     limit 1;
    if found then
        raise exception '入库单[%]的物资【%】已经记账，不能重复记账！', v_dh, v_line.name;
    end if;

    for v_line in
        select concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name,
               coalesce(m.CRKSL0, 0) as qty, coalesce(m.ZJE000, 0) as amt
          from WZ_RCKMX0 m
         where m.RCKID0 = AD_RCKID0
           and (v_one = 0 or m.RCKMXH = v_one)
         order by m.RCKMXH
    loop
        if v_line.qty = 0 then
            raise exception '物资【%】数量为零，不能记账！', v_line.name;
        end if;
        if (v_return and v_line.qty > 0) or (not v_return and v_line.qty < 0) then
            raise exception '物资【%】数量与入库类型不符，不能记账！', v_line.name;
        end if;
        if (v_return and v_line.amt > 0) or (not v_return and v_line.amt < 0) then
            raise exception '物资【%】金额与入库类型不符，不能记账！', v_line.name;
        end if;
    end loop;

    perform wz_kc_lock_items(v_store, array(select m.WZID00
                                              from WZ_RCKMX0 m
                                             where m.RCKID0 = AD_RCKID0
                                               and (v_one = 0 or m.RCKMXH = v_one)));

    -- The batches the lines go to, found line by line through the storeroom and
    -- material of each (never by reading every batch of the storeroom), then locked.
    perform 1
       from WZ_KC0000 k
      where k.KCID00 = any (array(
                select b.KCID00
                  from WZ_RCKMX0 m
                 cross join lateral (
                        select b.KCID00
                          from WZ_KC0000 b
                         where b.KCBMBH = v_store
                           and b.WZID00 = m.WZID00
                           and wz_key(m.PH0000) = wz_key(b.PH0000)
                           and m.CGJ000 is not distinct from b.CGJ000
                           and m.BZDJ00 is not distinct from b.BZDJ00
                           and wz_key(m.XZZD01) = wz_key(b.XZZD01)
                           and wz_key(m.XZZD02) = wz_key(b.XZZD02)
                           and wz_key(m.XZZD03) = wz_key(b.XZZD03)
                           and wz_key(m.XZZD04) = wz_key(b.XZZD04)) b
                 where m.RCKID0 = AD_RCKID0
                   and (v_one = 0 or m.RCKMXH = v_one)))
      order by k.KCID00
        for update;

    for v_line in
        select m.*
          from WZ_RCKMX0 m
         where m.RCKID0 = AD_RCKID0
           and (v_one = 0 or m.RCKMXH = v_one)
         order by m.RCKMXH
    loop
        v_qty := coalesce(v_line.CRKSL0, 0);
        v_amt := coalesce(v_line.ZJE000, 0);
        v_name := concat_ws(' ', nullif(trim(v_line.WZMC00), ''), nullif(trim(v_line.GG0000), ''));

        v_batch := wz_kc_line_batch(v_store, v_line.RCKMXH, v_qty > 0);
        if v_batch is null then
            raise exception '物资【%】库存不足，不能退货！', v_name
                using detail = format('批号[%s]没有库存，退货数量%s',
                                      wz_key(v_line.PH0000), -v_qty);
        end if;
        v_moved := wz_kc_move(v_batch, v_qty, v_amt,
                              format('物资【%s】库存不足，不能退货！', v_name));

        v_bal := wz_kc_balance(v_store, v_line.WZID00);
        update WZ_RCKMX0
           set KCID00 = v_batch,
               JCS000 = v_bal.jcs,
               JCJE00 = v_bal.jcje,
               JZJE00 = v_moved
         where RCKMXH = v_line.RCKMXH;
        AN_JZHS00 := AN_JZHS00 + 1;
    end loop;
end
$$;

-- ---------------------------------------------------------------------------------
-- The posting of out-documents as 0201 left it (its guards unchanged), except that a
-- line of a return ('32', '29', stored negative) without a batch finds or makes the
-- batch its goods go back to (wz_kc_line_batch), records it in KCID00 (the loss
-- registered from a loan return takes the stock out of it again) and puts the quantity
-- back there at the batch's cost. Every other line still needs its batch.
create or replace function SP_WZ_CKJZ00(AD_RCKID0 bigint, out AN_JZHS00 integer)
    language plpgsql volatile
    as $$
declare
    v_doc      record;
    v_line     record;
    v_dh       text;
    v_negative boolean;
    v_moved    numeric;
    v_bal      record;
begin
    AN_JZHS00 := 0;
    select h.RCKID0, h.RCKLB0, h.RCKLX0, h.ZTBZ00, h.KFBMBH, trim(h.RCKDH0) as RCKDH0
      into v_doc
      from WZ_RCK000 h
     where h.RCKID0 = AD_RCKID0
       for update;
    if not found then
        raise exception '出库单[%]不存在，不能出库！', coalesce(AD_RCKID0::text, '')
            using errcode = 'no_data_found';
    end if;
    v_dh := coalesce(v_doc.RCKDH0, v_doc.RCKID0::text);
    if v_doc.RCKLB0 <> '2' then
        raise exception '单据[%]不是出库单，不能出库记账！', v_dh;
    end if;
    if v_doc.ZTBZ00 <> '2' then
        raise exception '出库单[%]没有确认，不能出库记账！', v_dh;
    end if;
    v_negative := wz_ck_negative(v_doc.RCKLX0);

    perform 1
       from WZ_RCKMX0 m
      where m.RCKID0 = AD_RCKID0
      order by m.RCKMXH
        for update;
    if not found then
        raise exception '出库单[%]没有明细，不能出库！', v_dh;
    end if;

    for v_line in
        select concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name,
               m.CRKSL0, m.ZJE000, m.KCID00, m.JZJE00, m.WZID00, k.KCBMBH,
               k.WZID00 as K_WZID00
          from WZ_RCKMX0 m
          left join WZ_KC0000 k on k.KCID00 = m.KCID00
         where m.RCKID0 = AD_RCKID0
         order by m.RCKMXH
    loop
        if v_line.JZJE00 is not null then
            raise exception '出库单[%]的物资【%】已经出库，不能重复出库！', v_dh, v_line.name;
        end if;
        if coalesce(v_line.CRKSL0, 0) = 0 then
            raise exception '物资【%】数量为零，不能出库！', v_line.name;
        end if;
        if (v_negative and v_line.CRKSL0 > 0) or (not v_negative and v_line.CRKSL0 < 0) then
            raise exception '物资【%】数量与出库类型不符，不能出库！', v_line.name;
        end if;
        if (v_negative and v_line.ZJE000 > 0) or (not v_negative and v_line.ZJE000 < 0) then
            raise exception '物资【%】金额与出库类型不符，不能出库！', v_line.name;
        end if;
        if v_line.KCID00 is null and not v_negative then
            raise exception '物资【%】没有选择库存批次，不能出库！', v_line.name;
        end if;
        if v_line.KCBMBH is not null and v_line.KCBMBH <> v_doc.KFBMBH then
            raise exception '物资【%】的库存批次不属于本库房，不能出库！', v_line.name;
        end if;
        if v_line.K_WZID00 is not null and v_line.K_WZID00 <> v_line.WZID00 then
            raise exception '物资【%】与所选库存批次的物资不符，不能出库！', v_line.name
                using detail = format('明细物资%s，批次[%s]物资%s', v_line.WZID00,
                                      v_line.KCID00, v_line.K_WZID00);
        end if;
    end loop;

    -- Every item lock of the confirmation at once: the issuing storeroom's and, when an
    -- issue to another storeroom is received there, the receiving one's.
    perform wz_kc_lock_items_of(array[v_doc.KFBMBH, wz_ck_receiving_store(AD_RCKID0)],
                                array(select m.WZID00 from WZ_RCKMX0 m
                                       where m.RCKID0 = AD_RCKID0));
    perform 1
       from WZ_KC0000 k
      where k.KCID00 in (select m.KCID00 from WZ_RCKMX0 m where m.RCKID0 = AD_RCKID0)
      order by k.KCID00
        for update;

    for v_line in
        select m.*, x.WZDMID as X_WZDMID, x.HGH000 as X_HGH000, x.BZBHSL as X_BZBHSL,
               concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name
          from WZ_RCKMX0 m
          left join WZ_WZXX00 x on x.WZID00 = m.WZID00
         where m.RCKID0 = AD_RCKID0
         order by m.RCKMXH
    loop
        if v_line.KCID00 is null then
            -- A return names no batch: the goods go back to the batch a stock-in of
            -- the line would find, or to a new one, at that batch's cost.
            v_line.KCID00 := wz_kc_line_batch(v_doc.KFBMBH, v_line.RCKMXH, true);
            update WZ_RCKMX0 set KCID00 = v_line.KCID00 where RCKMXH = v_line.RCKMXH;
        end if;
        v_moved := wz_kc_move(v_line.KCID00, -v_line.CRKSL0, null,
                              format('物资【%s】库存不足，不能出库！', v_line.name));
        if v_moved is null then
            if v_line.CRKSL0 > 0 then
                raise exception '物资【%】库存不足，不能出库！', v_line.name
                    using detail = format('批次[%s]已没有库存', v_line.KCID00);
            end if;
            v_moved := round(coalesce(v_line.CGJ000, 0) * -v_line.CRKSL0, 2);
            insert into WZ_KC0000 (KCID00, KCBMBH, WZDMID, WZID00, WZMC00, WZSXMC, CJID00,
                                   GJMC00, GG0000, HGH000, PH0000, YXQ000, SXRQ00, SCJ000,
                                   CGJ000, CKPFJ0, CKLSJ0, KCZSL0, ZHL000, BZKCSL, BZDJ00,
                                   XZZD01, XZZD02, XZZD03, XZZD04, KCZJE0)
            values (v_line.KCID00, v_doc.KFBMBH, coalesce(v_line.WZDMID, v_line.X_WZDMID),
                    v_line.WZID00, v_line.WZMC00, v_line.WZSXMC, v_line.CJID00, v_line.GJMC00,
                    v_line.GG0000, v_line.X_HGH000, nullif(trim(v_line.PH0000), ''),
                    v_line.YXQ000, v_line.SXRQ00, v_line.SCJ000, v_line.CGJ000,
                    v_line.CKPFJ0, v_line.CKLSJ0, -v_line.CRKSL0,
                    coalesce(v_line.ZHL000, v_line.X_BZBHSL),
                    trim_scale(-v_line.CRKSL0 / coalesce(nullif(v_line.ZHL000, 0),
                                                         nullif(v_line.X_BZBHSL, 0), 1)),
                    v_line.BZDJ00,
                    nullif(trim(v_line.XZZD01), ''), nullif(trim(v_line.XZZD02), ''),
                    nullif(trim(v_line.XZZD03), ''), nullif(trim(v_line.XZZD04), ''),
                    v_moved);
        end if;

        v_bal := wz_kc_balance(v_doc.KFBMBH, v_line.WZID00);
        update WZ_RCKMX0
           set JCS000 = v_bal.jcs,
               JCJE00 = v_bal.jcje,
               JZJE00 = -v_moved
         where RCKMXH = v_line.RCKMXH;
        AN_JZHS00 := AN_JZHS00 + 1;
    end loop;
end
$$;

-- ---------------------------------------------------------------------------------
-- The in-type return '07' moves its stock when it becomes confirmed, on '1' -> '2',
-- whichever window confirms it (the return input's confirmation right after saving,
-- the return and stock-in confirmation windows). A reversal (GZKID0 set) is posted by
-- its own procedure. A posted return cannot go back to a status in which its stock
-- would count as not moved, nor be audited without being posted.
create function TR_WZ_RCK000_TKRK() returns trigger
    language plpgsql
    as $$
begin
    if new.RCKLB0 <> '1' or new.RCKLX0 <> '07' or new.ZTBZ00 = old.ZTBZ00 then
        return null;
    end if;
    if old.ZTBZ00 = '1' and new.ZTBZ00 = '2' then
        if new.GZKID0 is null then
            perform SP_WZ_RKDTJ0(new.RCKID0, 0, new.QRJSR0, new.KFBMBH, '0');
        end if;
    elsif old.ZTBZ00 in ('2', '3', '5') and new.ZTBZ00 in ('1', '4', '6') then
        raise exception '退库单[%]已经记账，不能改为状态%！',
            coalesce(trim(old.RCKDH0), old.RCKID0::text), new.ZTBZ00
            using errcode = 'check_violation';
    elsif new.ZTBZ00 in ('3', '5') and old.ZTBZ00 not in ('2', '3', '5') then
        raise exception '退库单[%]没有确认，不能改为状态%！',
            coalesce(trim(old.RCKDH0), old.RCKID0::text), new.ZTBZ00
            using errcode = 'check_violation';
    end if;
    return null;
end
$$;

create trigger TR_WZ_RCK000_TKRK
    after update of ZTBZ00 on WZ_RCK000
    for each row execute function TR_WZ_RCK000_TKRK();

insert into WZ_CFQ000 (CFQMC0, BZ0000) values
    ('TR_WZ_RCK000_TKRK', '退库单确认时增加库存');

-- ---------------------------------------------------------------------------------
-- What the departments hold, as the return input's department stock lookup offers it:
-- per department (KSBMBH) and item row the quantity it holds (KCZSL0, measuring
-- units, above zero), with the item row's names, units, issue price per unit and per
-- package, markup and manufacturer. A department's holding has no batch: batch number
-- and free fields are empty.
create view vw_wz_kstk00 as
select s.SHBMBH as KSBMBH,
       d.WZDMBM as wzdmbm,
       d.WZMC00 as wzmc00,
       c.WZLBMC as wzlbmc,
       c.WZSXMC as wzsxmc,
       x.WZID00 as wzid00,
       x.WZGG00 as WZGG00,
       x.WZXH00 as wzxh00,
       x.JLDW00 as wzdw00,
       s.SL0000 as KCZSL0,
       x.CKDJ00 as ckpfj0,
       x.CKDJ00 * coalesce(nullif(x.BZBHSL, 0), 1) as cgjBZ0,
       x.BZDW00 as BZDW00,
       x.BZBHSL as BZBHSL,
       x.CJID00 as cjid00,
       j.SCCJZW as cjmc00,
       null::varchar(40) as ph0000,
       left(nullif(concat(trim(x.WZGG00), trim(x.WZXH00)), ''), 100) as GGXH00,
       x.GJMC00 as gjmc00,
       x.WZJCL0 as wzjcl0,
       null::varchar(20) as XZZD01,
       null::varchar(20) as XZZD02,
       null::varchar(20) as XZZD03,
       null::varchar(20) as XZZD04,
       d.PYSM00 as pysm00,
       d.WBSM00 as wbsm00
  from VW_WZ_KSBSXZ s
  join WZ_WZXX00 x on x.WZID00 = s.WZID00
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join VW_WZ_WZDMLB c on c.WZDMID = d.WZDMID
  left join BM_WZSCCJ j on j.CJID00 = x.CJID00
 where s.SL0000 > 0;

-- The site setting that requires the returning department and each line's manufacturer
-- on returns and supplier returns; off unless a site turns it on.
insert into XT_XTCS00 (NAME00, VALUE0, BZ0000)
    values ('StrictEntryChecks', 'N', '退库、退货单必须录入退库科室和厂家（Y/N）');

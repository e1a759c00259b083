-- The batch a line of an incoming movement goes to, as 0320 made it, except for a line
-- that takes stock out (p_make not set: a supplier return, stored negative): its
-- package price (BZDJ00) may have been retyped, so it does not have to match. Of the
-- storeroom's batches of the line's item row, batch number, purchase price and free
-- fields the one with the line's package price comes first, then the oldest. A line
-- that puts stock in still needs the package price to match, or makes a new batch.
create or replace function wz_kc_line_batch(p_store bigint, p_rckmxh bigint, p_make boolean)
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
       and (not p_make or k.BZDJ00 is not distinct from v_line.BZDJ00)
       and wz_key(k.XZZD01) = wz_key(v_line.XZZD01)
       and wz_key(k.XZZD02) = wz_key(v_line.XZZD02)
       and wz_key(k.XZZD03) = wz_key(v_line.XZZD03)
       and wz_key(k.XZZD04) = wz_key(v_line.XZZD04)
     order by (k.BZDJ00 is not distinct from v_line.BZDJ00) desc, k.KCID00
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
-- The posting of confirmed stock-ins as 0320 left it, but for a line that takes stock
-- out (a supplier return): its batch is locked whatever package price the line carries,
-- and when that price was retyped, the goods leave the batch at the batch's cost, so
-- that what stays in the batch is still worth its quantity at cost. The line records
-- what actually moved (JZJE00); its amount (ZJE000) stays what was entered.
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
                           and (coalesce(m.CRKSL0, 0) < 0
                                or m.BZDJ00 is not distinct from b.BZDJ00)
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
        -- Goods going back to the supplier at a retyped package price leave the batch
        -- at its cost: the price the supplier credits is the line's amount, not what
        -- the stock was worth.
        if v_qty < 0 and not exists (select 1 from WZ_KC0000 k
                                      where k.KCID00 = v_batch
                                        and k.BZDJ00 is not distinct from v_line.BZDJ00) then
            v_amt := null;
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

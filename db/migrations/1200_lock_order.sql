-- One lock order for every routine that moves stock or rewrites other documents' lines.
--
-- The postings locked their own document's lines and then waited for the item locks
-- (wz_kc_lock_items); the modifications of posted stock-ins and stock-outs held an item
-- lock and then wrote the balances of later lines of the item, the stock-in's even of
-- lines not posted yet; a reversal locked the lines it takes back and then waited for
-- their items. A confirmation holding its lines waited for a modification that waited
-- for those lines, and a modification writing a later line's balance waited for a
-- reversal of that line that waited for the modification's item: "deadlock detected".
--
-- Now every one of them takes, in this order:
--   1. the header row of the document it acts on (a status change locks it);
--   2. the cut-off of the month the document moves stock in (wz_cutoff_guard), taken by
--      the header's trigger or, for a change of posted lines, before the items;
--   3. the item locks of everything it will touch, in one ordered pass, from what it
--      read without locking;
--   4. the batches, in KCID00 order;
--   5. the line rows, its own and other documents', locked and checked again: a line
--      that names an item row whose lock it does not hold was changed meanwhile.
-- No line row is locked before the item locks. A change of balances leaves lines not
-- yet posted alone: their posting sets their balance.

-- ---------------------------------------------------------------------------------
-- Step 5 for the lines of one document: its lines (or the one line p_one, 0 for all) in
-- line order, once the caller holds the item locks of p_items, the item rows read from
-- the same lines without locking. A line whose item row is not among them was changed
-- meanwhile: refused with SQLSTATE WZ409. The number of lines locked.
create function wz_lock_document_lines(p_doc bigint, p_one bigint, p_items bigint[])
    returns integer
    language plpgsql volatile
    as $$
declare
    v_line  record;
    v_count integer := 0;
begin
    for v_line in
        select m.RCKMXH, m.WZID00
          from WZ_RCKMX0 m
         where m.RCKID0 = p_doc
           and (coalesce(p_one, 0) = 0 or m.RCKMXH = p_one)
         order by m.RCKMXH
           for update
    loop
        if v_line.WZID00 is not null and array_position(p_items, v_line.WZID00) is null then
            raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409',
                detail = format('明细[%s]的物资%s没有加锁', v_line.RCKMXH, v_line.WZID00);
        end if;
        v_count := v_count + 1;
    end loop;
    return v_count;
end
$$;

-- Steps 1 to 4 for a change of posted lines p_lines of the document p_doc of the
-- storeroom p_store (the modifications of confirmed stock-ins and stock-outs): the
-- header, the cut-off of the document's month (refused when it is closed), the items of
-- the lines in one pass, their batches. A caller changing several lines of the document
-- in one transaction calls it once with all of them before the first change; every
-- later call finds its locks held.
create function wz_lock_lines_for_change(p_store bigint, p_doc bigint, p_lines bigint[])
    returns void
    language plpgsql volatile
    as $$
begin
    perform 1 from WZ_RCK000 h where h.RCKID0 = p_doc for update;
    perform wz_cutoff_guard_document(p_doc);
    perform wz_kc_lock_items(p_store, array(select m.WZID00
                                              from WZ_RCKMX0 m
                                             where m.RCKMXH = any(p_lines)
                                               and m.RCKID0 = p_doc));
    perform 1
       from WZ_KC0000 k
      where k.KCID00 in (select m.KCID00 from WZ_RCKMX0 m
                          where m.RCKMXH = any(p_lines) and m.RCKID0 = p_doc)
      order by k.KCID00
        for update;
end
$$;

-- ---------------------------------------------------------------------------------
-- The posting of confirmed stock-ins as 0371 left it, its lines locked after the items
-- and the batches. Messages and results are unchanged.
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
    v_items   bigint[];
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

    v_items := array(select m.WZID00
                       from WZ_RCKMX0 m
                      where m.RCKID0 = AD_RCKID0
                        and (v_one = 0 or m.RCKMXH = v_one));
    perform wz_kc_lock_items(v_store, v_items);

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

    if wz_lock_document_lines(AD_RCKID0, v_one, v_items) = 0 then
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

-- ---------------------------------------------------------------------------------
-- The posting of out-documents as 0320 left it, its lines locked after the items of
-- both storerooms and the batches. Messages and results are unchanged.
create or replace function SP_WZ_CKJZ00(AD_RCKID0 bigint, out AN_JZHS00 integer)
    language plpgsql volatile
    as $$
declare
    v_doc      record;
    v_line     record;
    v_dh       text;
    v_negative boolean;
    v_items    bigint[];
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

    -- Every item lock of the confirmation at once: the issuing storeroom's and, when an
    -- issue to another storeroom is received there, the receiving one's.
    v_items := array(select m.WZID00 from WZ_RCKMX0 m where m.RCKID0 = AD_RCKID0);
    perform wz_kc_lock_items_of(array[v_doc.KFBMBH, wz_ck_receiving_store(AD_RCKID0)], v_items);
    perform 1
       from WZ_KC0000 k
      where k.KCID00 in (select m.KCID00 from WZ_RCKMX0 m where m.RCKID0 = AD_RCKID0)
      order by k.KCID00
        for update;

    if wz_lock_document_lines(AD_RCKID0, 0, v_items) = 0 then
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
-- The stock decrement of an audited loss as 0300 made it, its lines locked after the
-- items and the batches. Messages and results are unchanged.
create or replace function wz_kc_loss(p_rckid0 bigint, p_free_fields text)
    returns integer
    language plpgsql volatile
    as $$
declare
    v_doc   record;
    v_line  record;
    v_batch record;
    v_dh    text;
    v_store bigint;
    v_free  boolean[];
    v_items bigint[];
    v_moved numeric;
    v_jcs   numeric;
    v_jcje  numeric;
    v_count integer := 0;
begin
    select h.RCKID0, h.RCKLB0, h.RCKLX0, h.ZTBZ00, h.KFBMBH, h.FHBMBH,
           coalesce(trim(h.RCKDH0), h.RCKID0::text) as RCKDH0
      into v_doc
      from WZ_RCK000 h
     where h.RCKID0 = p_rckid0
       for update;
    if not found then
        raise exception '报损单[%]不存在，不能减少库存！', coalesce(p_rckid0::text, '')
            using errcode = 'no_data_found';
    end if;
    v_dh := v_doc.RCKDH0;
    if v_doc.RCKLB0 <> '2' or v_doc.RCKLX0 <> '27' then
        raise exception '单据[%]不是报损单，不能按报损减少库存！', v_dh
            using errcode = 'check_violation';
    end if;
    if v_doc.ZTBZ00 <> '3' then
        raise exception '报损单[%]没有审核，不能减少库存！', v_dh
            using errcode = 'check_violation';
    end if;
    v_store := coalesce(v_doc.FHBMBH, v_doc.KFBMBH);
    if not exists (select 1 from BM_WZKFB0 k where k.KFBMBH = v_store) then
        return 0;
    end if;
    v_free := array(select substr(upper(coalesce(p_free_fields, '')), i, 1) = 'Y'
                      from generate_series(1, 4) i
                     order by i);

    v_items := array(select m.WZID00 from WZ_RCKMX0 m where m.RCKID0 = p_rckid0);
    perform wz_kc_lock_items(v_store, v_items);
    perform 1
       from WZ_KC0000 k
      where k.KCID00 in (select m.KCID00 from WZ_RCKMX0 m where m.RCKID0 = p_rckid0)
      order by k.KCID00
        for update;

    if wz_lock_document_lines(p_rckid0, 0, v_items) = 0 then
        raise exception '报损单[%]没有明细，不能减少库存！', v_dh
            using errcode = 'check_violation';
    end if;
    for v_line in
        select concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name,
               m.CRKSL0, m.KCID00, m.JZJE00
          from WZ_RCKMX0 m
         where m.RCKID0 = p_rckid0
         order by m.RCKMXH
    loop
        if v_line.JZJE00 is not null then
            raise exception '报损单[%]的物资【%】已经出库，不能重复出库！', v_dh, v_line.name
                using errcode = 'check_violation';
        end if;
        if coalesce(v_line.CRKSL0, 0) <= 0 then
            raise exception '物资【%】的报损数量必须大于零！', v_line.name
                using errcode = 'check_violation';
        end if;
        if coalesce(v_line.KCID00, 0) = 0 then
            raise exception '物资【%】没有选择库存批次，不能报损！', v_line.name
                using errcode = 'check_violation';
        end if;
    end loop;

    for v_line in
        select m.RCKMXH, m.WZID00, m.KCID00, m.CRKSL0, m.PH0000, m.XZZD01, m.XZZD02,
               m.XZZD03, m.XZZD04, trim(m.WZMC00) as WZMC00,
               concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name
          from WZ_RCKMX0 m
         where m.RCKID0 = p_rckid0
         order by m.RCKMXH
    loop
        select k.KCBMBH, k.WZID00, k.KCZSL0 into v_batch
          from WZ_KC0000 k
         where k.KCID00 = v_line.KCID00;
        if not found then
            raise exception '物资【%】的库存批次[%]已不存在，不能报损！', v_line.name, v_line.KCID00
                using errcode = 'check_violation';
        end if;
        if v_batch.KCBMBH <> v_store then
            raise exception '物资【%】的库存批次不属于本库房，不能报损！', v_line.name
                using errcode = 'check_violation';
        end if;
        if v_batch.WZID00 <> v_line.WZID00 then
            raise exception '物资【%】与库存批次的物资不符，不能报损！', v_line.name
                using errcode = 'check_violation';
        end if;
        if v_batch.KCZSL0 < v_line.CRKSL0 then
            raise exception '%', coalesce(v_line.WZMC00, '') || '出库数量大于库存数,无法出库.*'
                using errcode = 'WZ422',
                      detail = format('批次[%s]库存%s，报损数量%s', v_line.KCID00,
                                      v_batch.KCZSL0, v_line.CRKSL0);
        end if;
        v_moved := wz_kc_move(v_line.KCID00, -v_line.CRKSL0, null,
                              coalesce(v_line.WZMC00, '') || '出库数量大于库存数,无法出库.*');

        select coalesce(sum(k.KCZSL0), 0), coalesce(sum(k.KCZJE0), 0)
          into v_jcs, v_jcje
          from WZ_KC0000 k
         where k.KCBMBH = v_store
           and k.WZID00 = v_line.WZID00
           and wz_key(k.PH0000) = wz_key(v_line.PH0000)
           and (not v_free[1] or wz_key(k.XZZD01) = wz_key(v_line.XZZD01))
           and (not v_free[2] or wz_key(k.XZZD02) = wz_key(v_line.XZZD02))
           and (not v_free[3] or wz_key(k.XZZD03) = wz_key(v_line.XZZD03))
           and (not v_free[4] or wz_key(k.XZZD04) = wz_key(v_line.XZZD04));

        update WZ_RCKMX0
           set JCS000 = v_jcs,
               JCJE00 = v_jcje,
               JZJE00 = -v_moved
         where RCKMXH = v_line.RCKMXH;
        v_count := v_count + 1;
    end loop;
    return v_count;
end
$$;

-- ---------------------------------------------------------------------------------
-- The reversal of chosen lines shared by SP_WZ_WZCWGZ and the transfer correction, as
-- 0350 made it, the chosen lines locked after their items and batches (they were locked
-- first, and a modification holding the item and writing their balances waited for them
-- while the reversal waited for the item). Messages and results are unchanged.
create or replace function wz_reverse_document_lines(P_BCXDH0 text, PS_WZCXPC text, P_SFCP numeric,
                                          P_CZYBH0 numeric, P_KFBMBH bigint,
                                          p_transfer boolean, p_shortage text,
                                          out P_OUT_CXDH text, out P_OUT_DJH text)
    language plpgsql volatile
    as $$
declare
    v_id      bigint;
    v_lines   bigint[];
    v_items   bigint[];
    v_doc     record;
    v_line    record;
    v_dh      text;
    v_name    text;
    v_new     bigint;
    v_sign    integer;
    v_qty     numeric;
    v_amt     numeric;
    v_moved   numeric;
    v_bal     record;
begin
    if trim(coalesce(P_BCXDH0, '')) !~ '^[0-9]{1,18}$' then
        raise exception '冲销单据[%]无效！', coalesce(P_BCXDH0, '')
            using errcode = 'invalid_parameter_value';
    end if;
    v_id := trim(P_BCXDH0)::bigint;
    v_lines := wz_id_list(PS_WZCXPC, '*', '冲销明细[%s]无效！');
    if cardinality(v_lines) = 0 then
        raise exception '请先选择需要冲销的明细！' using errcode = 'invalid_parameter_value';
    end if;
    if P_KFBMBH is null then
        raise exception '没有指定库房，不能冲销！' using errcode = 'invalid_parameter_value';
    end if;

    select h.* into v_doc from WZ_RCK000 h where h.RCKID0 = v_id for update;
    if not found then
        raise exception '单据[%]不存在，不能冲销！', v_id using errcode = 'no_data_found';
    end if;
    v_dh := coalesce(trim(v_doc.RCKDH0), v_id::text);
    if v_doc.ZTBZ00 not in ('2', '3') then
        raise exception '单据[%]当前状态为“%”，只有已确认或已审核的单据才能冲销！', v_dh,
            case v_doc.ZTBZ00 when '1' then '已开单' when '4' then '已作废'
                              when '5' then '已更正' else v_doc.ZTBZ00 end;
    end if;
    if P_KFBMBH <> v_doc.KFBMBH then
        raise exception '单据[%]不属于本库房，不能冲销！', v_dh;
    end if;
    if v_doc.GZKID0 is not null then
        raise exception '单据[%]是冲销单，不能再冲销！', v_dh;
    end if;
    if not p_transfer and exists (select 1 from WZ_CKRKGL g where g.CKRCID = v_id) then
        raise exception '出库单[%]已记入领用库房，不能冲销！', v_dh;
    end if;
    if not p_transfer and exists (select 1 from WZ_CKRKGL g where g.RKRCID = v_id) then
        raise exception '入库单[%]是出库单记入的库房领入，不能冲销！', v_dh;
    end if;

    -- Every item lock at once, as the postings take them, from the chosen lines read
    -- without locking; then the batches in id order.
    v_items := array(select m.WZID00 from WZ_RCKMX0 m where m.RCKMXH = any(v_lines));
    perform wz_kc_lock_items(v_doc.KFBMBH, v_items);
    perform 1 from WZ_KC0000 k
     where k.KCID00 in (select m.KCID00 from WZ_RCKMX0 m where m.RCKMXH = any(v_lines))
     order by k.KCID00
       for update;

    -- Then the chosen lines, locked, each of this document, posted, not yet reversed and
    -- of an item row locked above.
    for v_line in
        select m.RCKMXH, m.RCKID0, m.CXBZ00, m.KCID00, m.WZID00,
               concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name
          from WZ_RCKMX0 m
         where m.RCKMXH = any(v_lines)
         order by m.RCKMXH
           for update
    loop
        if v_line.RCKID0 <> v_id then
            raise exception '明细[%]不属于单据[%]，不能冲销！', v_line.RCKMXH, v_dh;
        end if;
        if v_line.CXBZ00 <> 'Z' then
            raise exception '物资【%】已经冲销，不能重复冲销！', v_line.name;
        end if;
        if v_line.KCID00 is null then
            raise exception '物资【%】没有记账，不能冲销！', v_line.name;
        end if;
        if v_line.WZID00 is not null and array_position(v_items, v_line.WZID00) is null then
            raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
        end if;
    end loop;
    if (select count(*) from WZ_RCKMX0 m where m.RCKMXH = any(v_lines)) <> cardinality(v_lines) then
        raise exception '单据[%]没有所选的明细，不能冲销！', v_dh;
    end if;

    -- The reversal document, entered until its lines have moved; numbered by the commit.
    insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                           KDRQ00, KDSJ00, RKYGBH, CGYGBH, ZTBZ00,
                           BZ0000, CXBZ00, GZKID0)
    values (nextval('SQ_WZ_RCK000_RCKID0'), v_doc.RCKLB0, v_doc.RCKLX0, v_doc.KFBMBH,
            v_doc.FHBMBH, v_doc.FHBMMC, v_doc.SHBMBH, v_doc.SHBMMC,
            to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),
            P_CZYBH0, v_doc.CGYGBH, '1',
            left('冲销' || v_dh, 30), 'F', v_id)
    returning RCKID0 into v_new;
    insert into WZ_DJHDQ0 (RCKID0, DJHLX0, CRKBZ0)
    values (v_new, SF_WZ_DJHXL0('WZ_RCK000', v_doc.KFBMBH), v_doc.RCKLB0);

    -- Stock-in lines (direction '1') move their own sign into the batch; out-documents
    -- move the opposite one.
    v_sign := case v_doc.RCKLB0 when '1' then 1 else -1 end;
    for v_line in
        select m.*
          from WZ_RCKMX0 m
         where m.RCKMXH = any(v_lines)
         order by m.RCKMXH
    loop
        v_name := concat_ws(' ', nullif(trim(v_line.WZMC00), ''), nullif(trim(v_line.GG0000), ''));
        v_qty := -coalesce(v_line.CRKSL0, 0) * v_sign;                -- what the batch gains
        v_amt := -coalesce(v_line.JZJE00, v_line.ZJE000, 0) * v_sign; -- what it moved, back
        v_moved := wz_kc_move(v_line.KCID00, v_qty, v_amt,
                              format(p_shortage, v_name));
        if v_moved is null then
            -- The batch is gone: nothing to take back; stock that comes back makes it again.
            if v_qty < 0 then
                raise exception '%', format(p_shortage, v_name)
                    using detail = format('批次[%s]已没有库存', v_line.KCID00);
            end if;
            v_moved := greatest(v_amt, 0);
            insert into WZ_KC0000 (KCID00, KCBMBH, WZDMID, WZID00, WZMC00, WZSXMC, CJID00,
                                   GJMC00, GG0000, HGH000, PH0000, YXQ000, SXRQ00, SCJ000,
                                   CGJ000, CKPFJ0, CKLSJ0, KCZSL0, ZHL000, BZKCSL, BZDJ00,
                                   XZZD01, XZZD02, XZZD03, XZZD04, KCZJE0)
            select v_line.KCID00, v_doc.KFBMBH, coalesce(v_line.WZDMID, x.WZDMID),
                   v_line.WZID00, v_line.WZMC00, v_line.WZSXMC, v_line.CJID00,
                   v_line.GJMC00, v_line.GG0000, x.HGH000, nullif(trim(v_line.PH0000), ''),
                   v_line.YXQ000, v_line.SXRQ00, v_line.SCJ000, v_line.CGJ000,
                   v_line.CKPFJ0, v_line.CKLSJ0, v_qty, coalesce(v_line.ZHL000, x.BZBHSL),
                   trim_scale(v_qty / coalesce(nullif(v_line.ZHL000, 0), nullif(x.BZBHSL, 0), 1)),
                   v_line.BZDJ00,
                   nullif(trim(v_line.XZZD01), ''), nullif(trim(v_line.XZZD02), ''),
                   nullif(trim(v_line.XZZD03), ''), nullif(trim(v_line.XZZD04), ''),
                   v_moved
              from (select 1) one
              left join WZ_WZXX00 x on x.WZID00 = v_line.WZID00
             where v_qty > 0;
        end if;

        v_bal := wz_kc_balance(v_doc.KFBMBH, v_line.WZID00);
        insert into WZ_RCKMX0 (RCKMXH, RCKID0, FPH000, FPRQ00, WZID00, WZMC00, WZSXMC, CJID00,
                               CJMC00, GJMC00, GG0000, PH0000, SCRQ00, YXQ000, SXRQ00, WZDW00,
                               CRKSL0, CGJ000, KL0000, ZJE000, CKPFJ0, WZDMID, ZBQNM0, ZBXH00,
                               PZWH00, FPDWQK, BZ0000, CKLSJ0, ZHL000, BZDJ00, BZDW00, QGKSBH,
                               XZZD01, XZZD02, XZZD03, XZZD04, MJPH00, TXM000, SCJ000, CRCJ00,
                               KCID00, CXBZ00, CXMXID, JCS000, JCJE00, JZJE00)
        values (nextval('SQ_WZ_RCKMX0_RCKMXH'), v_new, v_line.FPH000, v_line.FPRQ00,
                v_line.WZID00, v_line.WZMC00, v_line.WZSXMC, v_line.CJID00, v_line.CJMC00,
                v_line.GJMC00, v_line.GG0000, v_line.PH0000, v_line.SCRQ00, v_line.YXQ000,
                v_line.SXRQ00, v_line.WZDW00, -v_line.CRKSL0, v_line.CGJ000, v_line.KL0000,
                -v_line.ZJE000, v_line.CKPFJ0, v_line.WZDMID, v_line.ZBQNM0, v_line.ZBXH00,
                v_line.PZWH00, v_line.FPDWQK, v_line.BZ0000, v_line.CKLSJ0, v_line.ZHL000,
                v_line.BZDJ00, v_line.BZDW00, v_line.QGKSBH, v_line.XZZD01, v_line.XZZD02,
                v_line.XZZD03, v_line.XZZD04, v_line.MJPH00, v_line.TXM000, v_line.SCJ000,
                -v_line.CRCJ00, v_line.KCID00, 'F', v_line.RCKMXH, v_bal.jcs, v_bal.jcje,
                v_moved * v_sign);
        update WZ_RCKMX0 set CXBZ00 = 'F' where RCKMXH = v_line.RCKMXH;
    end loop;

    -- Confirmed and audited by the user, through the guarded status changes as every
    -- document goes; its lines have moved already.
    update WZ_RCK000
       set ZTBZ00 = '2', QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'), QRJSR0 = P_CZYBH0
     where RCKID0 = v_new;
    update WZ_RCK000
       set ZTBZ00 = '3', SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'), SHJSR0 = P_CZYBH0
     where RCKID0 = v_new;

    update WZ_RCK000 set ZTBZ00 = '5' where RCKID0 = v_id;
    P_OUT_CXDH := v_new::text;
    P_OUT_DJH := null;
end
$$;

-- ---------------------------------------------------------------------------------
-- The modification of a posted stock-in line (SP_WZ_RKDXG0), as 0203 left it, taking its
-- locks in the one order: the document, the cut-off, the item, the batch, then the line.
-- The balances it shifts are those of later posted lines only (JZJE00 set), like the
-- modification of stock-outs: a line not yet posted gets its balance when it posts, and
-- the confirmation that holds it while it waits for the item is not waited for.
create or replace function SP_WZ_RKDXG0(AD_RCKMXH bigint, AN_OLD numeric, AN_NEW numeric,
                                        AN_PRICE numeric, AN_AMOUNT numeric, AD_KCBMBH bigint)
    returns void
    language plpgsql volatile
    as $$
declare
    v_at     record;
    v_doc    record;
    v_line   record;
    v_batch  record;
    v_z      numeric;
    v_units  numeric;
    v_amount numeric;
    v_moved  numeric := 0;
    v_name   text;
begin
    -- The line's document and item row, read without locking, tell what to lock.
    select m.RCKID0, m.WZID00 into v_at from WZ_RCKMX0 m where m.RCKMXH = AD_RCKMXH;
    if not found then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    select h.RCKLB0, h.KFBMBH, coalesce(trim(h.RCKDH0), h.RCKID0::text) as RCKDH0
      into v_doc
      from WZ_RCK000 h
     where h.RCKID0 = v_at.RCKID0
       for update;
    if not found then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    if v_doc.RCKLB0 <> '1' then
        raise exception '单据[%]不是入库单，不能修改入库数量！', v_doc.RCKDH0
            using errcode = 'check_violation';
    end if;
    if AD_KCBMBH is null or AD_KCBMBH <> v_doc.KFBMBH then
        raise exception '入库单[%]不属于本库房，不能修改！', v_doc.RCKDH0
            using errcode = 'check_violation';
    end if;
    select m.* into v_line from WZ_RCKMX0 m where m.RCKMXH = AD_RCKMXH;
    v_z := coalesce(nullif(v_line.ZHL000, 0), 1);
    if not found or v_line.CRKSL0 is distinct from AN_OLD * v_z or v_line.KCID00 is null then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    v_units := v_z * (AN_NEW - AN_OLD);
    if v_units = 0 then
        return;
    end if;

    perform wz_lock_lines_for_change(AD_KCBMBH, v_at.RCKID0, array[AD_RCKMXH]);
    select m.* into v_line
      from WZ_RCKMX0 m
     where m.RCKMXH = AD_RCKMXH
       and m.RCKID0 = v_at.RCKID0
       for update;
    if not found or v_line.WZID00 is distinct from v_at.WZID00
       or coalesce(nullif(v_line.ZHL000, 0), 1) <> v_z
       or v_line.CRKSL0 is distinct from AN_OLD * v_z or v_line.KCID00 is null then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    v_name := concat_ws(' ', nullif(trim(v_line.WZMC00), ''), nullif(trim(v_line.GG0000), ''));
    v_amount := round(AN_NEW * AN_PRICE, 2) - round(AN_OLD * AN_PRICE, 2);
    select k.KCID00, k.KCZSL0, k.KCZJE0 into v_batch
      from WZ_KC0000 k where k.KCID00 = v_line.KCID00;

    if v_units > 0 then
        if found then
            update WZ_KC0000
               set KCZSL0 = KCZSL0 + v_units,
                   KCZJE0 = KCZJE0 + v_amount,
                   BZKCSL = trim_scale((KCZSL0 + v_units) / coalesce(nullif(ZHL000, 0), 1))
             where KCID00 = v_line.KCID00;
        else
            insert into WZ_KC0000 (KCID00, KCBMBH, WZDMID, WZID00, WZMC00, WZSXMC, CJID00,
                                   GJMC00, GG0000, HGH000, PH0000, YXQ000, SXRQ00, SCJ000,
                                   CGJ000, CKPFJ0, CKLSJ0, KCZSL0, ZHL000, BZKCSL, BZDJ00,
                                   XZZD01, XZZD02, XZZD03, XZZD04, KCZJE0)
            select v_line.KCID00, AD_KCBMBH, coalesce(v_line.WZDMID, x.WZDMID), v_line.WZID00,
                   v_line.WZMC00, v_line.WZSXMC, v_line.CJID00, v_line.GJMC00, v_line.GG0000,
                   x.HGH000, nullif(trim(v_line.PH0000), ''), v_line.YXQ000, v_line.SXRQ00,
                   v_line.SCJ000, v_line.CGJ000, v_line.CKPFJ0, v_line.CKLSJ0, v_units, v_z,
                   AN_NEW - AN_OLD, v_line.BZDJ00,
                   nullif(trim(v_line.XZZD01), ''), nullif(trim(v_line.XZZD02), ''),
                   nullif(trim(v_line.XZZD03), ''), nullif(trim(v_line.XZZD04), ''),
                   v_amount
              from (select 1) one
              left join WZ_WZXX00 x on x.WZID00 = v_line.WZID00;
        end if;
        v_moved := v_amount;
    else
        if not found or -v_units > v_batch.KCZSL0 then
            raise exception '数据出错,修改减少数量大于库存数.*' using errcode = 'WZ422',
                detail = format('物资【%s】批次[%s]库存%s，减少%s', v_name, v_line.KCID00,
                                coalesce(v_batch.KCZSL0, 0), -v_units);
        end if;
        if -v_units = v_batch.KCZSL0 then
            v_moved := -v_batch.KCZJE0;
            delete from WZ_KC0000 where KCID00 = v_line.KCID00;
        else
            v_moved := greatest(v_amount, -v_batch.KCZJE0);
            update WZ_KC0000
               set KCZSL0 = KCZSL0 + v_units,
                   KCZJE0 = KCZJE0 + v_moved,
                   BZKCSL = trim_scale((KCZSL0 + v_units) / coalesce(nullif(ZHL000, 0), 1))
             where KCID00 = v_line.KCID00;
        end if;
    end if;

    update WZ_RCKMX0
       set CRKSL0 = v_z * AN_NEW,
           ZJE000 = AN_AMOUNT,
           JCS000 = JCS000 + v_units,
           JCJE00 = JCJE00 + AN_PRICE * (AN_NEW - AN_OLD),
           JZJE00 = coalesce(JZJE00, 0) + v_moved
     where RCKMXH = AD_RCKMXH;

    update WZ_RCKMX0 a
       set JCS000 = JCS000 + v_units,
           JCJE00 = JCJE00 + AN_PRICE * (AN_NEW - AN_OLD)
     where a.RCKMXH > AD_RCKMXH
       and a.WZID00 = v_line.WZID00
       and a.JZJE00 is not null
       and exists (select 1 from WZ_RCK000 b where b.RCKID0 = a.RCKID0 and b.KFBMBH = AD_KCBMBH)
       and (v_units > 0
            or (wz_key(a.PH0000) = wz_key(v_line.PH0000)
                and wz_key(a.XZZD01) = wz_key(v_line.XZZD01)
                and wz_key(a.XZZD02) = wz_key(v_line.XZZD02)
                and wz_key(a.XZZD03) = wz_key(v_line.XZZD03)
                and wz_key(a.XZZD04) = wz_key(v_line.XZZD04)));
end
$$;

-- ---------------------------------------------------------------------------------
-- The modification of a posted out-line (SP_WZ_CKDXG0) as 0250 made it, taking its locks
-- in the one order: the document, the cut-off, the item, the batch, then the line (it
-- locked the line first). Later lines whose balances it shifts are posted lines, locked
-- after the item, as a reversal of them now locks them too.
create or replace function SP_WZ_CKDXG0(AD_RCKMXH bigint, AN_OLD numeric, AN_NEW numeric,
                                        AN_AMOUNT numeric, AD_KCBMBH bigint)
    returns void
    language plpgsql volatile
    as $$
declare
    v_at    record;
    v_doc   record;
    v_line  record;
    v_name  text;
    v_gain  numeric;
    v_have  numeric;
    v_moved numeric;
    v_jcs   numeric;
    v_jcje  numeric;
begin
    -- The line's document and item row, read without locking, tell what to lock.
    select m.RCKID0, m.WZID00 into v_at from WZ_RCKMX0 m where m.RCKMXH = AD_RCKMXH;
    if not found then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    select h.RCKLB0, h.RCKLX0, h.KFBMBH, h.ZTBZ00,
           coalesce(trim(h.RCKDH0), h.RCKID0::text) as RCKDH0
      into v_doc
      from WZ_RCK000 h
     where h.RCKID0 = v_at.RCKID0
       for update;
    if not found then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    if v_doc.RCKLB0 <> '2' then
        raise exception '单据[%]不是出库单，不能修改出库数量！', v_doc.RCKDH0
            using errcode = 'check_violation';
    end if;
    if AD_KCBMBH is null or AD_KCBMBH <> v_doc.KFBMBH then
        raise exception '出库单[%]不属于本库房，不能修改！', v_doc.RCKDH0
            using errcode = 'check_violation';
    end if;
    if v_doc.ZTBZ00 <> '2' then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    if v_doc.RCKLX0 in ('27', '36') then
        raise exception '出库单[%]是报损单或调拨出库单，不能在这里修改！', v_doc.RCKDH0
            using errcode = 'check_violation';
    end if;
    if exists (select 1 from WZ_CKRKGL g where g.CKRCID = v_at.RCKID0) then
        raise exception '出库单[%]已记入领用库房，不能修改数量！', v_doc.RCKDH0
            using errcode = 'check_violation';
    end if;

    -- The line as it is, checked before anything more is locked, and again once the
    -- cut-off, its item, its batch and it itself are.
    for v_pass in 1 .. 2 loop
        if v_pass = 1 then
            select m.*, x.WZDMID as X_WZDMID, x.HGH000 as X_HGH000, x.BZBHSL as X_BZBHSL
              into v_line
              from WZ_RCKMX0 m
              left join WZ_WZXX00 x on x.WZID00 = m.WZID00
             where m.RCKMXH = AD_RCKMXH
               and m.RCKID0 = v_at.RCKID0;
        else
            perform wz_lock_lines_for_change(AD_KCBMBH, v_at.RCKID0, array[AD_RCKMXH]);
            select m.*, x.WZDMID as X_WZDMID, x.HGH000 as X_HGH000, x.BZBHSL as X_BZBHSL
              into v_line
              from WZ_RCKMX0 m
              left join WZ_WZXX00 x on x.WZID00 = m.WZID00
             where m.RCKMXH = AD_RCKMXH
               and m.RCKID0 = v_at.RCKID0
               for update of m;
        end if;
        if not found or v_line.WZID00 is distinct from v_at.WZID00 then
            raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
        end if;
        v_name := concat_ws(' ', nullif(trim(v_line.WZMC00), ''), nullif(trim(v_line.GG0000), ''));
        if v_line.CXBZ00 <> 'Z' then
            raise exception '物资【%】已经冲销，不能修改！', v_name using errcode = 'check_violation';
        end if;
        if v_line.CRKSL0 is distinct from AN_OLD or v_line.KCID00 is null
           or v_line.JZJE00 is null then
            raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
        end if;
        if AN_NEW is null or AN_NEW = 'NaN' or AN_NEW in ('Infinity', '-Infinity')
           or (wz_ck_negative(v_doc.RCKLX0) and AN_NEW > 0)
           or (not wz_ck_negative(v_doc.RCKLX0) and AN_NEW < 0) then
            raise exception '修改数量无效！' using errcode = 'invalid_parameter_value';
        end if;
        v_gain := AN_OLD - AN_NEW;
        if v_gain = 0 then
            return;
        end if;
    end loop;

    select k.KCZSL0 into v_have from WZ_KC0000 k where k.KCID00 = v_line.KCID00;
    if coalesce(v_have, 0) + v_gain < 0 then
        raise exception '数据出错,修改减少数量大于库存数.*' using errcode = 'WZ422',
            detail = format('物资【%s】批次[%s]库存%s，需要%s', v_name, v_line.KCID00,
                            coalesce(v_have, 0), -v_gain);
    end if;
    if v_have is null then
        -- Emptied and deleted since: the stock comes back under the batch's old id.
        v_moved := round(coalesce(v_line.CGJ000, 0) * v_gain, 2);
        insert into WZ_KC0000 (KCID00, KCBMBH, WZDMID, WZID00, WZMC00, WZSXMC, CJID00,
                               GJMC00, GG0000, HGH000, PH0000, YXQ000, SXRQ00, SCJ000,
                               CGJ000, CKPFJ0, CKLSJ0, KCZSL0, ZHL000, BZKCSL, BZDJ00,
                               XZZD01, XZZD02, XZZD03, XZZD04, KCZJE0)
        values (v_line.KCID00, AD_KCBMBH, coalesce(v_line.WZDMID, v_line.X_WZDMID),
                v_line.WZID00, v_line.WZMC00, v_line.WZSXMC, v_line.CJID00, v_line.GJMC00,
                v_line.GG0000, v_line.X_HGH000, nullif(trim(v_line.PH0000), ''),
                v_line.YXQ000, v_line.SXRQ00, v_line.SCJ000, v_line.CGJ000,
                v_line.CKPFJ0, v_line.CKLSJ0, v_gain,
                coalesce(v_line.ZHL000, v_line.X_BZBHSL),
                trim_scale(v_gain / coalesce(nullif(v_line.ZHL000, 0),
                                             nullif(v_line.X_BZBHSL, 0), 1)),
                v_line.BZDJ00,
                nullif(trim(v_line.XZZD01), ''), nullif(trim(v_line.XZZD02), ''),
                nullif(trim(v_line.XZZD03), ''), nullif(trim(v_line.XZZD04), ''),
                v_moved);
    else
        v_moved := wz_kc_move(v_line.KCID00, v_gain, null, '数据出错,修改减少数量大于库存数.*');
    end if;

    select coalesce(sum(k.KCZSL0), 0), coalesce(sum(k.KCZJE0), 0)
      into v_jcs, v_jcje
      from WZ_KC0000 k
     where k.KCBMBH = AD_KCBMBH
       and k.WZID00 = v_line.WZID00
       and wz_key(k.PH0000) = wz_key(v_line.PH0000)
       and (not wz_ext_field_in_use(1) or wz_key(k.XZZD01) = wz_key(v_line.XZZD01))
       and (not wz_ext_field_in_use(2) or wz_key(k.XZZD02) = wz_key(v_line.XZZD02))
       and (not wz_ext_field_in_use(3) or wz_key(k.XZZD03) = wz_key(v_line.XZZD03))
       and (not wz_ext_field_in_use(4) or wz_key(k.XZZD04) = wz_key(v_line.XZZD04));

    update WZ_RCKMX0
       set CRKSL0 = AN_NEW,
           ZJE000 = coalesce(AN_AMOUNT,
                             wz_round_amount(coalesce(CKPFJ0, 0) * AN_NEW, wz_amount_decimals())),
           LSJE00 = case when CKLSJ0 is null then LSJE00
                         else wz_round_amount(CKLSJ0 * AN_NEW, wz_amount_decimals()) end,
           JCS000 = v_jcs,
           JCJE00 = v_jcje,
           JZJE00 = JZJE00 - v_moved
     where RCKMXH = AD_RCKMXH;

    update WZ_RCKMX0 a
       set JCS000 = JCS000 + v_gain,
           JCJE00 = JCJE00 + v_moved
     where a.WZID00 = v_line.WZID00
       and a.RCKMXH > AD_RCKMXH
       and a.JZJE00 is not null
       and wz_key(a.PH0000) = wz_key(v_line.PH0000)
       and wz_key(a.XZZD01) = wz_key(v_line.XZZD01)
       and wz_key(a.XZZD02) = wz_key(v_line.XZZD02)
       and wz_key(a.XZZD03) = wz_key(v_line.XZZD03)
       and wz_key(a.XZZD04) = wz_key(v_line.XZZD04)
       and exists (select 1 from WZ_RCK000 b where b.RCKID0 = a.RCKID0 and b.KFBMBH = AD_KCBMBH);
end
$$;

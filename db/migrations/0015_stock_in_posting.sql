-- Posting of confirmed stock-ins to the stock batches.
--
-- SP_WZ_RKDTJ0(AD_RCKID0, AD_RCKMXH, AD_CZY000, AD_KCBMBH, AS_FLAG00) posts the lines of
-- the stock-in AD_RCKID0 (every line when AD_RCKMXH is 0, else that one line) to
-- WZ_KC0000 of the storeroom AD_KCBMBH. The confirmation sets the header to '2' and
-- calls it in the same transaction ("select * from SP_WZ_RKDTJ0(?,?,?,?,?)"); it returns
-- the number of lines posted. Anything wrong raises an error, and the caller rolls the
-- whole confirmation back, so a document is posted completely or not at all.
--
-- Batch of a line: the storeroom, the item row WZID00, the batch number, the
-- purchase price (per measuring unit and per package) and the four free attributes.
-- Texts match empty with empty (wz_key), prices NULL with NULL. A line without such a
-- batch creates it.
--
-- Per line, in line order: the batch takes the signed quantity and amount, its package
-- quantity follows (BZKCSL = KCZSL0 / ZHL000), and the line gets its batch KCID00 and
-- the balance of its item row in the storeroom after it (JCS000 quantity,
-- JCJE00 amount, over all batches of that row).
--
-- A supplier return (negative lines) takes stock out of the batch it was bought into;
-- more than the batch holds is refused, naming the material. The check lives here and
-- not as a constraint on WZ_KC0000, because the modification, issue and loss paths
-- write the table directly under their own rules. A return that empties the batch
-- deletes the row, as every other path does with an empty batch; the line keeps its id.
--
-- Posting twice is refused: the document must be a stock-in in status '2', and a line
-- that already has its batch is never posted again (the status update guard
-- TR_WZ_RCK000_ZTBZ00 stops a second confirmation before it gets here).
--
-- Concurrency: the header and the lines are locked first; then, per item row of
-- the storeroom, a transaction-level advisory lock in key order, so that two postings of
-- the same material (which may both want to create the same batch, and whose balances
-- depend on each other) run one after the other; then the existing batches the lines go
-- to, in KCID00 order. Everything is taken in a fixed order, so two confirmations never
-- wait for each other in a circle.
create function SP_WZ_RKDTJ0(AD_RCKID0 bigint, AD_RCKMXH bigint, AD_CZY000 bigint,
                             AD_KCBMBH bigint, AS_FLAG00 text, out AN_JZHS00 integer)
    language plpgsql volatile
    as $$
declare
    v_doc     record;
    v_line    record;
    v_one     bigint := coalesce(AD_RCKMXH, 0);
    v_store   bigint;
    v_dh      text;
    v_key     integer;
    v_batch   bigint;
    v_have    numeric;
    v_qty     numeric;
    v_amt     numeric;
    v_new     numeric;
    v_jcs     numeric;
    v_jcje    numeric;
    v_name    text;
begin
    AN_JZHS00 := 0;
    if coalesce(nullif(trim(AS_FLAG00), ''), '0') <> '0' then
        raise exception '记账方式[%]无效，不能记账！', AS_FLAG00
            using errcode = 'invalid_parameter_value';
    end if;

    select h.RCKID0, h.RCKLB0, h.ZTBZ00, h.KFBMBH, trim(h.RCKDH0) as RCKDH0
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

    for v_key in
        select distinct hashtext(concat(v_store, ':', m.WZID00)) as k
          from WZ_RCKMX0 m
         where m.RCKID0 = AD_RCKID0
           and (v_one = 0 or m.RCKMXH = v_one)
         order by k
    loop
        perform pg_advisory_xact_lock(hashtext('WZ_KC0000'), v_key);
    end loop;

    perform 1
       from WZ_KC0000 k
      where k.KCBMBH = v_store
        and exists (select 1
                      from WZ_RCKMX0 m
                     where m.RCKID0 = AD_RCKID0
                       and (v_one = 0 or m.RCKMXH = v_one)
                       and m.WZID00 = k.WZID00
                       and wz_key(m.PH0000) = wz_key(k.PH0000)
                       and m.CGJ000 is not distinct from k.CGJ000
                       and m.BZDJ00 is not distinct from k.BZDJ00
                       and wz_key(m.XZZD01) = wz_key(k.XZZD01)
                       and wz_key(m.XZZD02) = wz_key(k.XZZD02)
                       and wz_key(m.XZZD03) = wz_key(k.XZZD03)
                       and wz_key(m.XZZD04) = wz_key(k.XZZD04))
      order by k.KCID00
        for update;

    for v_line in
        select m.*, x.WZDMID as X_WZDMID, x.HGH000 as X_HGH000, x.BZBHSL as X_BZBHSL
          from WZ_RCKMX0 m
          left join WZ_WZXX00 x on x.WZID00 = m.WZID00
         where m.RCKID0 = AD_RCKID0
           and (v_one = 0 or m.RCKMXH = v_one)
         order by m.RCKMXH
    loop
        v_qty := coalesce(v_line.CRKSL0, 0);
        v_amt := coalesce(v_line.ZJE000, 0);
        v_name := concat_ws(' ', nullif(trim(v_line.WZMC00), ''), nullif(trim(v_line.GG0000), ''));

        select k.KCID00, k.KCZSL0
          into v_batch, v_have
          from WZ_KC0000 k
         where k.KCBMBH = v_store
           and k.WZID00 = v_line.WZID00
           and wz_key(k.PH0000) = wz_key(v_line.PH0000)
           and k.CGJ000 is not distinct from v_line.CGJ000
           and k.BZDJ00 is not distinct from v_line.BZDJ00
           and wz_key(k.XZZD01) = wz_key(v_line.XZZD01)
           and wz_key(k.XZZD02) = wz_key(v_line.XZZD02)
           and wz_key(k.XZZD03) = wz_key(v_line.XZZD03)
           and wz_key(k.XZZD04) = wz_key(v_line.XZZD04)
         order by k.KCID00
         limit 1
           for update;

        if not found then
            if v_qty < 0 then
                raise exception '物资【%】库存不足，不能退货！', v_name
                    using detail = format('批号[%s]没有库存，退货数量%s',
                                          wz_key(v_line.PH0000), -v_qty);
            end if;
            insert into WZ_KC0000 (KCBMBH, WZDMID, WZID00, WZMC00, WZSXMC, CJID00, GJMC00,
                                   GG0000, HGH000, PH0000, YXQ000, SXRQ00, SCJ000, CGJ000,
                                   CKPFJ0, CKLSJ0, KCZSL0, ZHL000, BZKCSL, BZDJ00, XZZD01,
                                   XZZD02, XZZD03, XZZD04, KCZJE0)
            values (v_store, coalesce(v_line.WZDMID, v_line.X_WZDMID), v_line.WZID00,
                    v_line.WZMC00, v_line.WZSXMC, v_line.CJID00, v_line.GJMC00,
                    v_line.GG0000, v_line.X_HGH000, nullif(trim(v_line.PH0000), ''),
                    v_line.YXQ000, v_line.SXRQ00, v_line.SCJ000, v_line.CGJ000,
                    v_line.CKPFJ0, v_line.CKLSJ0, v_qty,
                    coalesce(v_line.ZHL000, v_line.X_BZBHSL),
                    trim_scale(v_qty / coalesce(nullif(v_line.ZHL000, 0),
                                                nullif(v_line.X_BZBHSL, 0), 1)),
                    v_line.BZDJ00,
                    nullif(trim(v_line.XZZD01), ''), nullif(trim(v_line.XZZD02), ''),
                    nullif(trim(v_line.XZZD03), ''), nullif(trim(v_line.XZZD04), ''),
                    v_amt)
            returning KCID00 into v_batch;
        else
            v_new := v_have + v_qty;
            if v_new < 0 then
                raise exception '物资【%】库存不足，不能退货！', v_name
                    using detail = format('批号[%s]库存%s，退货数量%s',
                                          wz_key(v_line.PH0000), v_have, -v_qty);
            end if;
            if v_new = 0 and v_qty < 0 then
                delete from WZ_KC0000 where KCID00 = v_batch;
            else
                update WZ_KC0000
                   set KCZSL0 = v_new,
                       KCZJE0 = KCZJE0 + v_amt,
                       BZKCSL = trim_scale(v_new / coalesce(nullif(ZHL000, 0), 1))
                 where KCID00 = v_batch;
            end if;
        end if;

        select coalesce(sum(k.KCZSL0), 0), coalesce(sum(k.KCZJE0), 0)
          into v_jcs, v_jcje
          from WZ_KC0000 k
         where k.KCBMBH = v_store
           and k.WZID00 = v_line.WZID00;

        update WZ_RCKMX0
           set KCID00 = v_batch,
               JCS000 = v_jcs,
               JCJE00 = v_jcje
         where RCKMXH = v_line.RCKMXH;
        AN_JZHS00 := AN_JZHS00 + 1;
    end loop;
end
$$;

-- Stock-out: one posting of batch movements for every kind of document, the posting
-- of out-documents when they are confirmed, and what the stock-out windows read and
-- call: the department ledger, the materials a department charges itself, the issue
-- views, the requisition re-link and the receipt of an issue by another storeroom.

-- ---------------------------------------------------------------------------------
-- Moving stock into or out of one batch.
--
-- wz_kc_move(batch, quantity, amount, refusal) locks the batch and adds the signed
-- quantity (negative: taken out). The amount is the signed amount the batch gains;
-- NULL takes it at the batch's cost (its purchase price CGJ000 times the quantity,
-- rounded to 2 decimals). Taking out never leaves a batch below zero (refused with the
-- given text, the batch and what it held in the details), and never takes more amount
-- than it holds: the last units take its whole remaining amount, and the emptied batch
-- row goes, as every path does with an empty batch. Returns the amount the batch
-- gained (what the line records in JZJE00, with the line's own sign), or NULL when the
-- batch does not exist.
--
-- Stock-in (SP_WZ_RKDTJ0) and the out-document posting (SP_WZ_CKJZ00) both move
-- existing batches only through it; returns, transfers and losses use it too.
create function wz_kc_move(p_kcid bigint, p_qty numeric, p_amt numeric, p_refusal text)
    returns numeric
    language plpgsql volatile
    as $$
declare
    v_have  numeric;
    v_worth numeric;
    v_cost  numeric;
    v_unit  numeric;
    v_new   numeric;
    v_amt   numeric;
    v_moved numeric;
begin
    select k.KCZSL0, k.KCZJE0, k.CGJ000, k.ZHL000
      into v_have, v_worth, v_cost, v_unit
      from WZ_KC0000 k
     where k.KCID00 = p_kcid
       for update;
    if not found then
        return null;
    end if;
    v_new := v_have + p_qty;
    if v_new < 0 then
        raise exception '%', p_refusal
            using detail = format('批次[%s]库存%s，需要%s', p_kcid, v_have, -p_qty);
    end if;
    v_amt := coalesce(p_amt, sign(p_qty) * round(coalesce(v_cost, 0) * abs(p_qty), 2));
    if p_qty < 0 and v_new = 0 then
        v_moved := -v_worth;
        delete from WZ_KC0000 where KCID00 = p_kcid;
        return v_moved;
    end if;
    v_moved := case when p_qty < 0 then greatest(v_amt, -v_worth) else v_amt end;
    update WZ_KC0000
       set KCZSL0 = v_new,
           KCZJE0 = KCZJE0 + v_moved,
           BZKCSL = trim_scale(v_new / coalesce(nullif(v_unit, 0), 1))
     where KCID00 = p_kcid;
    return v_moved;
end
$$;

-- The balance of an item row in a storeroom over all its batches: what a posted line
-- keeps as JCS000 (quantity) and JCJE00 (amount).
create function wz_kc_balance(p_store bigint, p_wzid bigint, out jcs numeric, out jcje numeric)
    language sql stable
    as $$
    select coalesce(sum(k.KCZSL0), 0), coalesce(sum(k.KCZJE0), 0)
      from WZ_KC0000 k
     where k.KCBMBH = p_store
       and k.WZID00 = p_wzid
    $$;

-- Postings of one storeroom and item row run one after the other (their balances
-- depend on each other, and a stock-in may create the batch another one also wants).
-- Every posting takes these locks first, in key order, then its batch rows in KCID00
-- order: two postings never wait for each other in a circle.
create function wz_kc_lock_items(p_store bigint, p_wzids bigint[])
    returns void
    language plpgsql volatile
    as $$
declare
    v_key integer;
begin
    for v_key in
        select distinct hashtext(concat(p_store, ':', w)) as k
          from unnest(p_wzids) w
         order by k
    loop
        perform pg_advisory_xact_lock(hashtext('WZ_KC0000'), v_key);
    end loop;
end
$$;

-- ---------------------------------------------------------------------------------
-- Posting of confirmed stock-ins, as before (see 0031); an existing batch now moves
-- through wz_kc_move. Messages, order of locks and results are unchanged.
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

        select k.KCID00
          into v_batch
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
         limit 1;

        v_moved := null;
        if found then
            v_moved := wz_kc_move(v_batch, v_qty, v_amt,
                                  format('物资【%s】库存不足，不能退货！', v_name));
        end if;
        if v_moved is null then
            if v_qty < 0 then
                raise exception '物资【%】库存不足，不能退货！', v_name
                    using detail = format('批号[%s]没有库存，退货数量%s',
                                          wz_key(v_line.PH0000), -v_qty);
            end if;
            v_moved := v_amt;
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
                    v_moved)
            returning KCID00 into v_batch;
        end if;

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
-- Posting of out-documents.
--
-- SP_WZ_CKJZ00(AD_RCKID0) takes the lines of a confirmed out-document (direction '2',
-- status '2') out of the batches chosen at entry (KCID00), in line order: each line
-- takes its quantity and the amount at the batch's cost (wz_kc_move), and keeps that
-- amount (JZJE00), its item row's balance after it (JCS000, JCJE00). A line stored
-- negative (a return to stock) puts its quantity back; when its batch has gone
-- meanwhile it comes back under its old id with the line's values. The line's own
-- amount ZJE000 stays at the issue price.
--
-- Refused, and the whole confirmation with it: a batch that would fall below zero
-- ("物资【名称 规格】库存不足，不能出库！"), a line without a batch, of quantity 0 or whose
-- batch belongs to another storeroom, a document without lines, and a document
-- already posted. It is run by the status trigger below on the change '1' -> '2' only;
-- the windows never call it.
create function SP_WZ_CKJZ00(AD_RCKID0 bigint, out AN_JZHS00 integer)
    language plpgsql volatile
    as $$
declare
    v_doc   record;
    v_line  record;
    v_dh    text;
    v_moved numeric;
    v_bal   record;
begin
    AN_JZHS00 := 0;
    select h.RCKID0, h.RCKLB0, h.ZTBZ00, h.KFBMBH, trim(h.RCKDH0) as RCKDH0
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
               m.CRKSL0, m.KCID00, m.JZJE00, k.KCBMBH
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
        if v_line.KCID00 is null then
            raise exception '物资【%】没有选择库存批次，不能出库！', v_line.name;
        end if;
        if v_line.KCBMBH is not null and v_line.KCBMBH <> v_doc.KFBMBH then
            raise exception '物资【%】的库存批次不属于本库房，不能出库！', v_line.name;
        end if;
    end loop;

    perform wz_kc_lock_items(v_doc.KFBMBH, array(select m.WZID00
                                                   from WZ_RCKMX0 m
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

-- The stock of an out-document moves when it becomes confirmed, on the change
-- '1' -> '2' and on no other: the special audit's release ('6' -> '1'), a void
-- ('1' -> '4') and the audit ('2' -> '3') move nothing. A posted out-document ('2',
-- '3', '5') cannot go back to a status in which its stock would count as not moved.
create function TR_WZ_RCK000_CKJZ() returns trigger
    language plpgsql
    as $$
begin
    if new.RCKLB0 <> '2' or new.ZTBZ00 = old.ZTBZ00 then
        return null;
    end if;
    if old.ZTBZ00 = '1' and new.ZTBZ00 = '2' then
        perform SP_WZ_CKJZ00(new.RCKID0);
    elsif old.ZTBZ00 in ('2', '3', '5') and new.ZTBZ00 in ('1', '4', '6') then
        raise exception '出库单[%]已经出库，不能改为状态%！', trim(old.RCKDH0), new.ZTBZ00
            using errcode = 'check_violation';
    end if;
    return null;
end
$$;

create trigger TR_WZ_RCK000_CKJZ
    after update of ZTBZ00 on WZ_RCK000
    for each row execute function TR_WZ_RCK000_CKJZ();

insert into WZ_CFQ000 (CFQMC0, BZ0000) values
    ('TR_WZ_RCK000_CKJZ', '出库单确认时减少库存');

-- What posted out-lines moved, for the ledger check (see VW_WZ_KCYD_RK in 0031): every
-- line of an out-document that reached '2' through the posting above, also once
-- audited or corrected, with the opposite sign (an issue of 5 takes 5 from its batch).
create view VW_WZ_KCYD_CK as
select m.KCID00, h.KFBMBH as KCBMBH, -m.CRKSL0 as YDSL00, -m.JZJE00 as YDJE00,
       m.RCKID0 as DJID00, m.RCKMXH as DJMXID
  from WZ_RCKMX0 m
  join WZ_RCK000 h on h.RCKID0 = m.RCKID0
 where h.RCKLB0 = '2'
   and h.ZTBZ00 in ('2', '3', '5');

-- ---------------------------------------------------------------------------------
-- Departments and their own ledger.

-- Materials a department charges to its patients itself (kept by the dictionary
-- window): their issues stay out of the department ledger.
create table WZ_KSSFWZ (
    KSBMBH  bigint  not null references BM_BMBM00 (BMBH00),
    WZID00  bigint  not null references WZ_WZXX00 (WZID00),
    primary key (KSBMBH, WZID00)
);
create index WZ_KSSFWZ_WZID00 on WZ_KSSFWZ (WZID00);

-- The department ledger (secondary storerooms in the departments): one row per line of
-- a confirmed issue, return or loan a department received. KFRCMX is the source line;
-- a line is copied once.
create sequence SQ_WZ_KSRCMX_RCKMXH;
create table WZ_KSRCMX (
    RCKMXH  bigint       primary key default nextval('SQ_WZ_KSRCMX_RCKMXH'),
    KSBMBH  bigint       not null,          -- the department
    FPH000  varchar(30),
    FPRQ00  char(8),
    WZDMID  bigint,
    WZMC00  varchar(50),
    WZSXMC  varchar(60),
    WZID00  bigint       not null,
    CJID00  bigint,
    GJMC00  varchar(30),
    GG0000  varchar(50),
    PH0000  varchar(40),
    YXQ000  numeric,
    SXRQ00  char(8),
    CRKSL0  numeric      not null,
    WZDW00  varchar(10),
    SCJ000  numeric,
    CGJ000  numeric,
    CKPFJ0  numeric,
    CKLSJ0  numeric,
    KL0000  numeric,
    CRCJ00  numeric,
    ZJE000  numeric,
    RCKLB0  char(1)      not null,          -- '1' the department receives
    KFBMBH  bigint,                         -- the storeroom
    RCKLX0  char(1),                        -- '1' issue or loan, '3' return, '4' loan back
    FHBMBH  bigint,
    FHBMMC  char(60),
    SHBMBH  bigint,
    SHBMMC  char(60),
    KFRCMX  bigint,                         -- the storeroom's line (WZ_RCKMX0.RCKMXH)
    XZZD01  varchar(50),
    XZZD02  varchar(50),
    XZZD03  varchar(50),
    XZZD04  varchar(50),
    QRRQ00  char(8),
    QRSJ00  char(8),
    QRJSR0  bigint
);
create unique index WZ_KSRCMX_KFRCMX on WZ_KSRCMX (KFRCMX);
create index WZ_KSRCMX_KSBMBH on WZ_KSRCMX (KSBMBH, WZID00);

-- ---------------------------------------------------------------------------------
-- Views of the stock-out windows.

-- Receivers of an out-document: the hospital's valid departments. BMID00 is the id a
-- document stores (SHBMBH), BMBH00 the department's code. YWCJBZ 'N' marks an internal
-- department, 'Y' an outside unit; XZBMBH the department an outside unit is kept for.
-- This database keeps no outside units, so every row is internal.
create view VW_WZ_CJBM00 as
select b.BMBH00 as BMID00, b.BH0000 as BMBH00, b.BMMC00, b.PYSM00, b.WBSM00,
       'N'::char(1) as YWCJBZ, null::bigint as XZBMBH
  from BM_BMBM00 b
 where b.FLAG00 = '1';

-- Receivers that are storerooms themselves (BMBH00 is the department id).
create view VW_WZ_CKBMBM as
select s.BMBH00, s.BMMC00, s.BH0000, s.PYSM00, s.WBSM00
  from VW_WZ_KCKS00 s;

-- Batches offered for issue: those holding stock, with the 29 values the stock-out
-- lookup takes in its order, then the package stock KCSL00 and package issue price
-- PFJBZ0, and the columns the lookup filters and searches on.
create view VW_WZ_CKKCCX as
select d.WZMC00,                                                     --  0
       k.GG0000,                                                     --  1
       x.WZXH00,                                                     --  2
       x.JLDW00,                                                     --  3
       k.CKPFJ0,                                                     --  4
       k.KCZSL0,                                                     --  5
       d.PYSM00,                                                     --  6
       d.WBSM00,                                                     --  7
       k.WZID00,                                                     --  8
       k.GJMC00,                                                     --  9
       k.PH0000,                                                     -- 10
       k.SXRQ00,                                                     -- 11
       k.CKLSJ0,                                                     -- 12
       k.CJID00,                                                     -- 13
       j.SCCJZW as CJMC00,                                           -- 14
       coalesce(nullif(trim(k.WZSXMC), ''), c.WZSXMC) as WZSXMC,     -- 15
       k.YXQ000,                                                     -- 16
       k.KCID00,                                                     -- 17
       c.WZLBMC,                                                     -- 18
       k.CGJ000,                                                     -- 19
       x.WZJCL0,                                                     -- 20
       left(nullif(concat(trim(k.GG0000), trim(x.WZXH00)), ''), 100) as GGXH00, -- 21
       coalesce(k.BZDJ00, k.CGJ000 * u.z) as CGJBZ0,                 -- 22
       u.z as BZBHSL,                                                -- 23
       x.BZDW00,                                                     -- 24
       k.XZZD01,                                                     -- 25
       k.XZZD02,                                                     -- 26
       k.XZZD03,                                                     -- 27
       k.XZZD04,                                                     -- 28
       trim_scale(k.KCZSL0 / u.z) as KCSL00,
       k.CKPFJ0 * u.z as PFJBZ0,
       k.KCBMBH,
       d.WZDMBM,
       x.WZDMID
  from WZ_KC0000 k
  join WZ_WZXX00 x on x.WZID00 = k.WZID00
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join VW_WZ_WZDMLB c on c.WZDMID = d.WZDMID
  left join BM_WZSCCJ j on j.CJID00 = k.CJID00
 cross join lateral (select coalesce(nullif(k.ZHL000, 0), nullif(x.BZBHSL, 0), 1) as z) u
 where k.KCZSL0 > 0;

-- What each recipient holds of each batch: the posted out-lines of a storeroom per
-- recipient (CGYGBH) and batch, returns ('退库' lines, stored negative) taken off, only
-- where something is left. Losses and transfers are not issues to anyone. The 31
-- values of the return lookup come first, in its order, from the latest line of the
-- batch and recipient.
create view vw_wz_ckkssl as
with issued as (
    select h.KFBMBH, h.CGYGBH, m.KCID00, sum(m.CRKSL0) as CRKSL0, max(m.RCKMXH) as last
      from WZ_RCKMX0 m
      join WZ_RCK000 h on h.RCKID0 = m.RCKID0
     where h.RCKLB0 = '2'
       and h.ZTBZ00 in ('2', '3', '5')
       and h.RCKLX0 not in ('27', '36')
       and h.CGYGBH is not null
       and m.KCID00 is not null
     group by h.KFBMBH, h.CGYGBH, m.KCID00
    having sum(m.CRKSL0) > 0
)
select d.WZDMBM as wzdmbm,                                           --  0
       m.WZMC00 as wzmc00,                                           --  1
       i.KCID00 as kcid00,                                           --  2
       c.WZLBMC as wzlbmc,                                           --  3
       m.WZSXMC as wzsxmc,                                           --  4
       m.WZID00 as wzid00,                                           --  5
       m.CJID00 as cjid00,                                           --  6
       m.CJMC00 as cjmc00,                                           --  7
       m.GG0000 as WZGG00,                                           --  8
       x.WZXH00 as wzxh00,                                           --  9
       m.WZDW00 as wzdw00,                                           -- 10
       m.YXQ000 as yxq000,                                           -- 11
       m.SXRQ00 as sxrq00,                                           -- 12
       i.CRKSL0 as crksl0,                                           -- 13
       m.CKPFJ0 as ckpfj0,                                           -- 14
       m.CGJ000 as cgj000,                                           -- 15
       m.CKLSJ0 as lsj000,                                           -- 16
       x.WZJCL0 as wzjcl0,                                           -- 17
       m.PH0000 as ph0000,                                           -- 18
       d.PYSM00 as pysm00,                                           -- 19
       d.WBSM00 as wbsm00,                                           -- 20
       i.KFBMBH as kfbmbh,                                           -- 21
       m.GJMC00 as gjmc00,                                           -- 22
       left(nullif(concat(trim(m.GG0000), trim(x.WZXH00)), ''), 100) as GGXH00, -- 23
       coalesce(m.BZDJ00, m.CGJ000 * u.z) as CGJBZ0,                 -- 24
       u.z as BZBHSL,                                                -- 25
       m.BZDW00 as BZDW00,                                           -- 26
       m.XZZD01,                                                     -- 27
       m.XZZD02,                                                     -- 28
       m.XZZD03,                                                     -- 29
       m.XZZD04,                                                     -- 30
       i.CGYGBH,
       d.WZMC00 as DMMC00
  from issued i
  join WZ_RCKMX0 m on m.RCKMXH = i.last
  join WZ_WZXX00 x on x.WZID00 = m.WZID00
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join VW_WZ_WZDMLB c on c.WZDMID = d.WZDMID
 cross join lateral (select coalesce(nullif(m.ZHL000, 0), nullif(x.BZBHSL, 0), 1) as z) u;

-- ---------------------------------------------------------------------------------
-- Requisition numbers of an out-document (KSQLDH): one number, or numbers separated
-- by commas, with or without surrounding parentheses ("12", "12,13", "(12, 13)").
-- Empty and "0" name none (an empty array); anything else is refused.
create function wz_qldh_list(p_text text) returns bigint[]
    language plpgsql immutable
    as $$
declare
    v_text text := trim(coalesce(p_text, ''));
begin
    if v_text = '' or v_text = '0' then
        return '{}';
    end if;
    if v_text ~ '^\(.*\)$' then
        v_text := trim(substr(v_text, 2, length(v_text) - 2));
    end if;
    if v_text !~ '^\s*[0-9]{1,18}\s*(,\s*[0-9]{1,18}\s*)*$' then
        raise exception '单据的请领单号[%]无效！', p_text
            using errcode = 'invalid_parameter_value';
    end if;
    return array(select trim(n)::bigint from string_to_table(v_text, ',') n);
end
$$;

-- After the lines of an out-document made from requisitions were saved again (with new
-- line ids), its requisition lines point at them once more: each requisition line, in
-- line order, takes the out-lines of its item row (and of its batch, when it asked for
-- one) that no earlier requisition line took; SFSL00 becomes their quantity and RCKMXH
-- the last of them (both empty when none is left). Nothing for a document without
-- requisitions. Runs in the caller's transaction.
create function SP_WZ_QLDXG0(as_RCKID0 bigint)
    returns void
    language plpgsql volatile
    as $$
declare
    v_numbers bigint[];
    v_taken   bigint[] := '{}';
    v_req     record;
    v_ids     bigint[];
    v_qty     numeric;
begin
    select wz_qldh_list(h.KSQLDH) into v_numbers from WZ_RCK000 h where h.RCKID0 = as_RCKID0;
    if v_numbers is null or cardinality(v_numbers) = 0 then
        return;
    end if;
    for v_req in
        select q.QLMXID, q.WZID00, q.PH0000
          from WZ_QLDMX0 q
         where q.KSQLDH = any(v_numbers)
         order by q.QLMXID
           for update
    loop
        select coalesce(array_agg(m.RCKMXH order by m.RCKMXH), '{}'), sum(m.CRKSL0)
          into v_ids, v_qty
          from WZ_RCKMX0 m
         where m.RCKID0 = as_RCKID0
           and m.WZID00 = v_req.WZID00
           and (wz_key(v_req.PH0000) = '' or wz_key(m.PH0000) = wz_key(v_req.PH0000))
           and not (m.RCKMXH = any(v_taken));
        v_taken := v_taken || v_ids;
        update WZ_QLDMX0
           set SFSL00 = v_qty,
               RCKMXH = v_ids[cardinality(v_ids)]
         where QLMXID = v_req.QLMXID;
    end loop;
end
$$;

-- ---------------------------------------------------------------------------------
-- The receipt of an issue by another storeroom.

-- Which receipt document an out-document was booked into: once, and only once.
create table WZ_CKRKGL (
    CKRCID  bigint  primary key references WZ_RCK000 (RCKID0),  -- the out-document
    RKRCID  bigint  not null unique references WZ_RCK000 (RCKID0) -- the receipt
);

-- SP_WZ_DBCKQR(P_RCKID0, P_QRR000, P_LYR000, P_KFBMBH, P_RCKLX0) with P_RCKLX0 '03':
-- a confirmed out-document of the storeroom P_KFBMBH whose receiver is a storeroom is
-- received there as a stock-in of that type ("库房领入"): a confirmed in-document of the
-- receiving storeroom, sent by the issuing one, made by P_LYR000 and confirmed by the
-- staff of login code P_QRR000, with one line per out-line (its quantity, prices and
-- batch attributes, and the amount the issue took from stock), posted by SP_WZ_RKDTJ0.
-- Runs in the caller's transaction. A refusal is reported through AS_SYSMSG (with the
-- title AS_YHMSG0), both empty on success; database errors are raised.
create function SP_WZ_DBCKQR(P_RCKID0 numeric, P_QRR000 text, P_LYR000 text,
                             P_KFBMBH numeric, P_RCKLX0 text default null,
                             out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_doc     record;
    v_dh      text;
    v_maker   bigint;
    v_user    bigint;
    v_series  text;
    v_id      bigint;
    v_perstore text;
begin
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if coalesce(trim(P_RCKLX0), '') <> '03' then
        AS_YHMSG0 := '库房领入';
        AS_SYSMSG := format('入库类型[%s]不能用于库房领入！', coalesce(P_RCKLX0, ''));
        return;
    end if;

    select h.RCKID0, h.RCKLB0, h.ZTBZ00, h.KFBMBH, h.FHBMMC, h.SHBMBH,
           trim(h.RCKDH0) as RCKDH0, b.BMMC00 as SHMC00, f.BMMC00 as FHMC00
      into v_doc
      from WZ_RCK000 h
      left join BM_BMBM00 b on b.BMBH00 = h.SHBMBH
      left join BM_BMBM00 f on f.BMBH00 = h.KFBMBH
     where h.RCKID0 = P_RCKID0
       for update of h;
    AS_YHMSG0 := '库房领入';
    if not found then
        AS_SYSMSG := format('出库单[%s]不存在！', P_RCKID0);
        return;
    end if;
    v_dh := coalesce(v_doc.RCKDH0, v_doc.RCKID0::text);
    if v_doc.RCKLB0 <> '2' or v_doc.KFBMBH <> P_KFBMBH then
        AS_SYSMSG := format('单据[%s]不是本库房的出库单！', v_dh);
        return;
    end if;
    if v_doc.ZTBZ00 not in ('2', '3') then
        AS_SYSMSG := format('出库单[%s]没有确认，不能记入领用库房！', v_dh);
        return;
    end if;
    if not exists (select 1 from BM_WZKFB0 k where k.KFBMBH = v_doc.SHBMBH)
       or v_doc.SHBMBH = v_doc.KFBMBH then
        AS_SYSMSG := format('出库单[%s]的收货方不是其他库房！', v_dh);
        return;
    end if;
    if exists (select 1 from WZ_CKRKGL g where g.CKRCID = v_doc.RCKID0) then
        AS_SYSMSG := format('出库单[%s]已经记入领用库房！', v_dh);
        return;
    end if;

    if trim(coalesce(P_LYR000, '')) ~ '^[0-9]{1,18}$' then
        v_maker := trim(P_LYR000)::bigint;
    end if;
    select y.YGBH00 into v_user
      from BM_YGBM00 y
     where upper(trim(y.XKH000)) = upper(trim(P_QRR000))
     order by y.YGBH00
     limit 1;

    select upper(trim(p.VALUE0)) into v_perstore
      from XT_XTCS00 p
     where upper(trim(p.NAME00)) = 'WZ_DJHSFACKFL'
       and trim(p.VALUE0) <> ''
       and (trim(p.SYXT00) = '999' or 'K' = any(string_to_array(replace(p.SYXT00, ' ', ''), ',')))
     order by p.CSID00
     limit 1;
    v_series := case when v_perstore = 'Y' then 'WZ_RCK000_' || v_doc.SHBMBH
                     else 'WZ_RCK000' end;

    v_id := nextval('SQ_WZ_RCK000_RCKID0');
    insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                           RCKDH0, KDRQ00, KDSJ00, RKYGBH)
    values (v_id, '1', '03', v_doc.SHBMBH, v_doc.KFBMBH,
            coalesce(nullif(trim(v_doc.FHBMMC), ''), v_doc.FHMC00),
            v_doc.SHBMBH, v_doc.SHMC00, SF_WZ_GETDJH(v_series, '1'),
            to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),
            v_maker);
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, CJMC00,
                           GJMC00, PH0000, YXQ000, SXRQ00, MJRQ00, WZDW00, BZDW00, ZHL000,
                           CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000, BZ0000,
                           XZZD01, XZZD02, XZZD03, XZZD04)
    select v_id, m.WZID00, m.WZDMID, m.WZMC00, m.WZSXMC, m.GG0000, m.CJID00, m.CJMC00,
           m.GJMC00, m.PH0000, m.YXQ000, m.SXRQ00, m.MJRQ00, m.WZDW00, m.BZDW00, m.ZHL000,
           m.CRKSL0, m.BZDJ00, m.CGJ000, m.CKPFJ0, m.CKLSJ0, 1, m.JZJE00, m.BZ0000,
           m.XZZD01, m.XZZD02, m.XZZD03, m.XZZD04
      from WZ_RCKMX0 m
     where m.RCKID0 = v_doc.RCKID0
     order by m.RCKMXH;
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = v_user,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_id;
    perform SP_WZ_RKDTJ0(v_id, 0, v_user, v_doc.SHBMBH, '0');
    insert into WZ_CKRKGL (CKRCID, RKRCID) values (v_doc.RCKID0, v_id);
end
$$;

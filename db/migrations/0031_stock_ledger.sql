-- The stock ledger: what a posting moved, recorded on the line, and the check that
-- every batch equals what its posted lines moved.
--
-- A line keeps the amount the user entered (ZJE000: prints and the finance file read
-- it). What the posting actually took into or out of the batch can differ: when a
-- return takes a batch's last units it takes the batch's whole remaining amount, so
-- that no value is left behind on an empty batch (three units bought for 1.01 and
-- returned one by one at 0.34 take 0.34, 0.34 and 0.33). That amount goes to JZJE00,
-- signed like the line's quantity and amount.
alter table WZ_RCKMX0 add column JZJE00 numeric;  -- amount the posting moved, signed
update WZ_RCKMX0 m
   set JZJE00 = m.ZJE000
  from WZ_RCK000 h
 where h.RCKID0 = m.RCKID0
   and h.RCKLB0 = '1'
   and m.KCID00 is not null;

-- NaN and the infinities are never a quantity, price or amount. abs(x) < 'Infinity'
-- is false for both infinities and for NaN (which sorts above every number).
alter table WZ_RCKMX0
    add constraint WZ_RCKMX0_FINITE check (
            abs(ZHL000) < 'Infinity' and abs(CRKSL0) < 'Infinity'
        and abs(BZDJ00) < 'Infinity' and abs(CGJ000) < 'Infinity'
        and abs(CKPFJ0) < 'Infinity' and abs(CKLSJ0) < 'Infinity'
        and abs(SCJ000) < 'Infinity' and abs(KL0000) < 'Infinity'
        and abs(ZJE000) < 'Infinity' and abs(CRCJ00) < 'Infinity'
        and abs(JCS000) < 'Infinity' and abs(JCJE00) < 'Infinity'
        and abs(JZJE00) < 'Infinity');
alter table WZ_KC0000
    add constraint WZ_KC0000_FINITE check (
            abs(SCJ000) < 'Infinity' and abs(CGJ000) < 'Infinity'
        and abs(CKPFJ0) < 'Infinity' and abs(CKLSJ0) < 'Infinity'
        and abs(KCZSL0) < 'Infinity' and abs(ZHL000) < 'Infinity'
        and abs(BZKCSL) < 'Infinity' and abs(BZDJ00) < 'Infinity'
        and abs(KCZJE0) < 'Infinity');

-- Posting of confirmed stock-ins, as before (see 0015), with these rules added:
--   - a line of quantity 0 is refused, and so is a line whose sign contradicts the
--     document's type: "退货入库" takes stock out (quantity and amount negative or
--     zero amount), every other stock-in type brings it in (positive). The rules live
--     here and not on the table: a modification sets posted lines to 0, and out-types
--     store their lines negative;
--   - quantity and amount leave a batch together: a line that takes the batch's last
--     units also takes its whole remaining amount, and no line takes more amount than
--     the batch holds; the amount moved goes to the line's JZJE00.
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
    v_key     integer;
    v_batch   bigint;
    v_have    numeric;
    v_worth   numeric;
    v_qty     numeric;
    v_amt     numeric;
    v_moved   numeric;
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

    -- Quantity and sign of every line before anything is posted, so that the first
    -- wrong line is named whatever the stock holds.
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

        select k.KCID00, k.KCZSL0, k.KCZJE0
          into v_batch, v_have, v_worth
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
        else
            v_new := v_have + v_qty;
            if v_new < 0 then
                raise exception '物资【%】库存不足，不能退货！', v_name
                    using detail = format('批号[%s]库存%s，退货数量%s',
                                          wz_key(v_line.PH0000), v_have, -v_qty);
            end if;
            if v_new = 0 then
                -- The last units take the rest of the amount with them; the empty
                -- batch goes, as every path does with an empty batch.
                v_moved := -v_worth;
                delete from WZ_KC0000 where KCID00 = v_batch;
            else
                v_moved := greatest(v_amt, -v_worth);
                update WZ_KC0000
                   set KCZSL0 = v_new,
                       KCZJE0 = KCZJE0 + v_moved,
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
               JCJE00 = v_jcje,
               JZJE00 = v_moved
         where RCKMXH = v_line.RCKMXH;
        AN_JZHS00 := AN_JZHS00 + 1;
    end loop;
end
$$;

-- Stock movements. Every kind of document that posts stock describes what its posted
-- lines moved in a view of its own named VW_WZ_KCYD_<kind>, with these columns:
--     KCID00  the batch (WZ_KC0000.KCID00) the line moved stock into or out of
--     KCBMBH  the storeroom of that batch
--     YDSL00  quantity the batch gained (negative: lost), in measuring units
--     YDJE00  amount the batch gained (negative: lost)
--     DJID00  the document, DJMXID the line
-- SF_WZ_KCYD00 gathers every such view of the schema, so a new kind of document
-- (issues, returns, transfers, reversals ...) takes part in the ledger check by
-- adding its view; no other object changes.
--
-- Stock-in lines (direction '1') count once the posting gave them their batch; they
-- move their signed quantity and the amount the posting recorded. A posting of any
-- other in-document that sets KCID00 on its lines records JZJE00 as well.
create view VW_WZ_KCYD_RK as
select m.KCID00, h.KFBMBH as KCBMBH, m.CRKSL0 as YDSL00, m.JZJE00 as YDJE00,
       m.RCKID0 as DJID00, m.RCKMXH as DJMXID
  from WZ_RCKMX0 m
  join WZ_RCK000 h on h.RCKID0 = m.RCKID0
 where h.RCKLB0 = '1'
   and m.KCID00 is not null;

create function SF_WZ_KCYD00()
    returns table (KCID00 bigint, KCBMBH bigint, YDSL00 numeric, YDJE00 numeric,
                   DJID00 bigint, DJMXID bigint, YDLY00 text)
    language plpgsql stable
    as $$
declare
    v_view record;
    v_sql  text;
begin
    for v_view in
        select n.nspname, c.relname
          from pg_class c
          join pg_namespace n on n.oid = c.relnamespace
         where c.relkind in ('v', 'm')
           and c.relname like 'vw\_wz\_kcyd\_%'
           and n.oid = (select t.relnamespace from pg_class t
                         where t.oid = 'WZ_KC0000'::regclass)
         order by c.relname
    loop
        v_sql := concat(v_sql || ' union all ',
                        format('select v.KCID00::bigint, v.KCBMBH::bigint, v.YDSL00::numeric,'
                               ' v.YDJE00::numeric, v.DJID00::bigint, v.DJMXID::bigint, %L::text'
                               ' from %I.%I v',
                               upper(v_view.relname), v_view.nspname, v_view.relname));
    end loop;
    if v_sql is not null then
        return query execute v_sql;
    end if;
end
$$;

-- The ledger check an administrator can run at any time: one row per batch that is
-- not right, none when the stock agrees with its documents.
--     select * from SF_WZ_KCHD00();          -- every storeroom
--     select * from SF_WZ_KCHD00(101);       -- one storeroom
-- A batch is right when its quantity and amount equal the sums of what the posted
-- lines that point at it moved, neither is negative, and an empty batch holds no
-- amount. A batch that is gone must have been moved back to zero in both.
create function SF_WZ_KCHD00(AD_KCBMBH bigint default null)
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
                        then '批次已不存在，明细合计不为零' end) as WTSM00
          from WZ_KC0000 k
          full join moved m on m.KCID00 = k.KCID00
    )
    select j.KCID00, j.KCBMBH, j.WZID00, j.KCZSL0, j.KCZJE0, j.YDSL00, j.YDJE00, j.WTSM00
      from joined j
     where j.WTSM00 <> ''
       and (AD_KCBMBH is null or j.KCBMBH = AD_KCBMBH)
     order by j.KCBMBH, j.KCID00
    $$;

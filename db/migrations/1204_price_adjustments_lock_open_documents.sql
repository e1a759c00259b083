-- A price adjustment and the open documents it rewrites.
--
-- When a batch's prices change, TR_WZ_KC0000_JGGX rewrites the lines of the open
-- documents that draw on it: out-documents not yet posted, requisitions still to be
-- processed, entered supplier returns. A line rewritten a second time in one transaction
-- (two adjustments of one batch confirmed in one click) has its foreign key checked
-- again: a key-share lock on its document's header, taken after the adjustment holds
-- the items and batches. A confirmation of that document holding its header and
-- waiting for the items then waited in a circle with the adjustment.
--
-- The adjustment now takes key-share locks on those headers, in id order, after its own
-- headers and before the items; a document that is being confirmed or deleted is
-- waited for before the adjustment holds anything the other needs. The set is read
-- without locking and may be a little wider than what the trigger rewrites (a header
-- locked for nothing costs a wait, never a circle).

create function wz_pctj_lock_open_documents(p_store bigint, p_ids bigint[])
    returns void
    language plpgsql volatile
    as $$
declare
    v_batches bigint[];
    v_items   bigint[];
begin
    v_batches := array(select m.KCID00 from WZ_PCTJMX m
                        where m.TJLSH0 = any(p_ids) and m.KCID00 is not null);
    v_items := array(select k.WZID00 from WZ_KC0000 k where k.KCID00 = any(v_batches));
    -- Out-documents entered or held whose lines draw on the batches, and entered supplier
    -- returns of their item rows (found by price, not by batch).
    perform 1
       from WZ_RCK000 h
      where h.KFBMBH = p_store
        and ((h.RCKLB0 = '2' and h.ZTBZ00 in ('1', '6')
              and exists (select 1 from WZ_RCKMX0 m
                           where m.RCKID0 = h.RCKID0
                             and m.KCID00 = any(v_batches)
                             and m.JZJE00 is null))
             or (h.RCKLB0 = '1' and h.ZTBZ00 = '1'
                 and exists (select 1 from WZ_RCKMX0 m
                              where m.RCKID0 = h.RCKID0
                                and m.WZID00 = any(v_items)
                                and m.KCID00 is null
                                and m.CRKSL0 < 0)))
      order by h.RCKID0
        for key share;
    -- Requisitions of the item rows addressed to the storeroom and still to be processed,
    -- or processed into an issue held for the special audit.
    perform 1
       from WZ_QLD000 q
      where q.KSQLDH in (select r.KSQLDH
                           from WZ_QLD000 r
                          where r.CKBMBH = p_store
                            and r.QLZT00 in ('0', '1', '3')
                         union
                         select r.KSQLDH
                           from WZ_RCK000 o
                           join WZ_QLD000 r on r.WZRCID = o.RCKID0
                          where o.ZTBZ00 = '6'
                            and o.KFBMBH = p_store
                            and r.CKBMBH = p_store
                            and r.QLZT00 = '2')
        and exists (select 1 from WZ_QLDMX0 l
                     where l.KSQLDH = q.KSQLDH and l.WZID00 = any(v_items))
      order by q.KSQLDH
        for key share;
end
$$;

-- The headers of all adjustments of a click, then their open documents, then the items
-- and batches.
create or replace function wz_pctj_lock(p_ids bigint[], p_store bigint)
    returns void
    language plpgsql volatile
    as $$
begin
    perform 1 from WZ_PCTJ00 h where h.TJLSH0 = any(p_ids) order by h.TJLSH0 for update;
    perform wz_pctj_lock_open_documents(p_store, p_ids);
    perform wz_kc_lock_items(p_store,
                             array(select m.WZID00 from WZ_PCTJMX m
                                    where m.TJLSH0 = any(p_ids) and m.WZID00 is not null
                                   union
                                   select k.WZID00 from WZ_PCTJMX m
                                     join WZ_KC0000 k on k.KCID00 = m.KCID00
                                    where m.TJLSH0 = any(p_ids)));
    perform 1
       from WZ_KC0000 k
      where k.KCID00 in (select m.KCID00 from WZ_PCTJMX m where m.TJLSH0 = any(p_ids))
      order by k.KCID00
        for update;
end
$$;

-- SP_WZ_PCTJQR as 1203 left it, the open documents locked before the items: a
-- confirmation called on its own (not after wz_pctj_lock) keeps the order too.
create or replace function SP_WZ_PCTJQR(P_TJLSH0 bigint, P_QRR000 bigint, P_KCBMBH bigint,
                             out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_doc   record;
    v_line  record;
    v_dh    text;
    v_old   numeric;
    v_new   numeric;
    v_moved numeric;
begin
    P_YHMSG0 := '';
    P_SYSMSG := '';
    select h.TJLSH0, h.KCBMBH, h.ZT0000, trim(h.TJDH00) as TJDH00
      into v_doc
      from WZ_PCTJ00 h
     where h.TJLSH0 = P_TJLSH0
       for update;
    if not found then
        P_YHMSG0 := format('调价单[%s]不存在，不能确认！', coalesce(P_TJLSH0::text, ''));
        P_SYSMSG := format('WZ_PCTJ00 没有 TJLSH0 = %s', coalesce(P_TJLSH0::text, 'NULL'));
        return;
    end if;
    v_dh := coalesce(nullif(v_doc.TJDH00, ''), v_doc.TJLSH0::text);
    if v_doc.ZT0000 <> '0' then
        P_YHMSG0 := format('调价单[%s]已经确认，不能重复确认！', v_dh);
        P_SYSMSG := format('调价单[%s]状态为%s', v_doc.TJLSH0, v_doc.ZT0000);
        return;
    end if;
    if P_KCBMBH is null or v_doc.KCBMBH <> P_KCBMBH then
        P_YHMSG0 := format('调价单[%s]不属于本库房，不能确认！', v_dh);
        P_SYSMSG := format('调价单库房%s，当前库房%s', v_doc.KCBMBH,
                           coalesce(P_KCBMBH::text, 'NULL'));
        return;
    end if;
    if not exists (select 1 from WZ_PCTJMX m where m.TJLSH0 = P_TJLSH0) then
        P_YHMSG0 := format('调价单[%s]没有明细，不能确认！', v_dh);
        return;
    end if;
    if P_QRR000 is null or not exists (select 1 from BM_YGBM00 y where y.YGBH00 = P_QRR000) then
        P_YHMSG0 := format('确认人[%s]不存在，不能确认调价单！', coalesce(P_QRR000::text, ''));
        P_SYSMSG := format('BM_YGBM00 没有 YGBH00 = %s', coalesce(P_QRR000::text, 'NULL'));
        return;
    end if;
    -- The new cost of every line, before anything changes: known, not negative, finite,
    -- and the batch's amount at it one the system can hold (below 10,000,000,000,000).
    -- NaN sorts above every number, so the upper bounds refuse it too.
    select concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name,
           m.KCID00, m.XBZDJ0, m.XCGJ00, k.KCZSL0
      into v_line
      from WZ_PCTJMX m
      left join WZ_KC0000 k on k.KCID00 = m.KCID00
     where m.TJLSH0 = P_TJLSH0
       and (m.XBZDJ0 is null or m.XCGJ00 is null
            or m.XBZDJ0 < 0 or m.XCGJ00 < 0
            or m.XBZDJ0 >= 1e13 or m.XCGJ00 >= 1e13
            or coalesce(k.KCZSL0, 0) * m.XCGJ00 >= 1e13)
     order by m.KCID00
     limit 1;
    if found then
        P_YHMSG0 := format('物资【%s】的采购现价无效，不能调价！', v_line.name);
        P_SYSMSG := format('批次[%s]采购现价%s，单价%s，库存%s', v_line.KCID00,
                           coalesce(v_line.XBZDJ0::text, 'NULL'),
                           coalesce(v_line.XCGJ00::text, 'NULL'),
                           coalesce(v_line.KCZSL0::text, 'NULL'));
        return;
    end if;

    -- The open documents whose lines the new prices rewrite, before the item locks.
    perform wz_pctj_lock_open_documents(v_doc.KCBMBH, array[P_TJLSH0]);
    perform wz_kc_lock_items(v_doc.KCBMBH,
                             array(select m.WZID00 from WZ_PCTJMX m
                                    where m.TJLSH0 = P_TJLSH0 and m.WZID00 is not null
                                   union
                                   select k.WZID00 from WZ_PCTJMX m
                                     join WZ_KC0000 k on k.KCID00 = m.KCID00
                                    where m.TJLSH0 = P_TJLSH0));
    perform 1
       from WZ_KC0000 k
      where k.KCID00 in (select m.KCID00 from WZ_PCTJMX m where m.TJLSH0 = P_TJLSH0)
      order by k.KCID00
        for update;

    select concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name,
           m.KCID00, k.KCBMBH
      into v_line
      from WZ_PCTJMX m
      join WZ_KC0000 k on k.KCID00 = m.KCID00
     where m.TJLSH0 = P_TJLSH0
       and k.KCBMBH <> v_doc.KCBMBH
     order by m.KCID00
     limit 1;
    if found then
        P_YHMSG0 := format('物资【%s】的库存批次不属于本库房，不能调价！', v_line.name);
        P_SYSMSG := format('批次[%s]属于库房%s', v_line.KCID00, v_line.KCBMBH);
        return;
    end if;

    for v_line in
        select m.KCID00, m.XBZDJ0, m.XCGJ00, m.XCKPFJ, m.XCKLSJ, k.KCZSL0, k.KCZJE0,
               concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name,
               (k.KCID00 is not null) as here
          from WZ_PCTJMX m
          left join WZ_KC0000 k on k.KCID00 = m.KCID00
         where m.TJLSH0 = P_TJLSH0
         order by m.KCID00
    loop
        if not v_line.here then
            update WZ_PCTJMX set QRKCSL = 0, TJJE00 = 0
             where TJLSH0 = P_TJLSH0 and KCID00 = v_line.KCID00;
            continue;
        end if;
        v_old := v_line.KCZJE0;
        v_new := round(v_line.KCZSL0 * coalesce(v_line.XCGJ00, 0), 2);
        update WZ_KC0000
           set BZDJ00 = v_line.XBZDJ0,
               CGJ000 = v_line.XCGJ00,
               CKPFJ0 = v_line.XCKPFJ,
               CKLSJ0 = v_line.XCKLSJ
         where KCID00 = v_line.KCID00;
        v_moved := wz_kc_move(v_line.KCID00, 0, v_new - v_old,
                              format('物资【%s】调价失败！', v_line.name));
        update WZ_PCTJMX set QRKCSL = v_line.KCZSL0, TJJE00 = v_moved
         where TJLSH0 = P_TJLSH0 and KCID00 = v_line.KCID00;
    end loop;

    update WZ_PCTJ00
       set ZT0000 = '1',
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'),
           QRR000 = P_QRR000
     where TJLSH0 = P_TJLSH0;
end
$$;

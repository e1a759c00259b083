-- The postings hold their document's header for a change that keeps its key.
--
-- SP_WZ_CKJZ00 (the posting of a confirmed out-document, called by the status trigger
-- after the confirmation's update of the header) and the two kinds of SP_WZ_DBCKQR
-- locked the header FOR UPDATE: a lock that also shuts out the key-share lock with
-- which PostgreSQL checks the foreign key of a line rewritten in the transaction that
-- rewrote it before. A price adjustment rewriting an open line of the document for the
-- second time (TR_WZ_KC0000_JGGX) then waited for the header while holding the items
-- the posting waited for. They change the header's status and dates, never its key:
-- FOR NO KEY UPDATE, the lock the confirmation's own update of the header already
-- holds, keeps every other writer of the header out and lets the key check through.
-- The bodies are otherwise those of 1200 (SP_WZ_CKJZ00) and 1203 (the other two).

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
       for no key update;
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

create or replace function wz_transfer_confirm(P_RCKID0 numeric, P_QRR000 text, P_LYR000 text,
                                    P_KFBMBH numeric, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_doc     record;
    v_line    record;
    v_dh      text;
    v_maker   bigint;
    v_user    bigint;
    v_id      bigint;
    v_mxh     bigint;
begin
    AS_YHMSG0 := '调拨确认';
    AS_SYSMSG := null;
    if P_KFBMBH is null then
        AS_SYSMSG := '没有指定调出库房，不能确认调拨单！';
        return;
    end if;

    select h.RCKID0, h.RCKLB0, h.RCKLX0, h.ZTBZ00, h.KFBMBH, h.FHBMMC, h.SHBMBH,
           trim(h.RCKDH0) as RCKDH0, b.BMMC00 as SHMC00, f.BMMC00 as FHMC00
      into v_doc
      from WZ_RCK000 h
      left join BM_BMBM00 b on b.BMBH00 = h.SHBMBH
      left join BM_BMBM00 f on f.BMBH00 = h.KFBMBH
     where h.RCKID0 = P_RCKID0
       for no key update of h;
    if not found then
        AS_SYSMSG := format('调拨单[%s]不存在！', P_RCKID0);
        return;
    end if;
    v_dh := coalesce(v_doc.RCKDH0, v_doc.RCKID0::text);
    if v_doc.RCKLB0 <> '2' or v_doc.RCKLX0 <> '36' then
        AS_SYSMSG := format('单据[%s]不是调拨单，不能调拨确认！', v_dh);
        return;
    end if;
    if v_doc.KFBMBH <> P_KFBMBH then
        AS_SYSMSG := format('调拨单[%s]不是本库房的调拨单！', v_dh);
        return;
    end if;
    if v_doc.ZTBZ00 <> '1' then
        AS_SYSMSG := format('调拨单[%s]当前状态为“%s”，只有已开单的调拨单才能确认！', v_dh,
                            case v_doc.ZTBZ00 when '2' then '已确认' when '3' then '已审核'
                                              when '4' then '已作废' when '5' then '已更正'
                                              else v_doc.ZTBZ00 end);
        return;
    end if;
    if v_doc.SHBMBH is null or v_doc.SHBMBH = v_doc.KFBMBH
       or not exists (select 1 from BM_WZKFB0 k where k.KFBMBH = v_doc.SHBMBH) then
        AS_SYSMSG := format('调拨单[%s]的调入部门不是其他库房，不能调拨！', v_dh);
        return;
    end if;
    if not exists (select 1 from WZ_RCKMX0 m where m.RCKID0 = v_doc.RCKID0) then
        AS_SYSMSG := format('调拨单[%s]没有明细，不能确认！', v_dh);
        return;
    end if;

    select y.YGBH00 into v_user
      from BM_YGBM00 y
     where upper(trim(y.XKH000)) = upper(trim(P_QRR000))
     order by y.YGBH00
     limit 1;
    if v_user is null then
        AS_SYSMSG := format('确认人[%s]不存在，不能确认调拨单！', coalesce(trim(P_QRR000), ''));
        return;
    end if;
    if trim(coalesce(P_LYR000, '')) ~ '^[0-9]{1,18}$' then
        v_maker := trim(P_LYR000)::bigint;
    end if;

    perform wz_kc_lock_items_of(array[v_doc.KFBMBH, v_doc.SHBMBH],
                                array(select m.WZID00 from WZ_RCKMX0 m
                                       where m.RCKID0 = v_doc.RCKID0));

    -- The transfer-out: its status trigger posts the lines (SP_WZ_CKJZ00).
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = v_user,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_doc.RCKID0;

    -- The transfer-in, numbered by the commit in the receiver's series.
    v_id := nextval('SQ_WZ_RCK000_RCKID0');
    insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                           KDRQ00, KDSJ00, RKYGBH)
    values (v_id, '1', '35', v_doc.SHBMBH, v_doc.KFBMBH,
            coalesce(nullif(trim(v_doc.FHBMMC), ''), v_doc.FHMC00),
            v_doc.SHBMBH, v_doc.SHMC00,
            to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),
            v_maker);
    insert into WZ_DJHDQ0 (RCKID0, DJHLX0, CRKBZ0)
    values (v_id, SF_WZ_DJHXL0('WZ_RCK000', v_doc.SHBMBH), '1');
    for v_line in
        select m.* from WZ_RCKMX0 m where m.RCKID0 = v_doc.RCKID0 order by m.RCKMXH
    loop
        v_mxh := nextval('SQ_WZ_RCKMX0_RCKMXH');
        insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00,
                               CJMC00, GJMC00, PH0000, YXQ000, SXRQ00, MJRQ00, WZDW00, BZDW00,
                               ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000,
                               BZ0000, XZZD01, XZZD02, XZZD03, XZZD04)
        values (v_mxh, v_id, v_line.WZID00, v_line.WZDMID, v_line.WZMC00, v_line.WZSXMC,
                v_line.GG0000, v_line.CJID00, v_line.CJMC00, v_line.GJMC00, v_line.PH0000,
                v_line.YXQ000, v_line.SXRQ00, v_line.MJRQ00, v_line.WZDW00, v_line.BZDW00,
                v_line.ZHL000, v_line.CRKSL0, v_line.BZDJ00, v_line.CGJ000, v_line.CKPFJ0,
                v_line.CKLSJ0, 1, v_line.JZJE00, v_line.BZ0000, v_line.XZZD01,
                v_line.XZZD02, v_line.XZZD03, v_line.XZZD04);
        insert into WZ_CKRKMXGL (CKMXID, RKMXID) values (v_line.RCKMXH, v_mxh);
    end loop;
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = v_user,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_id;
    perform SP_WZ_RKDTJ0(v_id, 0, v_user, v_doc.SHBMBH, '0');
    insert into WZ_CKRKGL (CKRCID, RKRCID) values (v_doc.RCKID0, v_id);
end
$$;

create or replace function wz_ck_receive_issue(P_RCKID0 numeric, P_QRR000 text, P_LYR000 text,
                                        P_KFBMBH numeric, P_RCKLX0 text default null,
                                        out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_doc     record;
    v_dh      text;
    v_maker   bigint;
    v_user    bigint;
    v_id      bigint;
begin
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if coalesce(trim(P_RCKLX0), '') <> '03' then
        AS_YHMSG0 := '库房领入';
        AS_SYSMSG := format('入库类型[%s]不能用于库房领入！', coalesce(P_RCKLX0, ''));
        return;
    end if;
    AS_YHMSG0 := '库房领入';
    if P_KFBMBH is null then
        AS_SYSMSG := '没有指定出库库房，不能记入领用库房！';
        return;
    end if;

    select h.RCKID0, h.RCKLB0, h.ZTBZ00, h.KFBMBH, h.FHBMMC, h.SHBMBH,
           trim(h.RCKDH0) as RCKDH0, b.BMMC00 as SHMC00, f.BMMC00 as FHMC00
      into v_doc
      from WZ_RCK000 h
      left join BM_BMBM00 b on b.BMBH00 = h.SHBMBH
      left join BM_BMBM00 f on f.BMBH00 = h.KFBMBH
     where h.RCKID0 = P_RCKID0
       for no key update of h;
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

    select y.YGBH00 into v_user
      from BM_YGBM00 y
     where upper(trim(y.XKH000)) = upper(trim(P_QRR000))
     order by y.YGBH00
     limit 1;
    if v_user is null then
        AS_SYSMSG := format('确认人[%s]不存在，不能记入领用库房！', coalesce(trim(P_QRR000), ''));
        return;
    end if;
    if trim(coalesce(P_LYR000, '')) ~ '^[0-9]{1,18}$' then
        v_maker := trim(P_LYR000)::bigint;
    end if;

    perform wz_kc_lock_items_of(array[v_doc.KFBMBH, v_doc.SHBMBH],
                                array(select m.WZID00 from WZ_RCKMX0 m
                                       where m.RCKID0 = v_doc.RCKID0));

    v_id := nextval('SQ_WZ_RCK000_RCKID0');
    insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                           KDRQ00, KDSJ00, RKYGBH)
    values (v_id, '1', '03', v_doc.SHBMBH, v_doc.KFBMBH,
            coalesce(nullif(trim(v_doc.FHBMMC), ''), v_doc.FHMC00),
            v_doc.SHBMBH, v_doc.SHMC00,
            to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),
            v_maker);
    insert into WZ_DJHDQ0 (RCKID0, DJHLX0, CRKBZ0)
    values (v_id, SF_WZ_DJHXL0('WZ_RCK000', v_doc.SHBMBH), '1');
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

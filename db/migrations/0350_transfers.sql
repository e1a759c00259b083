-- Transfers between storerooms ('36' out of the sending storeroom, '35' into the
-- receiving one): the receivers, the confirmation that makes the transfer-in, and the
-- correction that takes back both sides together.

-- Receivers of a transfer: the storerooms. A transfer-in is a stock-in of the receiver,
-- so only a storeroom can take one. BMID00 is the department id a document stores
-- (SHBMBH), BMBH00 the department's code, as in VW_WZ_CJBM00.
create view vw_wz_DBBM00 as
select b.BMBH00 as BMID00, b.BH0000 as BMBH00, b.BMMC00, b.PYSM00, b.WBSM00
  from BM_BMBM00 b
 where b.FLAG00 = '1'
   and exists (select 1 from BM_WZKFB0 k where k.KFBMBH = b.BMBH00);

-- Which transfer-in line each transfer-out line became: a correction of chosen out-lines
-- takes back exactly their in-lines.
create table WZ_CKRKMXGL (
    CKMXID  bigint  primary key references WZ_RCKMX0 (RCKMXH),   -- the out-line
    RKMXID  bigint  not null unique references WZ_RCKMX0 (RCKMXH) -- the in-line
);

-- ---------------------------------------------------------------------------------
-- The reversal of chosen lines, shared by SP_WZ_WZCWGZ and the transfer correction.
-- As SP_WZ_WZCWGZ was (0202), with two switches: p_transfer lets the two sides of a
-- transfer through (the transfer correction takes back both together, so neither side
-- is left counted twice or lost), and p_shortage is the refusal ('%s' the material)
-- when a batch no longer holds what is taken back.
create function wz_reverse_document_lines(P_BCXDH0 text, PS_WZCXPC text, P_SFCP numeric,
                                          P_CZYBH0 numeric, P_KFBMBH bigint,
                                          p_transfer boolean, p_shortage text,
                                          out P_OUT_CXDH text, out P_OUT_DJH text)
    language plpgsql volatile
    as $$
declare
    v_id      bigint;
    v_lines   bigint[];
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

    -- The chosen lines, locked, each of this document, posted and not yet reversed.
    for v_line in
        select m.RCKMXH, m.RCKID0, m.CXBZ00, m.KCID00,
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
    end loop;
    if (select count(*) from WZ_RCKMX0 m where m.RCKMXH = any(v_lines)) <> cardinality(v_lines) then
        raise exception '单据[%]没有所选的明细，不能冲销！', v_dh;
    end if;

    -- Every item lock at once, as the postings take them; then the batches in id order.
    perform wz_kc_lock_items(v_doc.KFBMBH,
                             array(select m.WZID00 from WZ_RCKMX0 m where m.RCKMXH = any(v_lines)));
    perform 1 from WZ_KC0000 k
     where k.KCID00 in (select m.KCID00 from WZ_RCKMX0 m where m.RCKMXH = any(v_lines))
     order by k.KCID00
       for update;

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

create or replace function SP_WZ_WZCWGZ(P_BCXDH0 text, PS_WZCXPC text, P_SFCP numeric,
                                        P_CZYBH0 numeric, P_KFBMBH bigint default null,
                                        out P_OUT_CXDH text, out P_OUT_DJH text)
    language sql volatile
    as $$
    select r.P_OUT_CXDH, r.P_OUT_DJH
      from wz_reverse_document_lines(P_BCXDH0, PS_WZCXPC, P_SFCP, P_CZYBH0, P_KFBMBH, false,
                                     '物资【%s】库存不足，不能冲销！') r
    $$;

-- ---------------------------------------------------------------------------------
-- SP_WZ_DBCKQR: the receipt of an issue by another storeroom ('03', as 0201 made it)
-- keeps its own routine; without a movement type the call confirms a transfer.
alter function SP_WZ_DBCKQR(numeric, text, text, numeric, text)
    rename to wz_ck_receive_issue;

-- The confirmation of a transfer-out ('36', entered, of the storeroom P_KFBMBH), in the
-- caller's transaction: the document becomes confirmed by the staff of login code
-- P_QRR000 (its status trigger takes the lines out of their batches), and the receiver's
-- transfer-in is made: direction '1', type '35', owned by the receiver, sent by the
-- sending storeroom, made by P_LYR000, confirmed, one line per out-line with its
-- quantity, prices, batch attributes and the amount the issue took, posted by
-- SP_WZ_RKDTJ0. The link is kept per document (WZ_CKRKGL) and per line (WZ_CKRKMXGL).
-- Every item lock of both storerooms is taken in one pass before anything moves, so
-- transfers in opposite directions never wait for each other in a circle. A refusal
-- comes back in AS_SYSMSG (titled by AS_YHMSG0) with nothing changed; database errors
-- (a batch short of stock) are raised.
create function wz_transfer_confirm(P_RCKID0 numeric, P_QRR000 text, P_LYR000 text,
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
       for update of h;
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

    perform wz_kc_lock_items_of(array[v_doc.KFBMBH, v_doc.SHBMBH],
                                array(select m.WZID00 from WZ_RCKMX0 m
                                       where m.RCKID0 = v_doc.RCKID0));

    if trim(coalesce(P_LYR000, '')) ~ '^[0-9]{1,18}$' then
        v_maker := trim(P_LYR000)::bigint;
    end if;
    select y.YGBH00 into v_user
      from BM_YGBM00 y
     where upper(trim(y.XKH000)) = upper(trim(P_QRR000))
     order by y.YGBH00
     limit 1;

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

-- With P_RCKLX0 '03' the receipt of an issue, without a movement type the confirmation
-- of a transfer.
create function SP_WZ_DBCKQR(P_RCKID0 numeric, P_QRR000 text, P_LYR000 text,
                             P_KFBMBH numeric, P_RCKLX0 text default null,
                             out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
begin
    if P_RCKLX0 is null then
        select r.AS_YHMSG0, r.AS_SYSMSG into AS_YHMSG0, AS_SYSMSG
          from wz_transfer_confirm(P_RCKID0, P_QRR000, P_LYR000, P_KFBMBH) r;
    else
        select r.AS_YHMSG0, r.AS_SYSMSG into AS_YHMSG0, AS_SYSMSG
          from wz_ck_receive_issue(P_RCKID0, P_QRR000, P_LYR000, P_KFBMBH, P_RCKLX0) r;
    end if;
end
$$;

-- ---------------------------------------------------------------------------------
-- SP_WZ_WZDBDCKGZ: the correction of chosen lines of a confirmed transfer-out of the
-- storeroom P_KFBMBH, in the caller's transaction. The lines' transfer-in lines are
-- taken back out of the receiver first, then the out-lines go back into the sender's
-- batches, both through the shared reversal; both documents become '5'. Both
-- storerooms' item locks are taken in one pass before anything moves. A receiver that
-- no longer holds the goods refuses the whole correction, naming the material.
-- P_OUT_CXDH is the reversal of the transfer-out.
create function SP_WZ_WZDBDCKGZ(P_BCXDH0 text, PS_WZCXPC text, P_SFCP numeric,
                                P_CZYBH0 numeric, P_KFBMBH bigint default null,
                                out P_OUT_CXDH text, out P_OUT_DJH text)
    language plpgsql volatile
    as $$
declare
    v_id      bigint;
    v_lines   bigint[];
    v_in      bigint[];
    v_doc     record;
    v_dh      text;
    v_rkid    bigint;
    v_rev     record;
begin
    if trim(coalesce(P_BCXDH0, '')) !~ '^[0-9]{1,18}$' then
        raise exception '冲销单据[%]无效！', coalesce(P_BCXDH0, '')
            using errcode = 'invalid_parameter_value';
    end if;
    v_id := trim(P_BCXDH0)::bigint;
    v_lines := wz_id_list(PS_WZCXPC, '*', '冲销明细[%s]无效！');
    if cardinality(v_lines) = 0 then
        raise exception '请先选择需要冲销的调拨批次,再做冲销操作.'
            using errcode = 'invalid_parameter_value';
    end if;
    if P_KFBMBH is null then
        raise exception '没有指定库房，不能冲销！' using errcode = 'invalid_parameter_value';
    end if;

    select h.* into v_doc from WZ_RCK000 h where h.RCKID0 = v_id for update;
    if not found then
        raise exception '单据[%]不存在，不能冲销！', v_id using errcode = 'no_data_found';
    end if;
    v_dh := coalesce(trim(v_doc.RCKDH0), v_id::text);
    if v_doc.RCKLB0 <> '2' or v_doc.RCKLX0 <> '36' or v_doc.GZKID0 is not null then
        raise exception '单据[%]不是调拨单，不能调拨冲销！', v_dh;
    end if;
    if P_KFBMBH <> v_doc.KFBMBH then
        raise exception '单据[%]不属于本库房，不能冲销！', v_dh;
    end if;
    select g.RKRCID into v_rkid from WZ_CKRKGL g where g.CKRCID = v_id;
    if v_rkid is null then
        raise exception '调拨单[%]没有调入记录，不能冲销！', v_dh;
    end if;
    perform 1 from WZ_RCK000 h where h.RCKID0 = v_rkid for update;

    -- The in-line of every chosen out-line (lines of another document have none here).
    v_in := array(select l.RKMXID
                    from WZ_CKRKMXGL l
                    join WZ_RCKMX0 m on m.RCKMXH = l.CKMXID
                   where l.CKMXID = any(v_lines) and m.RCKID0 = v_id
                   order by l.RKMXID);
    if cardinality(v_in) <> cardinality(v_lines) then
        raise exception '调拨单[%]没有所选的明细或明细没有调入记录，不能冲销！', v_dh;
    end if;

    perform wz_kc_lock_items_of(array[v_doc.KFBMBH, v_doc.SHBMBH],
                                array(select m.WZID00 from WZ_RCKMX0 m
                                       where m.RCKMXH = any(v_lines)));

    perform wz_reverse_document_lines(v_rkid::text, array_to_string(v_in, '*') || '*',
                                      P_SFCP, P_CZYBH0, v_doc.SHBMBH, true,
                                      '调入库房的物资【%s】库存不足，不能冲销！');
    select r.P_OUT_CXDH, r.P_OUT_DJH into v_rev
      from wz_reverse_document_lines(P_BCXDH0, PS_WZCXPC, P_SFCP, P_CZYBH0, P_KFBMBH, true,
                                     '物资【%s】库存不足，不能冲销！') r;
    P_OUT_CXDH := v_rev.P_OUT_CXDH;
    P_OUT_DJH := v_rev.P_OUT_DJH;
end
$$;

-- The hospital at which Enter in the transfer input's receiver moves on to the
-- applicant; none unless a site sets it.
insert into XT_XTCS00 (NAME00, VALUE0, BZ0000)
    values ('ApplicantFocusHospitalId', null, '调拨单输入：调入部门回车后转到调拨申请人的医院编号');

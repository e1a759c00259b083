-- Reversal (SP_WZ_WZCWGZ), mended:
--   - the line ids are read in one pass (string_to_table, one grouping): appending each
--     id to an array after searching it took time growing with the square of the list;
--   - the storeroom is required: without it the document was not checked against the
--     user's storeroom at all;
--   - out-documents can be reversed: the reversal document gets its lines, moved
--     through wz_kc_move, before it becomes confirmed, and the status trigger leaves it
--     to this routine (0201). It used to be confirmed before it had lines, and the
--     out-document posting refused it as empty;
--   - an issue that another storeroom received (WZ_CKRKGL) is refused, and so is the
--     receipt: giving the stock back to the issuing storeroom while the receiving one
--     keeps it would count it twice, taking it out of the receiving one while the issue
--     stands would lose it;
--   - the reversal is numbered by the commit (WZ_DJHDQ0) in the series SF_WZ_DJHXL0
--     gives the storeroom, so the series is not held while the reversal waits for an
--     item or batch. P_OUT_DJH is therefore empty: the number is the header's once the
--     caller committed.

-- The ids of a list such as '101*102*' (each id followed by the separator): entries
-- that are empty or blank are skipped, every other entry must be a whole number of up
-- to 18 digits (refused with p_refusal, '%s' standing for the first entry that is
-- not); an id given twice counts once; the ids in ascending order. Two passes over the
-- entries and one sort, however long the list.
create function wz_id_list(p_text text, p_separator text, p_refusal text) returns bigint[]
    language plpgsql immutable
    as $$
declare
    v_bad text;
begin
    select t.entry into v_bad
      from string_to_table(coalesce(p_text, ''), p_separator) with ordinality t(entry, n)
     where trim(t.entry) <> '' and trim(t.entry) !~ '^[0-9]{1,18}$'
     order by t.n
     limit 1;
    if found then
        raise exception '%', format(p_refusal, v_bad) using errcode = 'invalid_parameter_value';
    end if;
    return array(select distinct trim(t.entry)::bigint
                   from string_to_table(coalesce(p_text, ''), p_separator) t(entry)
                  where trim(t.entry) <> ''
                  order by 1);
end
$$;

create or replace function SP_WZ_WZCWGZ(P_BCXDH0 text, PS_WZCXPC text, P_SFCP numeric,
                                        P_CZYBH0 numeric, P_KFBMBH bigint default null,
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
    if exists (select 1 from WZ_CKRKGL g where g.CKRCID = v_id) then
        raise exception '出库单[%]已记入领用库房，不能冲销！', v_dh;
    end if;
    if exists (select 1 from WZ_CKRKGL g where g.RKRCID = v_id) then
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
                              format('物资【%s】库存不足，不能冲销！', v_name));
        if v_moved is null then
            -- The batch is gone: nothing to take back; stock that comes back makes it again.
            if v_qty < 0 then
                raise exception '物资【%】库存不足，不能冲销！', v_name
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

-- The last guards at the SQL boundary: what a second program or a call written by hand
-- is refused, with a message and nothing changed, whatever the windows check before.

-- ---------------------------------------------------------------------------------
-- SP_WZ_PCTJQR as 0370 made it, refusing a confirmer who is no staff member and a new
-- cost that is missing, negative or not finite, or that would make a batch worth more
-- than an amount can be (a cost of -1 made the batch worth -6.00, NULL left its cost
-- empty and its amount 0.00). A new cost of 0 stays allowed: a batch picked at a
-- package price of 0 keeps it while only its retail price is adjusted.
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

-- ---------------------------------------------------------------------------------
-- SP_WZ_CKDXG0 as 1200 left it, the line's amount worked out here from the new quantity
-- and the line's issue price with the amount rounding; an amount passed that is another
-- is refused (it was written as given: -100 for a line of 3 at 2.00).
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
    v_amount numeric;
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
        -- The amount is the new quantity at the issue price, as the window works it out.
        v_amount := wz_round_amount(coalesce(v_line.CKPFJ0, 0) * AN_NEW, wz_amount_decimals());
        if AN_AMOUNT is not null and AN_AMOUNT is distinct from v_amount then
            raise exception '出库金额与修改数量、单价不符，不能修改！'
                using errcode = 'invalid_parameter_value',
                      detail = format('数量%s×单价%s=%s，传入金额%s', AN_NEW, v_line.CKPFJ0,
                                      v_amount, AN_AMOUNT);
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
           ZJE000 = v_amount,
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

-- ---------------------------------------------------------------------------------
-- SP_WZ_ZLPDSH as 0900 made it, refusing an auditor who is no staff member (user 'abc'
-- audited as nobody) and a counted quantity no other quantity may be (1e30 packages
-- became a gain of about 1e30 units).
create or replace function SP_WZ_ZLPDSH(ad_PDID00 text, ad_QRRBH0 text)
    returns void
    language plpgsql volatile
    as $$
declare
    v_stale   constant text := '单据已被其他用户修改，请刷新后重试！';
    v_id      bigint;
    v_user    bigint;
    v_sheet   record;
    v_state   text;
    v_store   text;
    v_dec     integer := wz_amount_decimals();
    v_today   text := to_char(clock_timestamp(), 'YYYYMMDD');
    v_now     text := to_char(clock_timestamp(), 'HH24:MI:SS');
    v_short   record;
    v_in      bigint;
    v_out     bigint;
    v_remark  text;
begin
    if trim(coalesce(ad_PDID00, '')) !~ '^[0-9]{1,18}$' then
        raise exception '%', v_stale using errcode = 'check_violation';
    end if;
    v_id := trim(ad_PDID00)::bigint;
    if trim(coalesce(ad_QRRBH0, '')) ~ '^[0-9]{1,18}$' then
        select y.YGBH00 into v_user from BM_YGBM00 y where y.YGBH00 = trim(ad_QRRBH0)::bigint;
    end if;
    if v_user is null then
        raise exception '审核人[%]不存在，不能审核盘点单！', coalesce(ad_QRRBH0, '')
            using errcode = 'invalid_parameter_value';
    end if;

    select h.PDID00, h.PDBMBH, h.PDBZ00, h.PDLX00, h.PDRQ00
      into v_sheet
      from WZ_PD0000 h
     where h.PDID00 = v_id
       for update;
    if not found or v_sheet.PDBZ00 <> '0' or coalesce(v_sheet.PDLX00, '0') <> '1' then
        raise exception '%', v_stale using errcode = 'check_violation';
    end if;
    select coalesce(b.FYBZ00, '0'), trim(b.BMMC00) into v_state, v_store
      from BM_BMBM00 b
     where b.BMBH00 = v_sheet.PDBMBH
       for update;
    if not found or v_state <> '3' then
        raise exception '%', v_stale using errcode = 'check_violation';
    end if;
    v_remark := left('总量盘点' || coalesce(v_sheet.PDRQ00, '')
                     || case when v_id < 1000000 then lpad(v_id::text, 6, '0') else v_id::text end, 30);

    -- A counted quantity is a quantity like any other: not negative, and at most
    -- 999,999,999 measuring units.
    select concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.WZGG00), '')) as name,
           m.SWS000, m.ZHL000
      into v_short
      from WZ_PDMX00 m
     where m.PDID00 = v_id
       and coalesce(m.YKS000, 0) <> 0
       and (coalesce(m.SWS000, 0) < 0
            or coalesce(m.SWS000, 0) * coalesce(nullif(m.ZHL000, 0), 1) > 999999999)
     order by m.PDMXID
     limit 1;
    if found then
        raise exception '物资【%】的实物数量超过有效范围！', v_short.name
            using errcode = 'check_violation',
                  detail = format('实物数量%s，包装转化率%s', v_short.SWS000, v_short.ZHL000);
    end if;

    perform wz_kc_lock_items(v_sheet.PDBMBH, array(select d.WZID00 from wz_zlpd_diff(v_id) d));

    -- Losses first checked against what the item rows hold now, all lines at once.
    select f.name, f.need, f.have into v_short
      from (select d.name, sum(-d.qty) as need,
                   (select coalesce(sum(k.KCZSL0), 0) from WZ_KC0000 k
                     where k.KCBMBH = v_sheet.PDBMBH and k.WZID00 = d.WZID00) as have
              from wz_zlpd_diff(v_id) d
             where d.qty < 0
             group by d.WZID00, d.name) f
     where f.need > f.have
     limit 1;
    if found then
        raise exception '物资【%】库存不足，不能出库！', v_short.name
            using errcode = 'check_violation',
                  detail = format('库存%s，盘亏%s', v_short.have, v_short.need);
    end if;

    if exists (select 1 from wz_zlpd_diff(v_id) where qty > 0) then
        v_in := nextval('SQ_WZ_RCK000_RCKID0');
        insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                               KDRQ00, KDSJ00, RKYGBH, BZ0000)
        values (v_in, '1', '04', v_sheet.PDBMBH, v_sheet.PDBMBH, v_store, v_sheet.PDBMBH,
                v_store, v_today, v_now, v_user, v_remark);
        insert into WZ_DJHDQ0 (RCKID0, DJHLX0, CRKBZ0)
        values (v_in, SF_WZ_DJHXL0('WZ_RCK000', v_sheet.PDBMBH), '1');
        insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, GJMC00,
                               PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                               CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000, BZ0000,
                               XZZD01, XZZD02, XZZD03, XZZD04)
        select v_in, d.WZID00, x.WZDMID, dm.WZMC00, coalesce(b.WZSXMC, m.WZSXMC),
               coalesce(b.GG0000, m.WZGG00), coalesce(b.CJID00, x.CJID00), b.GJMC00,
               b.PH0000, b.YXQ000, b.SXRQ00, x.JLDW00, x.BZDW00, d.ZHL000, d.qty,
               coalesce(b.BZDJ00, d.DJ0000), p.unit,
               coalesce(b.CKPFJ0, x.CKDJ00, p.unit), coalesce(b.CKLSJ0, d.DJ0001 / d.ZHL000),
               1, wz_round_amount(d.qty * p.unit, v_dec), '盘盈',
               b.XZZD01, b.XZZD02, b.XZZD03, b.XZZD04
          from wz_zlpd_diff(v_id) d
          join WZ_PDMX00 m on m.PDMXID = d.PDMXID
          join WZ_WZXX00 x on x.WZID00 = d.WZID00
          join BM_WZDM00 dm on dm.WZDMID = x.WZDMID
         cross join lateral (select trim_scale(d.DJ0000 / d.ZHL000) as unit) p
          left join lateral (select k.*
                               from WZ_KC0000 k
                              where k.KCBMBH = v_sheet.PDBMBH
                                and k.WZID00 = d.WZID00
                                and k.CGJ000 = p.unit
                              order by k.KCID00 desc
                              limit 1) b on true
         where d.qty > 0
         order by d.PDMXID;
        update WZ_RCK000
           set ZTBZ00 = '2', QRJSR0 = v_user, QRRQ00 = v_today, QRSJ00 = v_now
         where RCKID0 = v_in;
        perform SP_WZ_RKDTJ0(v_in, 0, v_user, v_sheet.PDBMBH, '0');
        update WZ_RCK000
           set ZTBZ00 = '3', SHJSR0 = v_user, SHRQ00 = v_today, SHSJ00 = v_now
         where RCKID0 = v_in;
    end if;

    if exists (select 1 from wz_zlpd_diff(v_id) where qty < 0) then
        v_out := nextval('SQ_WZ_RCK000_RCKID0');
        insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                               KDRQ00, KDSJ00, RKYGBH, BZ0000)
        values (v_out, '2', '28', v_sheet.PDBMBH, v_sheet.PDBMBH, v_store, v_sheet.PDBMBH,
                v_store, v_today, v_now, v_user, v_remark);
        insert into WZ_DJHDQ0 (RCKID0, DJHLX0, CRKBZ0)
        values (v_out, SF_WZ_DJHXL0('WZ_RCK000', v_sheet.PDBMBH), '2');
        -- Each loss over the item row's batches, earliest expiry first, then oldest: a
        -- batch gives what is still missing after the batches before it, at most all it
        -- holds.
        insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, GJMC00,
                               PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                               CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000, BZ0000, KCID00,
                               XZZD01, XZZD02, XZZD03, XZZD04)
        select v_out, c.WZID00, c.WZDMID, c.WZMC00, c.WZSXMC, c.GG0000, c.CJID00, c.GJMC00,
               c.PH0000, c.YXQ000, c.SXRQ00, c.JLDW00, c.BZDW00, c.ZHL000, c.take, c.BZDJ00,
               c.CGJ000, c.CKPFJ0, c.CKLSJ0, 1, wz_round_amount(c.take * coalesce(c.CGJ000, 0), v_dec),
               '盘亏', c.KCID00, c.XZZD01, c.XZZD02, c.XZZD03, c.XZZD04
          from (select k.*, x.JLDW00, x.BZDW00, d.PDMXID, n.rn,
                       least(k.KCZSL0, -d.qty - (n.before)) as take
                  from wz_zlpd_diff(v_id) d
                  join WZ_WZXX00 x on x.WZID00 = d.WZID00
                  join WZ_KC0000 k on k.KCBMBH = v_sheet.PDBMBH and k.WZID00 = d.WZID00
                                  and k.KCZSL0 > 0
                 cross join lateral (
                        select coalesce(sum(o.KCZSL0), 0) as before, count(*) as rn
                          from WZ_KC0000 o
                         where o.KCBMBH = k.KCBMBH and o.WZID00 = k.WZID00 and o.KCZSL0 > 0
                           and (coalesce(o.SXRQ00, '99999999'), o.KCID00)
                               < (coalesce(k.SXRQ00, '99999999'), k.KCID00)) n
                 where d.qty < 0) c
         where c.take > 0
         order by c.PDMXID, c.rn;
        update WZ_RCK000
           set ZTBZ00 = '2', QRJSR0 = v_user, QRRQ00 = v_today, QRSJ00 = v_now
         where RCKID0 = v_out;
        update WZ_RCK000
           set ZTBZ00 = '3', SHJSR0 = v_user, SHRQ00 = v_today, SHSJ00 = v_now
         where RCKID0 = v_out;
    end if;

    perform set_config('wz.zlpdsh', v_id::text, true);
    update WZ_PD0000
       set PDBZ00 = '1', QRRQ00 = v_today, QRSJ00 = v_now, QRRBH0 = v_user,
           YKJE00 = (select coalesce(sum(m.YKJE00), 0) from WZ_PDMX00 m where m.PDID00 = v_id),
           RKDID0 = v_in, CKDID0 = v_out
     where PDID00 = v_id;
    perform set_config('wz.zlpdsh', '', true);
    update BM_BMBM00 set FYBZ00 = '0' where BMBH00 = v_sheet.PDBMBH;
end
$$;

-- ---------------------------------------------------------------------------------
-- The two kinds of SP_WZ_DBCKQR, the confirmation of a transfer (wz_transfer_confirm, as
-- 0350 made it) and the receipt of an issue by another storeroom (wz_ck_receive_issue,
-- 0201's routine under the name 0350 gave it), refusing a confirmer whose login code is
-- no staff member's instead of storing the documents as confirmed by nobody.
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
       for update of h;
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

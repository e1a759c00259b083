-- Modification of confirmed stock-outs: a line's quantity changed after its posting,
-- and the type of a posted out-document.

-- Whether the free field of slot 1..4 is in use: its caption in WZ_XZZDMCSZ (entries
-- separated by ';') is neither "N" nor empty, as the client reads the list.
create function wz_ext_field_in_use(p_slot integer) returns boolean
    language sql stable
    as $$
    select coalesce(nullif(trim(split_part(wz_parameter('WZ_XZZDMCSZ', 'N;N;N;N'), ';', p_slot)), ''),
                    'N') <> 'N'
    $$;

-- SP_WZ_CKDXG0(AD_RCKMXH, AN_OLD, AN_NEW, AN_AMOUNT, AD_KCBMBH): the quantity of a posted
-- out-line changed from AN_OLD to AN_NEW (signed like the line: returns '29' and '32'
-- are stored negative), carried into stock in the caller's transaction:
--   - the batch gains AN_OLD - AN_NEW through wz_kc_move at its cost, under the item
--     lock every posting takes: a smaller issue puts the difference back, a larger one
--     takes more, never below zero (refused with SQLSTATE WZ422 and
--     "数据出错,修改减少数量大于库存数.*"); a line that empties the batch takes its whole
--     remaining amount and the empty batch goes. A batch that is gone comes back under
--     its old KCID00 with the line's values when stock goes back into it;
--   - the line gets AN_NEW, the amount AN_AMOUNT (the client's rounded price x quantity;
--     NULL: worked out here the same way), its retail amount again, as balance the stock
--     of its item, batch number and free fields in use in the storeroom after the
--     change, and its moved amount (JZJE00, signed like the line) changed by exactly
--     what the batch moved, so the ledger check keeps holding;
--   - later posted lines of the same item, batch number and free fields in the storeroom
--     move their balances by the quantity and the amount the batch moved. Lines not yet
--     posted are left alone: their posting sets their balance, and a confirmation that
--     holds them while it waits for the item lock is not waited for.
-- Only a line of a confirmed ('2') out-document of the storeroom, not a loss, a
-- transfer out or an issue another storeroom received, not reversed, posted and still
-- holding AN_OLD: else SQLSTATE WZ409 (changed elsewhere) or a refusal.
create function SP_WZ_CKDXG0(AD_RCKMXH bigint, AN_OLD numeric, AN_NEW numeric,
                             AN_AMOUNT numeric, AD_KCBMBH bigint)
    returns void
    language plpgsql volatile
    as $$
declare
    v_line  record;
    v_name  text;
    v_gain  numeric;
    v_have  numeric;
    v_moved numeric;
    v_jcs   numeric;
    v_jcje  numeric;
begin
    select m.*, h.RCKLB0 as H_RCKLB0, h.RCKLX0 as H_RCKLX0, h.KFBMBH as H_KFBMBH,
           h.ZTBZ00 as H_ZTBZ00, coalesce(trim(h.RCKDH0), h.RCKID0::text) as H_RCKDH0,
           x.WZDMID as X_WZDMID, x.HGH000 as X_HGH000, x.BZBHSL as X_BZBHSL
      into v_line
      from WZ_RCKMX0 m
      join WZ_RCK000 h on h.RCKID0 = m.RCKID0
      left join WZ_WZXX00 x on x.WZID00 = m.WZID00
     where m.RCKMXH = AD_RCKMXH
       for update of m;
    if not found then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    if v_line.H_RCKLB0 <> '2' then
        raise exception '单据[%]不是出库单，不能修改出库数量！', v_line.H_RCKDH0
            using errcode = 'check_violation';
    end if;
    if AD_KCBMBH is null or AD_KCBMBH <> v_line.H_KFBMBH then
        raise exception '出库单[%]不属于本库房，不能修改！', v_line.H_RCKDH0
            using errcode = 'check_violation';
    end if;
    if v_line.H_ZTBZ00 <> '2' then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    if v_line.H_RCKLX0 in ('27', '36') then
        raise exception '出库单[%]是报损单或调拨出库单，不能在这里修改！', v_line.H_RCKDH0
            using errcode = 'check_violation';
    end if;
    if exists (select 1 from WZ_CKRKGL g where g.CKRCID = v_line.RCKID0) then
        raise exception '出库单[%]已记入领用库房，不能修改数量！', v_line.H_RCKDH0
            using errcode = 'check_violation';
    end if;
    v_name := concat_ws(' ', nullif(trim(v_line.WZMC00), ''), nullif(trim(v_line.GG0000), ''));
    if v_line.CXBZ00 <> 'Z' then
        raise exception '物资【%】已经冲销，不能修改！', v_name using errcode = 'check_violation';
    end if;
    if v_line.CRKSL0 is distinct from AN_OLD or v_line.KCID00 is null or v_line.JZJE00 is null then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    if AN_NEW is null or AN_NEW = 'NaN' or AN_NEW in ('Infinity', '-Infinity')
       or (wz_ck_negative(v_line.H_RCKLX0) and AN_NEW > 0)
       or (not wz_ck_negative(v_line.H_RCKLX0) and AN_NEW < 0) then
        raise exception '修改数量无效！' using errcode = 'invalid_parameter_value';
    end if;
    v_gain := AN_OLD - AN_NEW;
    if v_gain = 0 then
        return;
    end if;

    perform wz_kc_lock_items(AD_KCBMBH, array[v_line.WZID00]);
    select k.KCZSL0 into v_have from WZ_KC0000 k where k.KCID00 = v_line.KCID00 for update;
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

-- A posted out-document (confirmed, audited or corrected) keeps the sign and the
-- posting of its type: a loss ('27'), a loan's return ('29'), a return to stock ('32')
-- or a transfer out ('36') is posted, signed and counted in the ledger otherwise than
-- an issue, so its type does not change into another one or from another one.
create function TR_WZ_RCK000_RCKLX0_CK() returns trigger
    language plpgsql
    as $$
begin
    if new.RCKLB0 = '2' and old.ZTBZ00 in ('2', '3', '5')
       and new.RCKLX0 is distinct from old.RCKLX0
       and (old.RCKLX0 in ('27', '29', '32', '36') or new.RCKLX0 in ('27', '29', '32', '36')) then
        raise exception '不能在报损、还回出库、退库、调拨出库和其他出库类型之间修改类型！'
            using errcode = 'check_violation';
    end if;
    return new;
end
$$;

create trigger TR_WZ_RCK000_RCKLX0_CK before update of RCKLX0 on WZ_RCK000
    for each row execute function TR_WZ_RCK000_RCKLX0_CK();

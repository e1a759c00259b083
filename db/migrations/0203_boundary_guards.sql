-- Boundary guards: what a second program or a statement written by hand must not get
-- past, whatever the windows check before.

-- The modification of a posted stock-in line (SP_WZ_RKDXG0), as 0121 made it, refuses
-- a storeroom that is not the document's (it would move the batch of another
-- storeroom's item lock and shift that storeroom's balances; a missing storeroom is
-- refused too) and a line of an out-document (whose stock moved the other way).
create or replace function SP_WZ_RKDXG0(AD_RCKMXH bigint, AN_OLD numeric, AN_NEW numeric,
                                        AN_PRICE numeric, AN_AMOUNT numeric, AD_KCBMBH bigint)
    returns void
    language plpgsql volatile
    as $$
declare
    v_line   record;
    v_batch  record;
    v_z      numeric;
    v_units  numeric;
    v_amount numeric;
    v_moved  numeric := 0;
    v_name   text;
begin
    select m.*, h.RCKLB0 as H_RCKLB0, h.KFBMBH as H_KFBMBH,
           coalesce(trim(h.RCKDH0), h.RCKID0::text) as H_RCKDH0
      into v_line
      from WZ_RCKMX0 m
      join WZ_RCK000 h on h.RCKID0 = m.RCKID0
     where m.RCKMXH = AD_RCKMXH
       for update of m;
    if not found then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    if v_line.H_RCKLB0 <> '1' then
        raise exception '单据[%]不是入库单，不能修改入库数量！', v_line.H_RCKDH0
            using errcode = 'check_violation';
    end if;
    if AD_KCBMBH is null or AD_KCBMBH <> v_line.H_KFBMBH then
        raise exception '入库单[%]不属于本库房，不能修改！', v_line.H_RCKDH0
            using errcode = 'check_violation';
    end if;
    v_z := coalesce(nullif(v_line.ZHL000, 0), 1);
    if v_line.CRKSL0 is distinct from AN_OLD * v_z or v_line.KCID00 is null then
        raise exception '单据已被其他用户修改，请刷新后重试！' using errcode = 'WZ409';
    end if;
    v_name := concat_ws(' ', nullif(trim(v_line.WZMC00), ''), nullif(trim(v_line.GG0000), ''));
    v_units := v_z * (AN_NEW - AN_OLD);
    if v_units = 0 then
        return;
    end if;
    v_amount := round(AN_NEW * AN_PRICE, 2) - round(AN_OLD * AN_PRICE, 2);
    perform pg_advisory_xact_lock(hashtext('WZ_KC0000'),
                                  hashtext(concat(AD_KCBMBH, ':', v_line.WZID00)));
    select k.KCID00, k.KCZSL0, k.KCZJE0 into v_batch
      from WZ_KC0000 k where k.KCID00 = v_line.KCID00 for update;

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
       and exists (select 1 from WZ_RCK000 b where b.RCKID0 = a.RCKID0 and b.KFBMBH = AD_KCBMBH)
       and (v_units > 0
            or (wz_key(a.PH0000) = wz_key(v_line.PH0000)
                and wz_key(a.XZZD01) = wz_key(v_line.XZZD01)
                and wz_key(a.XZZD02) = wz_key(v_line.XZZD02)
                and wz_key(a.XZZD03) = wz_key(v_line.XZZD03)
                and wz_key(a.XZZD04) = wz_key(v_line.XZZD04)));
end
$$;

-- Requisition lines: quantities asked and issued are finite and not negative, the price
-- finite (NaN was refused already); department quotas finite (not negative already).
alter table WZ_QLDMX0
    add constraint WZ_QLDMX0_SL_VALID check (
            WZSL00 >= 0 and WZSL00 < 'Infinity'
        and SFSL00 >= 0 and SFSL00 < 'Infinity'
        and abs(WZDJ00) < 'Infinity');
alter table WZ_PZDE00
    add constraint WZ_PZDE00_PZDE00_FINITE check (PZDE00 < 'Infinity');

-- Transfers on the demo database: the 卫生材料库 (102) sends goods to the 物资总库 (101).
-- One transfer is entered and waits in 调拨单确认; one was confirmed by WZ01, so the
-- 物资总库 lists its transfer-in in 调拨入库单查询.
do $$
declare
    v_doc bigint;
    v_kind text;
    v_refusal record;
begin
    foreach v_kind in array array['确认', '开单'] loop
        insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                               KDRQ00, KDSJ00, RKYGBH, CGYGBH)
        values ('2', '36', 102, 102, '卫生材料库', 101, '物资总库', SF_WZ_GETDJH('WZ_RCK000', '2'),
                to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),
                1001, 1002)
        returning RCKID0 into v_doc;
        insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, GG0000, CJID00,
                               GJMC00, PH0000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                               CGJ000, CKPFJ0, CKLSJ0, ZJE000)
        select v_doc, k.WZID00, k.WZDMID, k.KCID00, k.WZMC00, k.WZSXMC, k.GG0000, k.CJID00,
               k.GJMC00, k.PH0000, k.SXRQ00, x.JLDW00, x.BZDW00, k.ZHL000,
               case v_kind when '确认' then 10 else 5 end, k.BZDJ00, k.CGJ000, k.CKPFJ0, k.CKLSJ0,
               round(k.CKPFJ0 * case v_kind when '确认' then 10 else 5 end, 2)
          from WZ_KC0000 k
          join WZ_WZXX00 x on x.WZID00 = k.WZID00
         where k.KCBMBH = 102 and k.KCZSL0 >= 20
         order by k.KCID00
         limit 2;
        if v_kind = '确认' then
            select * into v_refusal from SP_WZ_DBCKQR(v_doc, 'WZ01', '1002', 102);
            if v_refusal.AS_SYSMSG is not null and v_refusal.AS_SYSMSG <> '' then
                raise exception '%', v_refusal.AS_SYSMSG;
            end if;
        end if;
    end loop;
end
$$;

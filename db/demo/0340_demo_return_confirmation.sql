-- Returns waiting in the 卫生材料库 besides 内科's application: 外科's 钱医生 brings back
-- a package of cotton swabs (entered by 张仓管, to be confirmed in 退库单确认), and 内科's
-- 赵护士 returned a package earlier, confirmed and audited by 张仓管 (to be found in
-- 退库单更正).
do $$
declare
    v_doc bigint;
    v_dept bigint;
    v_name text;
    v_returner bigint;
    v_audited boolean;
begin
    foreach v_audited in array array[false, true] loop
        v_dept := case when v_audited then 201 else 202 end;
        v_name := case when v_audited then '内科' else '外科' end;
        v_returner := case when v_audited then 2001 else 2002 end;
        insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                               KDRQ00, KDSJ00, RKYGBH, CGYGBH, BZ0000)
        values ('1', '07', 102, v_dept, v_name, 102, '卫生材料库',
                SF_WZ_GETDJH('WZ_RCK000', '1'), to_char(clock_timestamp(), 'YYYYMMDD'),
                to_char(clock_timestamp(), 'HH24:MI:SS'), 1001, v_returner, null)
        returning RCKID0 into v_doc;
        insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, CJID00, CJMC00, GG0000,
                               PH0000, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0,
                               CKLSJ0, KL0000, ZJE000)
        select v_doc, k.WZID00, k.WZDMID, k.WZMC00, k.WZSXMC, k.CJID00, j.SCCJZW, k.GG0000,
               k.PH0000, x.JLDW00, x.BZDW00, x.BZBHSL, x.BZBHSL, k.BZDJ00, k.CGJ000,
               k.CGJ000, k.CKLSJ0, 1, round(k.BZDJ00, 2)
          from WZ_KC0000 k
          join WZ_WZXX00 x on x.WZID00 = k.WZID00
          join BM_WZDM00 d on d.WZDMID = x.WZDMID
          left join BM_WZSCCJ j on j.CJID00 = k.CJID00
         where k.KCBMBH = 102
           and d.WZMC00 = '医用棉签'
           and x.WZGG00 = '10cm'
         order by k.KCID00
         limit 1;
        if v_audited then
            update WZ_RCK000
               set ZTBZ00 = '2', QRJSR0 = 1001,
                   QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
                   QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
             where RCKID0 = v_doc;
            update WZ_RCK000
               set ZTBZ00 = '3', SHJSR0 = 1001,
                   SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
                   SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
             where RCKID0 = v_doc;
        end if;
    end loop;
end
$$;

-- Stocktaking on the demo database: 内科 holds low-value consumables (thermometers of the
-- 低值易耗品 category) issued from the 卫生材料库, so that its staff NK01 has something to
-- count in 科室盘点单输入. The thermometers arrive by a stock-in of the 卫生材料库, posted
-- and audited as the stock-in windows do it; the issue is posted by the out-document
-- posting as its confirmation does it. WZ01 counts the 卫生材料库 in 物资总量盘点.

do $$
declare
    v_in   bigint;
    v_out  bigint;
begin
    insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                           RKYGBH, BZ0000)
    values ('1', '01', 102, 1, '示范医药有限公司', 102, '卫生材料库',
            SF_WZ_GETDJH('WZ_RCK000', '1'), 1001, '体温计')
    returning RCKID0 into v_in;
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, CJID00, GG0000, PH0000,
                           SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0,
                           CKLSJ0, KL0000, ZJE000)
    select v_in, x.WZID00, x.WZDMID, d.WZMC00, '低值易耗品', x.CJID00, x.WZGG00, 'TW2026',
           '20291231', x.JLDW00, x.BZDW00, x.BZBHSL, q.qty, x.RKDJ00,
           round(x.RKDJ00 / x.BZBHSL, 4), x.CKDJ00, x.LSJ000, 1,
           round(q.qty * x.RKDJ00 / x.BZBHSL, 2)
      from WZ_WZXX00 x
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      join (values ('电子体温计', '硬头', 40), ('玻璃体温计', '腋下', 100)) q(mc, gg, qty)
        on q.mc = d.WZMC00 and q.gg = x.WZGG00
     order by x.WZID00;
    if not found then
        return;
    end if;
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = 1001,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_in;
    perform SP_WZ_RKDTJ0(v_in, 0, 1001, 102, '0');
    update WZ_RCK000
       set ZTBZ00 = '3', SHJSR0 = 1001,
           SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_in;

    -- A quarter of them to 内科.
    insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                           RKYGBH, CGYGBH)
    values ('2', '21', 102, 102, '卫生材料库', 201, '内科', SF_WZ_GETDJH('WZ_RCK000', '2'),
            1001, 2001)
    returning RCKID0 into v_out;
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, CJID00, GG0000,
                           PH0000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000,
                           CKPFJ0, CKLSJ0, ZJE000)
    select v_out, m.WZID00, m.WZDMID, m.KCID00, m.WZMC00, m.WZSXMC, m.CJID00, m.GG0000,
           m.PH0000, m.SXRQ00, m.WZDW00, m.BZDW00, m.ZHL000, m.CRKSL0 / 4, m.BZDJ00, m.CGJ000,
           m.CKPFJ0, m.CKLSJ0, round(m.CRKSL0 / 4 * m.CKPFJ0, 2)
      from WZ_RCKMX0 m
     where m.RCKID0 = v_in
     order by m.RCKMXH;
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = 1001,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_out;
    update WZ_RCK000
       set ZTBZ00 = '3', SHJSR0 = 1001,
           SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_out;
end
$$;

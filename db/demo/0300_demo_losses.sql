-- Losses and the low-value ledger on the demo database: the 卫生材料库 has an entered
-- loss of surgical masks waiting for its audit (报损单审核), and cotton swabs (a material
-- of class '1') were issued to 内科 and 外科 and partly returned by 内科, so that the
-- distribution ledger (低值易耗分布帐) has something to show. The stock is the one of
-- the requisitions' demo stock-in (see 0110); the issues are posted by the out-document
-- posting as their confirmation does it.

do $$
declare
    v_doc  bigint;
    v_dept record;
begin
    -- 10 masks broken in the storeroom, reported for the storeroom itself.
    insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                           RKYGBH, BZ0000)
    values ('2', '27', 102, 102, '卫生材料库', 102, '卫生材料库',
            SF_WZ_GETDJH('WZ_RCK000', '2'), 1001, '搬运破损')
    returning RCKID0 into v_doc;
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, CJID00, GG0000,
                           PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                           CGJ000, CKPFJ0, CKLSJ0, ZJE000, BZ0000)
    select v_doc, k.WZID00, k.WZDMID, k.KCID00, k.WZMC00, k.WZSXMC, k.CJID00, k.GG0000,
           k.PH0000, k.YXQ000, k.SXRQ00, x.JLDW00, x.BZDW00, k.ZHL000, 10, k.BZDJ00,
           k.CGJ000, k.CKPFJ0, k.CKLSJ0, 10 * k.CKPFJ0, '外包装压坏'
      from WZ_KC0000 k
      join WZ_WZXX00 x on x.WZID00 = k.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
     where k.KCBMBH = 102
       and d.WZMC00 = '医用外科口罩'
     order by k.KCID00
     limit 1;

    -- Cotton swabs of 10 cm: 200 to 内科, 100 to 外科, posted and audited.
    for v_dept in
        select b.BMBH00, b.BMMC00, y.YGBH00, q.qty
          from (values (201, 200), (202, 100)) q(dept, qty)
          join BM_BMBM00 b on b.BMBH00 = q.dept
          left join BM_YGBM00 y on y.BMBH00 = q.dept
         order by b.BMBH00
    loop
        insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                               RCKDH0, RKYGBH, CGYGBH)
        values ('2', '21', 102, 102, '卫生材料库', v_dept.BMBH00, v_dept.BMMC00,
                SF_WZ_GETDJH('WZ_RCK000', '2'), 1001, v_dept.YGBH00)
        returning RCKID0 into v_doc;
        insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, CJID00,
                               GG0000, PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000,
                               CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, ZJE000)
        select v_doc, k.WZID00, k.WZDMID, k.KCID00, k.WZMC00, k.WZSXMC, k.CJID00, k.GG0000,
               k.PH0000, k.YXQ000, k.SXRQ00, x.JLDW00, x.BZDW00, k.ZHL000, v_dept.qty,
               k.BZDJ00, k.CGJ000, k.CKPFJ0, k.CKLSJ0, v_dept.qty * k.CKPFJ0
          from WZ_KC0000 k
          join WZ_WZXX00 x on x.WZID00 = k.WZID00
          join BM_WZDM00 d on d.WZDMID = x.WZDMID
         where k.KCBMBH = 102
           and d.WZMC00 = '医用棉签'
           and x.WZGG00 = '10cm'
         order by k.KCID00
         limit 1;
        update WZ_RCK000
           set ZTBZ00 = '2', QRJSR0 = 1001,
               QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
               QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
         where RCKID0 = v_doc;
        update WZ_RCK000
           set ZTBZ00 = '3', SHJSR0 = 1003,
               SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
               SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
         where RCKID0 = v_doc;
    end loop;

    -- 内科 gives 20 back (a return recorded as the out-type '32', stored negative).
    insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                           RKYGBH, CGYGBH, BZ0000)
    values ('2', '32', 102, 102, '卫生材料库', 201, '内科', SF_WZ_GETDJH('WZ_RCK000', '2'),
            1001, 2001, '多领退回')
    returning RCKID0 into v_doc;
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, CJID00, GG0000,
                           PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                           CGJ000, CKPFJ0, CKLSJ0, ZJE000)
    select v_doc, m.WZID00, m.WZDMID, m.KCID00, m.WZMC00, m.WZSXMC, m.CJID00, m.GG0000,
           m.PH0000, m.YXQ000, m.SXRQ00, m.WZDW00, m.BZDW00, m.ZHL000, -20, m.BZDJ00,
           m.CGJ000, m.CKPFJ0, m.CKLSJ0, -20 * m.CKPFJ0
      from WZ_RCKMX0 m
      join WZ_RCK000 h on h.RCKID0 = m.RCKID0
     where h.RCKLX0 = '21' and h.SHBMBH = 201 and h.KFBMBH = 102 and m.WZMC00 = '医用棉签'
     order by m.RCKMXH desc
     limit 1;
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = 1001,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_doc;
end
$$;

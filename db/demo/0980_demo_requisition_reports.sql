-- The requisition reports on the demo database: a year of monthly issues of cotton swabs
-- of 10 cm (a low-value material, class '1') from the 卫生材料库 to 内科 and 外科, and one
-- return of 内科 in the middle of the year, so that 科室领用明细表, its card, the
-- distribution of one item and the department ledgers have a year to show. The issues
-- are posted by the out-document posting as their confirmation does it, then dated back
-- to the first working day of their month; each takes a batch received before that day.

do $$
declare
    v_doc   bigint;
    v_dept  record;
    v_month integer;
    v_date  text;
begin
    for v_month in 1..12 loop
        v_date := to_char(date_trunc('month', clock_timestamp()) - make_interval(months => v_month)
                          + interval '2 days', 'YYYYMMDD');
        for v_dept in
            select b.BMBH00, b.BMMC00, y.YGBH00, q.qty
              from (values (201, 8), (202, 5)) q(dept, qty)
              join BM_BMBM00 b on b.BMBH00 = q.dept
              left join lateral (select YGBH00 from BM_YGBM00 where BMBH00 = q.dept
                                  order by YGBH00 limit 1) y on true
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
               and k.KCZSL0 >= v_dept.qty
               and exists (select 1 from WZ_RCKMX0 m
                             join WZ_RCK000 h on h.RCKID0 = m.RCKID0
                            where m.KCID00 = k.KCID00 and h.RCKLB0 = '1'
                              and h.RCKLX0 = '01' and h.QRRQ00 < v_date)
             order by k.KCID00
             limit 1;
            update WZ_RCK000
               set ZTBZ00 = '2', QRJSR0 = 1001,
                   QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
                   QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
             where RCKID0 = v_doc;
            update WZ_RCK000 set QRRQ00 = v_date, KDRQ00 = v_date where RCKID0 = v_doc;
        end loop;
    end loop;

    -- Six months ago 内科 gives 3 back (a return recorded as the out-type '32').
    v_date := to_char(date_trunc('month', clock_timestamp()) - interval '6 months'
                      + interval '15 days', 'YYYYMMDD');
    insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                           RKYGBH, CGYGBH, BZ0000)
    values ('2', '32', 102, 102, '卫生材料库', 201, '内科', SF_WZ_GETDJH('WZ_RCK000', '2'),
            1001, 2001, '月中退回')
    returning RCKID0 into v_doc;
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, CJID00, GG0000,
                           PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                           CGJ000, CKPFJ0, CKLSJ0, ZJE000)
    select v_doc, m.WZID00, m.WZDMID, m.KCID00, m.WZMC00, m.WZSXMC, m.CJID00, m.GG0000,
           m.PH0000, m.YXQ000, m.SXRQ00, m.WZDW00, m.BZDW00, m.ZHL000, -3, m.BZDJ00,
           m.CGJ000, m.CKPFJ0, m.CKLSJ0, -3 * m.CKPFJ0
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
    update WZ_RCK000 set QRRQ00 = v_date, KDRQ00 = v_date where RCKID0 = v_doc;
end
$$;

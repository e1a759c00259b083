-- The cross-tab statistics on the demo database, in the 卫生材料库 (102): a year of issues
-- to the four departments (one document a month each, a few units of three of its goods
-- with stock, posted by the out-document posting as its confirmation does it and dated in
-- its month), so that 科室材料费用统计 and 库存物资出库统计 have figures to show; a
-- supplier return of one package to the first supplier, posted by the stock-in
-- confirmation, for 科室退货汇总统计. The stock-ins of two suppliers are those of the
-- stock-in summary. An issue takes only goods of a batch received before its day whose
-- price has not been adjusted since, so that it reads as the storeroom posted it then.

do $$
declare
    v_month integer;
    v_dept bigint;
    v_doc bigint;
    v_day date;
    v_batch record;
begin
    for v_month in 0 .. 11 loop
        v_day := (date_trunc('month', clock_timestamp()) - make_interval(months => 11 - v_month))::date
                 + (v_month * 3) % 25;
        if v_day > clock_timestamp()::date then
            v_day := clock_timestamp()::date;
        end if;
        foreach v_dept in array array[201, 202, 203, 204]::bigint[] loop
            insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                                   RKYGBH, CGYGBH)
            select '2', '21', 102, 102, '卫生材料库', b.BMBH00, b.BMMC00,
                   SF_WZ_GETDJH('WZ_RCK000', '2'), 1001,
                   (select y.YGBH00 from BM_YGBM00 y where y.BMBH00 = b.BMBH00 order by y.YGBH00 limit 1)
              from BM_BMBM00 b
             where b.BMBH00 = v_dept
            returning RCKID0 into v_doc;
            -- Three goods with stock left, a different three each department and month.
            for v_batch in
                select k.KCID00, k.WZID00, k.WZDMID, k.WZMC00, k.WZSXMC, k.CJID00, k.GG0000,
                       k.PH0000, k.YXQ000, k.SXRQ00, k.ZHL000, k.BZDJ00, k.CGJ000, k.CKPFJ0,
                       k.CKLSJ0, x.JLDW00, x.BZDW00,
                       least(k.KCZSL0, 1 + (v_month + v_dept) % 4) as units
                  from WZ_KC0000 k
                  join WZ_WZXX00 x on x.WZID00 = k.WZID00
                 where k.KCBMBH = 102
                   and k.KCZSL0 > 40
                   and exists (select 1 from WZ_RCKMX0 m
                                 join WZ_RCK000 h on h.RCKID0 = m.RCKID0
                                where m.KCID00 = k.KCID00 and h.RCKLB0 = '1'
                                  and h.RCKLX0 = '01'
                                  and h.QRRQ00 < to_char(v_day, 'YYYYMMDD'))
                   and not exists (select 1 from WZ_PCTJMX m
                                     join WZ_PCTJ00 h on h.TJLSH0 = m.TJLSH0
                                    where m.KCID00 = k.KCID00 and h.ZT0000 = '1'
                                      and h.QRRQ00 >= to_char(v_day, 'YYYYMMDD'))
                 order by (k.KCID00 * 7 + v_month * 3 + v_dept) % 11, k.KCID00
                 limit 3
            loop
                insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, CJID00,
                                       GG0000, PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000,
                                       CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, ZJE000)
                values (v_doc, v_batch.WZID00, v_batch.WZDMID, v_batch.KCID00, v_batch.WZMC00,
                        v_batch.WZSXMC, v_batch.CJID00, v_batch.GG0000, v_batch.PH0000,
                        v_batch.YXQ000, v_batch.SXRQ00, v_batch.JLDW00, v_batch.BZDW00,
                        v_batch.ZHL000, v_batch.units, v_batch.BZDJ00, v_batch.CGJ000,
                        v_batch.CKPFJ0, v_batch.CKLSJ0, round(v_batch.units * v_batch.CKPFJ0, 2));
            end loop;
            update WZ_RCK000
               set ZTBZ00 = '2', QRJSR0 = 1001,
                   QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
                   QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
             where RCKID0 = v_doc;
            update WZ_RCK000
               set QRRQ00 = to_char(v_day, 'YYYYMMDD'), KDRQ00 = to_char(v_day, 'YYYYMMDD')
             where RCKID0 = v_doc;
        end loop;
    end loop;

    -- One package of the first supplier's gauze goes back to it.
    select k.*, x.JLDW00 as X_JLDW00, x.BZDW00 as X_BZDW00 into v_batch
      from WZ_KC0000 k
      join WZ_WZXX00 x on x.WZID00 = k.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
     where k.KCBMBH = 102
       and k.KCZSL0 >= k.ZHL000
       and d.WZMC00 = '医用脱脂纱布块'
       and exists (select 1 from WZ_RCKMX0 m
                     join WZ_RCK000 h on h.RCKID0 = m.RCKID0
                    where m.KCID00 = k.KCID00 and h.RCKLB0 = '1' and h.RCKLX0 = '01'
                      and h.FHBMBH = 1)
     order by k.KCID00
     limit 1;
    insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                           RKYGBH, CGYGBH, BZ0000)
    select '1', '02', 102, g.GHDWID, g.GHDWMC, 102, '卫生材料库',
           SF_WZ_GETDJH('WZ_RCK000', '1'), 1001, 1002, '质量问题退回'
      from BM_WZGHDW g
     where g.GHDWID = 1
    returning RCKID0 into v_doc;
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, CJID00, GG0000, PH0000,
                           YXQ000, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0,
                           CKLSJ0, KL0000, ZJE000)
    values (v_doc, v_batch.WZID00, v_batch.WZDMID, v_batch.WZMC00, v_batch.WZSXMC,
            v_batch.CJID00, v_batch.GG0000, v_batch.PH0000, 0, v_batch.X_JLDW00,
            v_batch.X_BZDW00, v_batch.ZHL000, -v_batch.ZHL000, v_batch.BZDJ00, v_batch.CGJ000,
            v_batch.CKPFJ0, v_batch.CKLSJ0, 0, -round(v_batch.BZDJ00, 2));
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = 1001,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_doc;
    perform SP_WZ_RKDTJ0(v_doc, 0, 1001, 102, '0');
end
$$;

-- Ledgers on the demo database: the gauze of the 卫生材料库 (102) moves 40 times over the
-- last month and this one, a receipt and an issue to 内科 in turn, so that its detail
-- ledger fills two printed pages. Receipts are posted as their confirmation posts them,
-- issues by their status trigger, then both are dated on the days of the two months
-- and audited. An issue takes the fullest batch received before it.

do $$
declare
    v_wzid bigint;
    v_doc bigint;
    v_first date := (date_trunc('month', clock_timestamp()) - interval '1 month')::date;
    v_days integer;
    v_day date;
    v_hour text;
    i integer;
begin
    select x.WZID00 into v_wzid
      from WZ_WZXX00 x
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
     where d.WZMC00 = '医用脱脂纱布块'
       and x.WZGG00 = '7.5cm×7.5cm×8层';
    if v_wzid is null then
        return;
    end if;
    v_days := greatest(clock_timestamp()::date - v_first, 20);
    for i in 1..40 loop
        v_day := v_first + ((i - 1) * v_days / 40);
        v_hour := lpad((8 + i % 9)::text, 2, '0');
        if i % 2 = 1 then
            insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                                   RCKDH0, RKYGBH, CGYGBH)
            select '1', '01', 102, g.GHDWID, g.GHDWMC, 102, '卫生材料库',
                   SF_WZ_GETDJH('WZ_RCK000', '1'), 1001, 1002
              from BM_WZGHDW g
             order by g.GHDWID
             limit 1
            returning RCKID0 into v_doc;
            insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00,
                                   CJMC00, GJMC00, PH0000, YXQ000, SXRQ00, WZDW00, BZDW00,
                                   ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000,
                                   ZJE000)
            select v_doc, x.WZID00, x.WZDMID, d.WZMC00, s.WZSXMC, x.WZGG00, x.CJID00,
                   c.SCCJZW, x.GJMC00, 'ZB' || to_char(v_day, 'YYYYMMDD'), 36,
                   to_char(v_day + interval '3 years', 'YYYYMMDD'), x.JLDW00, x.BZDW00,
                   x.BZBHSL, (4 + i % 5) * x.BZBHSL, x.RKDJ00, x.CKDJ00, x.CKDJ00, x.LSJ000, 1,
                   (4 + i % 5) * x.RKDJ00
              from WZ_WZXX00 x
              join BM_WZDM00 d on d.WZDMID = x.WZDMID
              left join BM_WZSX00 s on s.WZSXBH = x.SXDM00
              left join BM_WZSCCJ c on c.CJID00 = x.CJID00
             where x.WZID00 = v_wzid;
            update WZ_RCK000
               set ZTBZ00 = '2', QRJSR0 = 1001,
                   QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
                   QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
             where RCKID0 = v_doc;
            perform SP_WZ_RKDTJ0(v_doc, 0, 1001, 102, '0');
        else
            insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                                   RCKDH0, RKYGBH, CGYGBH)
            select '2', '21', 102, 102, '卫生材料库', b.BMBH00, b.BMMC00,
                   SF_WZ_GETDJH('WZ_RCK000', '2'), 1001,
                   (select y.YGBH00 from BM_YGBM00 y where y.BMBH00 = b.BMBH00
                     order by y.YGBH00 limit 1)
              from BM_BMBM00 b
             where b.BMBH00 = 201
            returning RCKID0 into v_doc;
            insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, CJID00,
                                   GG0000, PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000,
                                   CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, ZJE000)
            select v_doc, k.WZID00, k.WZDMID, k.KCID00, k.WZMC00, k.WZSXMC, k.CJID00,
                   k.GG0000, k.PH0000, k.YXQ000, k.SXRQ00, x.JLDW00, x.BZDW00, k.ZHL000,
                   least(k.KCZSL0, 2 * x.BZBHSL), k.BZDJ00, k.CGJ000, k.CKPFJ0, k.CKLSJ0,
                   round(least(k.KCZSL0, 2 * x.BZBHSL) * k.CKPFJ0, 2)
              from WZ_KC0000 k
              join WZ_WZXX00 x on x.WZID00 = k.WZID00
             where k.KCBMBH = 102
               and k.WZID00 = v_wzid
               and k.KCZSL0 > 0
               and exists (select 1 from WZ_RCKMX0 m
                             join WZ_RCK000 h on h.RCKID0 = m.RCKID0
                            where m.KCID00 = k.KCID00 and h.RCKLB0 = '1'
                              and h.RCKLX0 = '01'
                              and (h.QRRQ00, h.QRSJ00)
                                  < (to_char(v_day, 'YYYYMMDD')::bpchar,
                                     (v_hour || ':30:00')::bpchar))
             order by k.KCZSL0 desc, k.KCID00
             limit 1;
            update WZ_RCK000
               set ZTBZ00 = '2', QRJSR0 = 1001,
                   QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
                   QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
             where RCKID0 = v_doc;
        end if;
        update WZ_RCK000
           set ZTBZ00 = '3', SHRQ00 = to_char(v_day, 'YYYYMMDD'),
               SHSJ00 = v_hour || ':30:00',
               QRRQ00 = to_char(v_day, 'YYYYMMDD'),
               QRSJ00 = v_hour || ':30:00',
               KDRQ00 = to_char(v_day, 'YYYYMMDD'),
               KDSJ00 = v_hour || ':00:00'
         where RCKID0 = v_doc;
    end loop;
end
$$;

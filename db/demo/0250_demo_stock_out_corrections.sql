-- Stock-out corrections on the demo database: two issues of the 卫生材料库 to 外科, made
-- and posted as the stock-out windows make them (entered, then confirmed, which takes
-- their stock out of the batches): one confirmed, for 出库单修改, and one audited too,
-- for 出库单更正. Both are confirmed today, so the windows list them as they open.
do $$
declare
    v_doc bigint;
    v_issue record;
begin
    for v_issue in
        select * from (values
            (1, '[["医用棉签","10cm",40],["一次性使用医用橡胶检查手套","M",300]]', false),
            (2, '[["医用脱脂纱布块","7.5cm×7.5cm×8层",50],["医用棉签","10cm",30]]', true))
            i(n, lines, audit)
        order by 1
    loop
        insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                               KDRQ00, KDSJ00, RKYGBH, CGYGBH, BZ0000)
        values ('2', '21', 102, 102, '卫生材料库', 202, '外科', SF_WZ_GETDJH('WZ_RCK000', '2'),
                to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),
                1001, 2002, '外科病区领用')
        returning RCKID0 into v_doc;

        insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, GG0000, CJID00,
                               CJMC00, GJMC00, PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000,
                               CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, ZJE000)
        select v_doc, k.WZID00, k.WZDMID, k.KCID00, k.WZMC00, k.WZSXMC, k.GG0000, k.CJID00,
               c.SCCJZW, k.GJMC00, k.PH0000, k.YXQ000, k.SXRQ00, x.JLDW00, x.BZDW00, k.ZHL000,
               l.qty, k.BZDJ00, k.CGJ000, k.CKPFJ0, k.CKLSJ0, round(k.CKPFJ0 * l.qty, 2)
          from jsonb_array_elements(v_issue.lines::jsonb) with ordinality e(line, n)
         cross join lateral (select e.line ->> 0 as mc, e.line ->> 1 as gg,
                                    (e.line ->> 2)::numeric as qty) l
          join BM_WZDM00 d on d.WZMC00 = l.mc
          join WZ_WZXX00 x on x.WZDMID = d.WZDMID and x.WZGG00 = l.gg
          join lateral (select * from WZ_KC0000 k
                         where k.KCBMBH = 102 and k.WZID00 = x.WZID00 and k.KCZSL0 >= l.qty
                         order by k.KCID00 limit 1) k on true
          left join BM_WZSCCJ c on c.CJID00 = k.CJID00
         order by e.n;

        update WZ_RCK000
           set ZTBZ00 = '2', QRJSR0 = 1001,
               QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
               QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
         where RCKID0 = v_doc;
        if v_issue.audit then
            update WZ_RCK000
               set ZTBZ00 = '3', SHJSR0 = 1001,
                   SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
                   SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
             where RCKID0 = v_doc;
        end if;
    end loop;
end
$$;

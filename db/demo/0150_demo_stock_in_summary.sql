-- Stock-ins for the stock-in summary (入库单汇总) of the 卫生材料库: audited documents of
-- two suppliers, received, confirmed, posted and audited as the stock-in windows do it,
-- so that payment notices, the summary by category and the finance file have something
-- to settle.

create temporary table demo_summary (
    doc      integer,
    supplier bigint,
    mc       text,
    gg       text,
    packages numeric,
    invoice  text
) on commit drop;
insert into demo_summary (doc, supplier, mc, gg, packages, invoice) values
    (1, 1, '一次性使用无菌注射器 带针', '5ml',             10, 'FP20250401'),
    (1, 1, '医用脱脂纱布块',            '7.5cm×7.5cm×8层',  50, 'FP20250401'),
    (2, 1, '医用外科口罩',              '17.5cm×9.5cm',     20, 'FP20250402'),
    (2, 1, '医用棉签',                  '10cm',             30, 'FP20250402'),
    (3, 1, '一次性使用医用橡胶检查手套', 'M',                15, 'FP20250403'),
    (4, 2, '一次性使用无菌注射器 带针', '10ml',             12, 'FP20250411'),
    (4, 2, '医用外科口罩',              '17.5cm×9.5cm',     10, 'FP20250411'),
    (5, 2, '医用脱脂纱布块',            '7.5cm×7.5cm×8层',  40, 'FP20250412');

do $$
declare
    v_no integer;
    v_doc bigint;
begin
    for v_no in select distinct doc from demo_summary order by doc loop
        insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                               RKYGBH, CGYGBH, BZ0000)
        select '1', '01', 102, g.GHDWID, g.GHDWMC, 102, '卫生材料库',
               SF_WZ_GETDJH('WZ_RCK000', '1'), 1001, 1002, '月度集中采购'
          from BM_WZGHDW g
         where g.GHDWID = (select min(supplier) from demo_summary where doc = v_no)
        returning RCKID0 into v_doc;

        insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, CJMC00,
                               GJMC00, PH0000, YXQ000, SXRQ00, FPH000, FPRQ00, FPDWQK, WZDW00,
                               BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000,
                               ZJE000)
        select v_doc, x.WZID00, x.WZDMID, d.WZMC00, s.WZSXMC, x.WZGG00, x.CJID00, c.SCCJZW,
               x.GJMC00, '2025040' || v_no, 36,
               to_char(clock_timestamp() + interval '3 years', 'YYYYMMDD'),
               t.invoice, to_char(clock_timestamp(), 'YYYYMMDD'), '1', x.JLDW00, x.BZDW00,
               x.BZBHSL, t.packages * x.BZBHSL, x.RKDJ00, x.CKDJ00, x.CKDJ00, x.LSJ000, 1,
               t.packages * x.RKDJ00
          from demo_summary t
          join BM_WZDM00 d on d.WZMC00 = t.mc
          join WZ_WZXX00 x on x.WZDMID = d.WZDMID and x.WZGG00 = t.gg
          left join BM_WZSX00 s on s.WZSXBH = x.SXDM00
          left join BM_WZSCCJ c on c.CJID00 = x.CJID00
         where t.doc = v_no
         order by d.WZDMID, x.WZID00;

        update WZ_RCK000
           set ZTBZ00 = '2', QRJSR0 = 1001,
               QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
               QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
         where RCKID0 = v_doc;
        perform SP_WZ_RKDTJ0(v_doc, 0, 1001, 102, '0');
        update WZ_RCK000
           set ZTBZ00 = '3', SHJSR0 = 1001,
               SHRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
               SHSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
         where RCKID0 = v_doc;
    end loop;
end
$$;

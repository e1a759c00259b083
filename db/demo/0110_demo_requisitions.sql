-- Requisitions on the demo database: the clinical group may approve its own
-- requisitions, 内科 has quotas and a monthly money cap, and the 卫生材料库 holds
-- stock of the goods a ward asks for. The stock comes from one stock-in, confirmed and
-- posted by the stock-in posting as the confirmation window does it, and dated on the
-- first day of the month a year back: the later demo files issue from it over the past
-- year, and every issue follows the receipt of its goods.

insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00)
select 'WZKS', XTDM00, MKDM00 from XT_XTMK00
 where XTDM00 = 'K' and MKNBMC = 'C_QLDQR';

-- The goods (product name, size) and the packages received, with their batch.
create temporary table demo_stock (
    mc       text,
    gg       text,
    packages numeric,
    ph       text
) on commit drop;
insert into demo_stock (mc, gg, packages, ph) values
    ('一次性使用无菌注射器 带针', '5ml',             20, '20250301'),
    ('一次性使用无菌注射器 带针', '10ml',            10, '20250302'),
    ('医用脱脂纱布块',            '7.5cm×7.5cm×8层', 100, '20250215'),
    ('医用棉签',                  '10cm',            100, '20250110'),
    ('一次性使用医用橡胶检查手套', 'M',               20, '20250120'),
    ('医用外科口罩',              '17.5cm×9.5cm',    40, '20250305');

do $$
declare
    v_doc bigint;
    v_day text := to_char(date_trunc('month', clock_timestamp()) - interval '12 months',
                          'YYYYMMDD');
begin
    insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                           KDRQ00, KDSJ00, RKYGBH, CGYGBH)
    select '1', '01', 102, g.GHDWID, g.GHDWMC, 102, '卫生材料库',
           SF_WZ_GETDJH('WZ_RCK000', '1'), v_day, '08:00:00', 1001, 1002
      from BM_WZGHDW g
     where g.GHDWID = 5
    returning RCKID0 into v_doc;

    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, CJMC00,
                           GJMC00, PH0000, YXQ000, SXRQ00, FPDWQK, WZDW00, BZDW00, ZHL000,
                           CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000)
    select v_doc, x.WZID00, x.WZDMID, d.WZMC00, s.WZSXMC, x.WZGG00, x.CJID00, c.SCCJZW,
           x.GJMC00, t.ph, 36, to_char(to_date(t.ph, 'YYYYMMDD') + interval '3 years', 'YYYYMMDD'),
           '1', x.JLDW00, x.BZDW00, x.BZBHSL,
           t.packages * x.BZBHSL, x.RKDJ00, x.CKDJ00, x.CKDJ00, x.LSJ000, 1,
           t.packages * x.RKDJ00
      from demo_stock t
      join BM_WZDM00 d on d.WZMC00 = t.mc
      join WZ_WZXX00 x on x.WZDMID = d.WZDMID and x.WZGG00 = t.gg
      left join BM_WZSX00 s on s.WZSXBH = x.SXDM00
      left join BM_WZSCCJ c on c.CJID00 = x.CJID00
     order by d.WZDMID, x.WZID00;

    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = 1001, QRRQ00 = v_day, QRSJ00 = '08:30:00'
     where RCKID0 = v_doc;
    perform SP_WZ_RKDTJ0(v_doc, 0, 1001, 102, '0');
end
$$;

-- 内科 may ask at most 500 masks, 1000 gloves and 600 syringes of 5 ml per line, and
-- requisitions worth 3000 yuan a month.
insert into WZ_PZDE00 (KSDM00, WZID00, PZDE00)
select 201, x.WZID00, q.quota
  from (values ('医用外科口罩', '17.5cm×9.5cm', 500),
               ('一次性使用医用橡胶检查手套', 'M', 1000),
               ('一次性使用无菌注射器 带针', '5ml', 600)) q(mc, gg, quota)
  join BM_WZDM00 d on d.WZMC00 = q.mc
  join WZ_WZXX00 x on x.WZDMID = d.WZDMID and x.WZGG00 = q.gg;
insert into WZ_PZDE00 (KSDM00, WZID00, PZDE00) values (201, 999999999, 3000);

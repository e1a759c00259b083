-- Demo charge items: the charge categories of materials in the hospital's charging
-- system, and the charge items of a few high-value consumables, which are billed to
-- patients. The other high-value consumables carry their charge category, so the
-- material dictionary can create their items.
insert into BM_YYSFXM (SFXMID, BH0000, XMMC00, DW0000, SFJE00, GJBM00, JSXM00, FLAG00) values
    (1, '0301', '卫生材料费',     null, null, 'C0301', '2', '1'),
    (2, '0302', '高值耗材费',     null, null, 'C0302', '2', '1'),
    (3, '0303', '检验材料费',     null, null, 'C0303', '2', '1'),
    (4, '0304', '消毒灭菌材料费', null, null, 'C0304', '2', '1');

-- Every high-value consumable belongs to the charge category 高值耗材费.
update WZ_WZXX00 set SFXMLB = 2 where SXDM00 = '2';

-- The first three high-value item rows get their charge items, numbered under the
-- category, named by material and size, priced at the retail price per measuring unit.
insert into BM_YYSFXM (SFXMID, BH0000, XMMC00, DW0000, SFJE00, JSXM00, FLAG00)
select 100 + r.n,
       '0302' || lpad(r.n::text, 4, '0'),
       left(trim(d.WZMC00) || coalesce('(' || nullif(trim(x.WZGG00), '') || ')', ''), 100),
       x.JLDW00,
       coalesce(nullif(x.LSJ000, 0), x.CKDJ00, 0),
       '1', '1'
  from (select x.WZID00, row_number() over (order by x.WZID00) as n
          from WZ_WZXX00 x
         where x.SXDM00 = '2' and x.SFYX00 = 'Y'
         order by x.WZID00
         limit 3) r
  join WZ_WZXX00 x on x.WZID00 = r.WZID00
  join BM_WZDM00 d on d.WZDMID = x.WZDMID;

update WZ_WZXX00 x set SFXMID = 100 + r.n
  from (select WZID00, row_number() over (order by WZID00) as n
          from WZ_WZXX00
         where SXDM00 = '2' and SFYX00 = 'Y') r
 where r.WZID00 = x.WZID00 and r.n <= 3;

update BM_YYSFXM t set (PYSM00, WBSM00) = (select i.py, i.wb from SP_WZ_GETPYWB(t.XMMC00, 20) i);

select setval('SQ_BM_YYSFXM_SFXMID', 1000);

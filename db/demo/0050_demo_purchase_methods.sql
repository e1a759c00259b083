-- The purchase methods a plan's audit chooses from.
insert into BM_CGFS00 (CGFS00, CGFSBH, CGFSMC) values
    (1, '01', '公开招标'),
    (2, '02', '询价采购'),
    (3, '03', '竞争性谈判'),
    (4, '04', '单一来源采购');
update BM_CGFS00 f set (PYSM00, WBSM00) = (select i.py, i.wb from SP_WZ_GETPYWB(f.CGFSMC, 20) i);
select setval('SQ_BM_CGFS00_CGFS00', 100);

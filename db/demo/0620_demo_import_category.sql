-- A level-2 category without products, for the sample sheet "材料.xlsx" that ships in
-- the program's OperRecord folder: its rows are filed under 503 and its two level-3
-- categories when the sheet is imported.
insert into BM_WZYJFL (YJFLID, YJFLBH, YJFLMC) values
    (18, '503', '康复护理类');

insert into BM_WZLB00 (EJFLID, YJFLID, EJFLBH, EJFLMC) values
    (11, 18, '01', '康复器具'),
    (12, 18, '02', '护理用品');

-- A charge item of the hospital for ordinary syringes, which the charge-item link
-- window can link the syringes of the demo dictionary to.
insert into BM_YYSFXM (SFXMID, BH0000, XMMC00, DW0000, SFJE00, JSXM00, FLAG00)
values (201, '03010001', '一次性使用无菌注射器', '支', 0.50, '1', '1');
update BM_YYSFXM t set (PYSM00, WBSM00) = (select i.py, i.wb from SP_WZ_GETPYWB(t.XMMC00, 20) i)
 where SFXMID = 201;

-- A level-2 category without products, for the sample sheet "材料.xlsx" that ships in
-- the program's OperRecord folder: its rows are filed under 503 and its two level-3
-- categories when the sheet is imported.
insert into BM_WZYJFL (YJFLID, YJFLBH, YJFLMC) values
    (18, '503', '康复护理类');

insert into BM_WZLB00 (EJFLID, YJFLID, EJFLBH, EJFLMC) values
    (11, 18, '01', '康复器具'),
    (12, 18, '02', '护理用品');

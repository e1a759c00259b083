-- Patient retail on the demo database: the retail department 物资零售科 that retail
-- sales are addressed to, two outpatients registered today with balances on their
-- outpatient accounts, and a patient IC card for the first. The clerk WZ01, logged in
-- to the 卫生材料库, sells to them in 门诊病人零售输入 (registration number MZ0001 or
-- MZ0002) and confirms the sale in 门诊病人零售审核.
insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000, PYSM00, WBSM00) values
    (301, '物资零售科', '1', '1', '1', '0301', 'wzlsk', 'trfdt')
on conflict (BMBH00) do nothing;

insert into BM_BRXXB0 (BRID00, BRBLH0, BRXM00, XB0000, CSRQ00, FBMC00, YBBRLB, MZYE00) values
    (60001, 'BL60001', '周门诊', '男', '19750412', '自费', '1', 300.00),
    (60002, 'BL60002', '吴门诊', '女', '19880923', '医保', '2', 120.00)
on conflict (BRID00) do nothing;

insert into sf_brxxb0 (ghid00, ghh000, xm0000, brid00, ksbmbh, ghrq00) values
    (70001, 'MZ0001', '周门诊', 60001, 201, to_char(clock_timestamp(), 'YYYYMMDD')),
    (70002, 'MZ0002', '吴门诊', 60002, 202, to_char(clock_timestamp(), 'YYYYMMDD'))
on conflict (ghid00) do nothing;

insert into IC_YHXX00 (BRID00, ICKH00, ICKNBH, KMH000, ZT0000)
select 60001, '1000001000060001', '2000001000060001', 'MZ60001', '1'
 where not exists (select 1 from IC_YHXX00 where ICKH00 = '1000001000060001');

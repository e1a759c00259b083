-- The classes the demo's level-1 categories count under in the decrease by department:
-- 卫生材料 (1) under 卫生材料 and 低值易耗品 (5) under 低值易耗; 医用高值耗材,
-- 检验耗材 and 消毒灭菌用品 under 其他材料, as every category without a row.
insert into WZ_JSLBDZ (WZSXBH, JSLB00) values ('1', '1'), ('5', '2')
    on conflict (WZSXBH) do update set JSLB00 = excluded.JSLB00;

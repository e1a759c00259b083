-- Requisition processing on the demo database: 内科 and 外科 have approved requisitions
-- waiting in the 卫生材料库, which puts its requisitions under the special audit; the
-- surgical masks are a special-range material, so processing 外科's requisition asks
-- whether to hold it. The storeroom clerk WZ01 sees the lamp board after logging in
-- (log in to the 卫生材料库 to see its lamps). 内科 extracts its ward requisition from
-- what it used since its last cut-off (请领单提取, granted to the clinical group).

update BM_WZKFB0 set TSQLSH = '1' where KFBMBH = 102;
update WZ_WZXX00 x set TSFWN0 = '1'
  from BM_WZDM00 d
 where d.WZDMID = x.WZDMID and d.WZMC00 = '医用外科口罩';

insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (1001, 'WZ_DLHXXQLD', 'Y')
    on conflict (YGBH00, NAME00) do update set VALUE0 = excluded.VALUE0;

insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00)
select 'WZKS', XTDM00, MKDM00 from XT_XTMK00
 where XTDM00 = 'K' and MKNBMC = 'C_QLDTQ';

insert into WZ_KSLYQK (BMBH00, JZRQ00)
values (201, to_char(clock_timestamp() - interval '30 days', 'YYYYMMDD'));

-- An inpatient of 内科, for whom its requisition is made.
insert into zy_brxxb0 (zyid00, zyh000, xm0000) values (50001, 'ZY20250001', '孙病人');

do $$
declare
    v_req record;
    v_number bigint;
begin
    for v_req in
        select * from (values
            (201, 2001, '08:30:00', '[["一次性使用无菌注射器 带针","5ml",150],["医用脱脂纱布块","7.5cm×7.5cm×8层",200]]'),
            (202, 2002, '09:10:00', '[["医用外科口罩","17.5cm×9.5cm",300],["一次性使用医用橡胶检查手套","M",200]]'))
            r(dept, staff, at, lines)
        order by 1
    loop
        v_number := nextval('SQ_WZ_QLD000_KSQLDH');
        insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLRQ00, QLSJ00, QLRBH0)
        values (v_number, '1', 102, v_req.dept, to_char(clock_timestamp(), 'YYYYMMDD'),
                v_req.at, v_req.staff);
        insert into WZ_QLDMX0 (KSQLDH, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00,
                               WZDJ00, WZSL00, PH0000)
        select v_number, x.WZID00, d.WZMC00, s.WZSXMC, x.WZGG00, x.WZXH00, x.JLDW00,
               k.CKPFJ0, (l.value ->> 2)::numeric, k.PH0000
          from jsonb_array_elements(v_req.lines::jsonb) with ordinality l(value, n)
          join BM_WZDM00 d on d.WZMC00 = l.value ->> 0
          join WZ_WZXX00 x on x.WZDMID = d.WZDMID and x.WZGG00 = l.value ->> 1
          left join BM_WZSX00 s on s.WZSXBH = x.SXDM00
          join lateral (select k.CKPFJ0, k.PH0000 from WZ_KC0000 k
                         where k.KCBMBH = 102 and k.WZID00 = x.WZID00
                         order by k.KCID00 limit 1) k on true
         order by l.n;
        update WZ_QLD000
           set QLZT00 = '1', QRRQ00 = QLRQ00, QRSJ00 = QLSJ00, QRRBH0 = v_req.staff,
               MZZYBZ = case when v_req.dept = 201 then '1' end,
               ZYGHID = case when v_req.dept = 201 then 50001 end
         where KSQLDH = v_number;
    end loop;
end
$$;

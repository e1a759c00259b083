-- The hospital of the history benchmarks, on top of the test fixture: three storerooms,
-- 200 departments with two staff each, the storerooms' staff, 50 suppliers, 100
-- manufacturers, 8 level-1 and 60 level-2 categories, 8,000 products and 10,000 item
-- rows. Every value is drawn from a hash of the row's key, so a rebuild gives the same
-- hospital.
--
-- Ids (clear of the fixture's and of the sequences, which are set past them):
--   storerooms      901 卫生材料库, 902 医疗器械库, 903 总务库
--   departments     1001-1200
--   staff           9111-9138 (storerooms: 9100 + 10 x (storeroom - 900) + 1..4 clerks,
--                   + 5..6 auditors, + 7..8 buyers), 30001-30400 (two per department:
--                   30000 + 2 x (department - 1000) - 1 asks, the next one approves)
--   suppliers       2001-2050        manufacturers  2001-2100
--   categories      level 1 'A'-'H'; level 2 ids 2001-2060, codes 'A01' ...
--   products        20001-28000      item rows 20001-28000 (one per product) and
--                                    28001-30000 (a second size of 20001-22000)
--
-- Product codes are the level-2 code, '00' and a serial ('A010000017'); products of
-- categories A-E belong to 卫生材料库, F-G to 医疗器械库, H to 总务库.

create function pg_temp.u(k bigint, salt integer) returns double precision
    language sql immutable
    as $$ select (hashint8extended(k, salt) & 9007199254740991)::double precision
                 / 9007199254740992.0 $$;

-- The n-th element (from 0, wrapping) of a list.
create function pg_temp.pick(list text[], n bigint) returns text
    language sql immutable
    as $$ select list[1 + (n % cardinality(list))::integer] $$;

insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000) values
    (901, '卫生材料库', '5', '1', '1', '0901'),
    (902, '医疗器械库', '5', '1', '1', '0902'),
    (903, '总务库',     '5', '1', '1', '0903');
insert into BM_WZKFB0 (SXH000, KFBMMC, KFBMBH, TSQLSH) values
    ('101', '卫生材料库', 901, '0'),
    ('102', '医疗器械库', 902, '0'),
    ('103', '总务库',     903, '0');

insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000)
select 1000 + (b.i - 1) * 5 + w.j, b.name || w.name, '1', '1', '1',
       lpad((1000 + (b.i - 1) * 5 + w.j)::text, 4, '0')
  from unnest(array['内科', '外科', '心血管内科', '神经内科', '呼吸内科', '消化内科', '肾内科',
                    '内分泌科', '血液科', '肿瘤科', '骨科', '普外科', '胸外科', '神经外科',
                    '泌尿外科', '妇科', '产科', '儿科', '新生儿科', '眼科', '耳鼻喉科', '口腔科',
                    '皮肤科', '急诊科', '重症医学科', '麻醉科', '手术室', '放射科', '检验科',
                    '病理科', '超声科', '康复科', '中医科', '感染科', '药剂科', '消毒供应中心',
                    '体检中心', '门诊部', '护理部', '后勤保障部'])
       with ordinality b(name, i)
 cross join unnest(array['一病区', '二病区', '三病区', '四病区', '五病区'])
       with ordinality w(name, j);
update BM_BMBM00 b set (PYSM00, WBSM00) = (select i.py, i.wb from SP_WZ_GETPYWB(b.BMMC00, 10) i)
 where b.BMBH00 between 901 and 1200;

-- Staff: a surname and one or two given characters.
create temp table h_staff on commit drop as
select s.id, s.dept, s.nature
  from (select 9100 + r.store * 10 + k as id, 900 + r.store as dept,
               case when k >= 7 then '6' end as nature
          from generate_series(1, 3) r(store), generate_series(1, 8) k
        union all
        select 30000 + n, 1000 + (n + 1) / 2, null
          from generate_series(1, 400) n) s;
insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YGXZ00)
select s.id, 'H' || s.id,
       pg_temp.pick(array['王', '李', '张', '刘', '陈', '杨', '黄', '赵', '吴', '周', '徐', '孙',
                          '马', '朱', '胡', '郭', '何', '高', '林', '罗'],
                    (pg_temp.u(s.id, 11) * 1000)::bigint)
       || pg_temp.pick(array['伟', '芳', '娜', '敏', '静', '丽', '强', '磊', '军', '洋', '勇', '艳',
                             '杰', '娟', '涛', '明', '超', '秀', '霞', '平', '刚', '桂', '英', '华'],
                       (pg_temp.u(s.id, 12) * 1000)::bigint)
       || case when pg_temp.u(s.id, 13) < 0.6
               then pg_temp.pick(array['玉', '兰', '红', '辉', '建', '文', '国', '新', '海', '春'],
                                 (pg_temp.u(s.id, 14) * 1000)::bigint)
               else '' end,
       s.dept, '1', s.nature
  from h_staff s;

insert into BM_WZGHDW (GHDWID, GHDWBH, GHDWMC, ZFBZ00)
select 2000 + n, lpad((2000 + n)::text, 5, '0'),
       pg_temp.pick(array['华东', '华北', '华南', '西南', '东方', '长江', '中原', '江南', '北方',
                          '海天'], n - 1)
       || pg_temp.pick(array['康泰', '瑞康', '安达', '博益', '恒信'], (n - 1) / 10)
       || case when n % 3 = 0 then '医疗器械有限公司' else '医药有限公司' end,
       '0'
  from generate_series(1, 50) n;
update BM_WZGHDW g set (PYSM00, WBSM00) = (select i.py, i.wb from SP_WZ_GETPYWB(g.GHDWMC, 6) i)
 where g.GHDWID between 2001 and 2050;

insert into BM_WZSCCJ (CJID00, SCCJBH, SCCJZW, ZFBZ00)
select 2000 + n, lpad((2000 + n)::text, 5, '0'),
       pg_temp.pick(array['上海', '北京', '江苏', '浙江', '山东', '广东', '湖北', '河南', '四川',
                          '天津'], n - 1)
       || pg_temp.pick(array['医用制品', '卫生材料', '医疗器械', '生物科技', '医疗用品',
                             '康复器材', '精密器械', '高分子材料', '敷料', '诊断试剂'], (n - 1) / 10)
       || '有限公司',
       '0'
  from generate_series(1, 100) n;
update BM_WZSCCJ c set (PYSM00, WBSM00) = (select i.py, i.wb from SP_WZ_GETPYWB(c.SCCJZW, 15) i)
 where c.CJID00 between 2001 and 2100;

insert into BM_WZSX00 (WZSXBH, WZSXMC) values
    ('A', '卫生材料'), ('B', '医用敷料'), ('C', '导管类耗材'), ('D', '手术耗材'),
    ('E', '检验试剂'), ('F', '医疗器械'), ('G', '骨科材料'), ('H', '后勤物资');

create temp table h_level2 on commit drop as
select 2000 + row_number() over (order by c.l1, c.k) as id, c.l1, c.k,
       c.l1 || lpad(c.k::text, 2, '0') as code, c.name
  from (select l.l1, n.k, n.name
          from (values ('A', array['注射器', '输液器', '采血针', '留置针', '穿刺针', '注射针',
                                   '输血器', '延长管']),
                       ('B', array['纱布', '绷带', '棉签', '棉球', '创可贴', '敷贴', '医用胶带',
                                   '弹力绷带']),
                       ('C', array['导尿管', '胃管', '吸痰管', '引流管', '气管插管',
                                   '中心静脉导管', '吸氧管', '输尿管支架']),
                       ('D', array['手术缝线', '手术刀片', '吻合器', '止血材料', '手术衣',
                                   '手术巾', '电刀笔', '负压引流器']),
                       ('E', array['生化试剂', '免疫试剂', '血球试剂', '尿液试剂', '凝血试剂',
                                   '培养基', '采血管']),
                       ('F', array['监护耗材', '呼吸机配件', '血压计', '体温计', '听诊器',
                                   '心电电极', '输液泵配件']),
                       ('G', array['骨科螺钉', '接骨板', '髓内钉', '人工关节', '脊柱内固定',
                                   '骨水泥', '外固定支架']),
                       ('H', array['办公用品', '清洁用品', '被服', '劳保用品', '印刷品',
                                   '五金配件', '电器配件'])) l(l1, names)
         cross join unnest(l.names) with ordinality n(name, k)) c;
insert into BM_WZYJFL (YJFLID, YJFLBH, YJFLMC)
select id, code, name from h_level2;

-- Products: a level-2 category each, named from it; the initials are worked out once
-- per name.
create temp table h_product on commit drop as
select p.id, c.code, c.l1, c.name as l2name,
       row_number() over (partition by c.code order by p.id) as serial,
       case when c.l1 in ('F', 'G') then 902 when c.l1 = 'H' then 903 else 901 end as store,
       pg_temp.pick(array['一次性使用', '医用', '无菌', '灭菌', '可吸收', '防护型', '加强型',
                          '儿童', '成人', '高分子'], (pg_temp.u(p.id, 22) * 1000)::bigint)
       || c.name
       || pg_temp.pick(array['', '', '', '(普通型)', '(加强型)', '(进口)', '(国产)'],
                       (pg_temp.u(p.id, 23) * 1000)::bigint) as name
  from (select 20000 + n as id, 1 + (pg_temp.u(20000 + n, 21) * 60)::integer % 60 as cat
          from generate_series(1, 8000) n) p
  join h_level2 c on c.id = 2000 + p.cat;
create temp table h_initials on commit drop as
select n.name, i.py, i.wb
  from (select distinct name from h_product) n
 cross join lateral SP_WZ_GETPYWB(n.name, 10) i;
insert into BM_WZDM00 (WZDMID, WZDMBM, WZMC00, WZDW00, PYSM00, WBSM00, WZSX00, KFBMBH, SFYX00)
select p.id, p.code || '00' || lpad(p.serial::text, 5, '0'), p.name,
       pg_temp.pick(array['盒', '包', '箱', '袋', '支', '个', '套', '瓶'],
                    (pg_temp.u(p.id, 24) * 1000)::bigint),
       i.py, i.wb, p.l1, p.store,
       case when pg_temp.u(p.id, 25) < 0.01 then 'N' else 'Y' end
  from h_product p
  join h_initials i on i.name = p.name;

-- Item rows: the unit purchase price is drawn per category range and kept with two
-- decimals, so that package prices and amounts are exact in cents.
create temp table h_item on commit drop as
select x.id, x.product, p.l1, x.units,
       greatest(0.01, round(exp(ln(r.lo) + pg_temp.u(x.id, 31) * (ln(r.hi) - ln(r.lo)))::numeric, 2))
           as price
  from (select id, id as product,
               (array[1, 1, 5, 10, 10, 20, 50, 100])[1 + (pg_temp.u(id, 32) * 8)::integer % 8]
                   as units
          from generate_series(20001, 28000) id
        union all
        select id, id - 8000,
               (array[1, 1, 5, 10, 10, 20, 50, 100])[1 + (pg_temp.u(id, 32) * 8)::integer % 8]
          from generate_series(28001, 30000) id) x
  join h_product p on p.id = x.product
  join (values ('A', 0.2, 20.0), ('B', 0.1, 30.0), ('C', 2.0, 300.0), ('D', 1.0, 800.0),
               ('E', 5.0, 500.0), ('F', 20.0, 5000.0), ('G', 200.0, 20000.0),
               ('H', 0.5, 200.0)) r(l1, lo, hi) on r.l1 = p.l1;
insert into WZ_WZXX00 (WZID00, WZDMID, SXDM00, WZGG00, WZXH00, BZDW00, JLDW00, BZBHSL,
                       RKDJ00, CKDJ00, LSJ000, WZJCL0, HGH000, CJID00, GHDWID, ZBXH00, ZBDW00,
                       ZBDJ00, SFXS00, SFYX00)
select i.id, i.product, i.l1,
       pg_temp.pick(array['5ml', '10ml', '20ml', '50ml', '1ml', '2.5ml', '小号', '中号', '大号',
                          '加大号', '7#', '8#', 'F12', 'F14', 'F16', 'F18', '8cm×10cm',
                          '10cm×10cm', '5cm×7cm', 'φ3.5mm', 'φ4.5mm', '30cm', '45cm', '通用型'],
                    (pg_temp.u(i.id, 33) * 1000)::bigint),
       case when pg_temp.u(i.id, 34) < 0.3 then 'M-' || (i.id % 97) end,
       d.WZDW00,
       case when i.units = 1 then d.WZDW00
            else pg_temp.pick(array['支', '片', '个', '只', '套', '瓶', '卷', '根'],
                              (pg_temp.u(i.id, 35) * 1000)::bigint) end,
       i.units, i.price * i.units, m.issue, m.issue, m.markup,
       'S' || lpad((i.id % 500)::text, 3, '0'),
       2001 + (pg_temp.u(i.id, 36) * 100)::integer % 100,
       2001 + (pg_temp.u(i.id, 37) * 50)::integer % 50,
       case when pg_temp.u(i.id, 38) < 0.3 then 'ZB-' || i.id end,
       case when pg_temp.u(i.id, 38) < 0.3 then '省集中采购中心' end,
       case when pg_temp.u(i.id, 38) < 0.3 then i.price end,
       'Y', case when pg_temp.u(i.id, 39) < 0.01 then 'N' else 'Y' end
  from h_item i
  join BM_WZDM00 d on d.WZDMID = i.product
 cross join lateral (select case when pg_temp.u(i.id, 40) < 0.2 then 0.1 else 0 end as markup) k
 cross join lateral (select round(i.price * (1 + k.markup), 2) as issue, k.markup) m;

select setval('SQ_BM_WZYJFL_YJFLID', greatest(2060, (select last_value from SQ_BM_WZYJFL_YJFLID))),
       setval('SQ_BM_WZSCCJ_CJID00', greatest(2100, (select last_value from SQ_BM_WZSCCJ_CJID00))),
       setval('SQ_BM_WZGHDW_GHDWID', greatest(2050, (select last_value from SQ_BM_WZGHDW_GHDWID))),
       setval('SQ_BM_WZDM00_WZDMID', greatest(30000, (select last_value from SQ_BM_WZDM00_WZDMID))),
       setval('SQ_WZ_WZXX00_WZID00', greatest(30000, (select last_value from SQ_WZ_WZXX00_WZID00)));

analyze BM_BMBM00;
analyze BM_YGBM00;
analyze BM_WZGHDW;
analyze BM_WZSCCJ;
analyze BM_WZYJFL;
analyze BM_WZDM00;
analyze WZ_WZXX00;

-- Demo hospital: one hospital, three storerooms, four clinical departments and a
-- few staff. Every demo password is 123456; the hashes below are the password hash
-- of each staff number.
insert into XT_YYXX00 (YYID00, YYQC00, YYJC00, FLAG00) values
    ('1', '示范市第一人民医院', '示范一院', '1');

-- Natures: '5' storeroom, '1' clinical department.
insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00, BH0000, PYSM00, WBSM00) values
    (101, '物资总库',   '5', '1', '1', '0101', 'wzzk', 'trlo'),
    (102, '卫生材料库', '5', '1', '1', '0102', 'wscll', 'bttsy'),
    (103, '器械设备库', '5', '1', '1', '0103', 'qxsbk', 'kstoy'),
    (201, '内科',       '1', '1', '1', '0201', 'nk',   'mt'),
    (202, '外科',       '1', '1', '1', '0202', 'wk',   'qt'),
    (203, '手术室',     '1', '1', '1', '0203', 'sss',  'rsp'),
    (204, '急诊科',     '1', '1', '1', '0204', 'jzk',  'qyt');

insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00, YGXZ00, PYSM00, WBSM00) values
    (1001, 'WZ01', '张仓管', 101, '1', 'CA9159E7E90A21B585653A24B41FD450', '1',  'zcg', 'xwt'),
    (1002, 'WZ02', '李采购', 101, '1', '0228E8479F6F8278401D9EE6547EF33D', '6',  'lcg', 'sgm'),
    (1003, 'SH01', '王审核', 101, '1', '20311C31782FEACA45D2376121EC73AE', '1',  'wsh', 'gps'),
    (2001, 'NK01', '赵护士', 201, '1', '1E35148957DEB1C6BF3D75D1EFF2FAD4', '2',  'zhs', 'fry'),
    (2002, 'WK01', '钱医生', 202, '1', 'F29229A73228579800470C0B8232E199', '2',  'qys', 'qat');

-- This subsystem: departments of both natures may log in, passwords are hashed,
-- and the program version the database expects.
insert into XT_YYXT00 (XTDM00, XTMC00, BMXZ00, DLFS00, MMXSF0, XTBB00) values
    ('K', '库存物资管理子系统', '51', '0', '1', '05.00.120516');

-- The storeroom staff work in every storeroom, the clinical staff in their department.
insert into XT_YHBMQX (XTDM00, YGBH00, BMBH00, PLXH00) values
    ('K', 1001, 101, 1), ('K', 1001, 102, 2), ('K', 1001, 103, 3),
    ('K', 1002, 101, 1), ('K', 1002, 102, 2),
    ('K', 1003, 101, 1), ('K', 1003, 102, 2), ('K', 1003, 103, 3),
    ('K', 2001, 201, 1),
    ('K', 2002, 202, 1);

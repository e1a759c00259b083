-- Equipment of the demo hospital: 器械设备库 (103) is the equipment storeroom (nature
-- 'b'), kept by 孙设备 (SB01, password 123456), with a small asset dictionary, a few
-- vendors and two open purchase orders.
update BM_BMBM00 set BMXZ00 = 'b' where BMBH00 = 103;
-- Departments of that nature may log in to this subsystem too.
update XT_YYXT00 set BMXZ00 = BMXZ00 || 'b'
 where XTDM00 = 'K' and strpos(coalesce(BMXZ00, ''), 'b') = 0;

insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00, YGXZ00, PYSM00, WBSM00, XB0000) values
    (1004, 'SB01', '孙设备', 103, '1', 'F60062657E38AB245AAD9FF2F2A221C4', '1', 'ssb', 'bym', '男');
update BM_YGBM00 set XB0000 = '男' where YGBH00 in (1001, 1003, 2002) and XB0000 is null;
update BM_YGBM00 set XB0000 = '女' where YGBH00 in (1002, 2001) and XB0000 is null;

insert into XT_YHBMQX (XTDM00, YGBH00, BMBH00, PLXH00) values ('K', 1004, 103, 1);

-- The equipment keeper enters stock-ins and uses the shell's own items.
insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00)
    select 'SBKF', XTDM00, MKDM00 from XT_XTMK00
     where XTDM00 = 'K' and MKNBMC in ('R_RKDSR', 'R_RKDCX', 'K_KCCX',
                              'S_Exit', 'S_XGKL', 'S_Options', 'S_ZX', 'S_XSGJL',
                              'W_CloseAllWins', 'W_PP', 'W_CD', 'H_About', 'H_XTBZ');
insert into XT_YHZB00 (YGBH00, ZBDM00) values (1004, 'SBKF');

-- The stock-in types: the purchase methods (their ids are the types of the purchase
-- orders), a donation, and an out-type.
insert into SB_RCKLX0 (RCLXID, RCLXMC, RCKBZ0)
    select CGFS00, CGFSMC, '1' from BM_CGFS00;
insert into SB_RCKLX0 (RCLXID, RCLXMC, RCKBZ0) values
    (51, '捐赠入库', '1'),
    (61, '设备调出', '2');

insert into SB_CJ0000 (CJID00, CJBH00, CJMC00, PYSM00, WBSM00, GJMC00) values
    (1, '001', '示范医疗设备有限公司', 'syylsbyxgs', 'fatyyt', '中国'),
    (2, '002', '华光影像设备公司', 'hgyxsbgs', 'wiwyyt', '中国'),
    (3, '003', '远达医用器械进出口公司', 'ydyyqxjckgs', 'fdaeky', '德国');

insert into SB_SBBM00 (SBID00, SBBH00, SBMC00, GG0000, XH0000, JLDW00, CKDJ00, PYSM00, WBSM00) values
    (1, 'SB0001', '多参数监护仪',   '12.1英寸', 'PM-8000',  '台', 28000.00, 'dcsjhy', 'qcojlw'),
    (2, 'SB0002', '输液泵',         '单通道',   'SP-500',   '台',  9800.00, 'syb',    'lis'),
    (3, 'SB0003', '心电图机',       '十二导',   'ECG-1200', '台', 36000.00, 'xdtj',   'nlls'),
    (4, 'SB0004', '医用推车',       '三层',     'TC-3',     '辆',  1200.00, 'yytc',   'aerl'),
    (5, 'SB0005', '血氧探头',       '成人',     'SPO2-A',   '个',   450.00, 'xyttd',  'trru'),
    (6, 'SB0006', '心电导联线',     '五导联',   'EL-5',     '根',   300.00, 'xddlx',  'nlbx'),
    (7, 'SB0007', '电源适配器',     '220V',     'AD-12',    '个',   120.00, 'dysp',   'jity');

insert into SB_CGJH00 (CGJHID, CGJHDH, CGLXID, CGJHRQ, CGJHSJ, CGJHR0, CGQRR0, CGQRRQ, CGQRSJ, CGKSBH, CGJHBZ, BZ0000) values
    (1, '2001', 1, to_char(current_date, 'YYYYMMDD'), '09:00:00', 1002, 1004,
        to_char(current_date, 'YYYYMMDD'), '10:00:00', 103, '0', '年度监护设备'),
    (2, '2002', 2, to_char(current_date, 'YYYYMMDD'), '14:30:00', 1002, 1004,
        to_char(current_date, 'YYYYMMDD'), '15:00:00', 103, '0', null);

insert into SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, GG0000, XH0000, SL0000, JLDW00, DJ0000, CJID00, YTID00, XXYT00, DHBM00, LXR000, LXDH00) values
    (1, 1, 1, '多参数监护仪', '12.1英寸', 'PM-8000', 2, '台', 27500.00, 1, '2', '重症监护', 201, '赵护士', '8001'),
    (2, 1, 2, '输液泵',       '单通道',   'SP-500',  4, '台',  9600.00, 1, '2', '输液治疗', 201, '赵护士', '8001'),
    (3, 2, 4, '医用推车',     '三层',     'TC-3',    3, '辆',  1150.00, 2, '2', null,       202, '钱医生', '8002');

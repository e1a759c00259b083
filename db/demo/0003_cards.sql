-- Card types of the demo hospital, the issuer id printed into its cards, and a
-- staff card for 张仓管 (1001). The staff card is written only where that staff
-- member exists.
insert into IC_KLDM00 (KLDH00, KLMC00, KLLB00, KHQZBH, SYBZ00) values
    ('SLE4442', '院内IC卡',     '0', null,   '1'),
    ('YY-CPU',  '院内CPU卡',    '0', null,   '2'),
    ('YB-CPUK', '医保CPU卡',    '1', 'CPUK', '3'),
    ('YB-MTYB', '门特医保卡',   '1', 'MTYB', '4'),
    ('YB-SFZH', '医保身份证卡', '1', 'YBSF', '5'),
    ('CK',      '磁卡',         '0', null,   '1'),
    ('JMCK',    '加密磁卡',     '0', null,   '0'),
    ('ALL',     '全部卡',       '0', null,   '1'),
    ('YY-ALL',  '全部院内卡',   '0', null,   '1'),
    ('YB-ALL',  '全部医保卡',   '1', null,   '1')
on conflict (KLDH00) do nothing;

insert into IC_YYID00 (YYID00, YYMC00) values
    ('000001', '示范市第一人民医院')
on conflict (YYID00) do nothing;

insert into IC_YHXX00 (YGBH00, ICKH00, ICKNBH, ZT0000)
select 1001, '1000001000001001', '2000001000001001', '1'
 where exists (select 1 from BM_YGBM00 where YGBH00 = 1001)
   and not exists (select 1 from IC_YHXX00 where ICKH00 = '1000001000001001');

-- Demo notices: two valid ones for the storerooms (one of them to every subsystem),
-- one expired; the message polling is on, every half minute.
insert into XT_XTTSXX (XTDM00, XXXZ00, TITLE0, XXNR00, XXNR01, FOOTER, JSKSBH, CZYKS0,
                       CZRQ00, YXQ000)
select v.* from (values
    ('K', '1', '月末盘点安排', '本月末请各库房于28日前完成盘点，盘点单审核后方可月结。',
     convert_to('<p>盘点范围：<b>物资总库</b>、<b>卫生材料库</b>。</p>', 'UTF8'),
     '物资总库 发布', '101,102', 101::bigint,
     to_char(current_date - 1, 'YYYYMMDD'), to_char(current_date + 30, 'YYYYMMDD')),
    ('-1', '0', '系统升级通知', '本周六22:00至24:00系统升级，期间请勿登录。',
     null::bytea, '信息中心', null, 101::bigint,
     to_char(current_date, 'YYYYMMDD'), to_char(current_date + 7, 'YYYYMMDD')),
    ('K', '1', '旧通知', '上月入库单请于5日前审核完毕。', null::bytea, '物资总库 发布', null,
     101::bigint, to_char(current_date - 40, 'YYYYMMDD'), to_char(current_date - 10, 'YYYYMMDD'))
) as v
where not exists (select 1 from XT_XTTSXX);

insert into XT_XTCS00 (NAME00, VALUE0, BZ0000)
select 'HT_SFQYXTXXTSGN', 'Y', '启用系统消息提示'
 where not exists (select 1 from XT_XTCS00 where NAME00 = 'HT_SFQYXTXXTSGN');
insert into XT_XTCS00 (NAME00, VALUE0, BZ0000)
select 'HT_XTXXTSSJJG', '30000', '系统消息提示间隔(毫秒)'
 where not exists (select 1 from XT_XTCS00 where NAME00 = 'HT_XTXXTSSJJG');

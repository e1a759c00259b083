-- The small dictionaries of the demo hospital: countries for the vendor window, and the
-- equipment vendors (taken over into the vendor dictionary) with their contacts.
insert into BM_GJBM00 (GJBH00, GJMC00, PYSM00, WBSM00) values
    ('156', '中国', 'zg', 'kl'),
    ('276', '德国', 'dg', 'tl'),
    ('392', '日本', 'rb', 'js'),
    ('840', '美国', 'mg', 'ul'),
    ('826', '英国', 'yg', 'al');

update BM_CJ0000 set SZDQMC = '山东济南', LXRXM0 = '刘经理', LXDH00 = '0531-82345678',
                     LXDZ00 = '济南市历下区经十路88号', KHYH00 = '工商银行济南分行',
                     YHZH00 = '1602001234567890'
 where CJBH00 = '001';
update BM_CJ0000 set SZDQMC = '江苏南京', LXRXM0 = '陈工', LXDH00 = '025-66881234',
                     LXDZ00 = '南京市江宁区科学园18号', KHYH00 = '建设银行南京分行',
                     YHZH00 = '3205001122334455'
 where CJBH00 = '002';
update BM_CJ0000 set SZDQMC = '上海', LXRXM0 = '周女士', LXDH00 = '021-55667788',
                     LXDZ00 = '上海市浦东新区外高桥保税区2号', KHYH00 = '中国银行上海分行',
                     YHZH00 = '4563001234500001'
 where CJBH00 = '003';

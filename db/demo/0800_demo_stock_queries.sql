-- Stock queries on the demo database, in the 卫生材料库 (102): the syringes of 5 ml lie
-- under their lower limit (库缺预警), the syringes of 10 ml are used up, issued to 内科,
-- and the batch of gauze expires at the end of this month (效期管理). Each of its goods
-- is kept with a lower limit of a few packages so that the shortage list shows what
-- matters. The issue is posted by the out-document posting as its confirmation does it.

update WZ_WZXX00 x
   set KCXX00 = 2
  from BM_WZDM00 d
 where d.WZDMID = x.WZDMID
   and d.KFBMBH = 102;

update WZ_WZXX00 x
   set KCXX00 = (select floor(sum(k.KCZSL0) / x.BZBHSL) + 30 from WZ_KC0000 k
                  where k.KCBMBH = 102 and k.WZID00 = x.WZID00)
  from BM_WZDM00 d
 where d.WZDMID = x.WZDMID
   and d.WZMC00 = '一次性使用无菌注射器 带针'
   and x.WZGG00 = '5ml';

do $$
declare
    v_doc bigint;
begin
    insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                           RKYGBH, CGYGBH)
    select '2', '21', 102, 102, '卫生材料库', b.BMBH00, b.BMMC00,
           SF_WZ_GETDJH('WZ_RCK000', '2'), 1001,
           (select y.YGBH00 from BM_YGBM00 y where y.BMBH00 = b.BMBH00 order by y.YGBH00 limit 1)
      from BM_BMBM00 b
     where b.BMBH00 = 201
    returning RCKID0 into v_doc;
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, CJID00, GG0000,
                           PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                           CGJ000, CKPFJ0, CKLSJ0, ZJE000)
    select v_doc, k.WZID00, k.WZDMID, k.KCID00, k.WZMC00, k.WZSXMC, k.CJID00, k.GG0000,
           k.PH0000, k.YXQ000, k.SXRQ00, x.JLDW00, x.BZDW00, k.ZHL000, k.KCZSL0, k.BZDJ00,
           k.CGJ000, k.CKPFJ0, k.CKLSJ0, round(k.KCZSL0 * k.CKPFJ0, 2)
      from WZ_KC0000 k
      join WZ_WZXX00 x on x.WZID00 = k.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
     where k.KCBMBH = 102
       and k.KCZSL0 > 0
       and d.WZMC00 = '一次性使用无菌注射器 带针'
       and x.WZGG00 = '10ml'
     order by k.KCID00;
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = 1001,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_doc;
end
$$;

update WZ_KC0000 k
   set SXRQ00 = to_char(date_trunc('month', clock_timestamp()) + interval '1 month - 1 day',
                        'YYYYMMDD')
  from WZ_WZXX00 x
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where x.WZID00 = k.WZID00
   and k.KCBMBH = 102
   and d.WZMC00 = '医用脱脂纱布块'
   and x.WZGG00 = '7.5cm×7.5cm×8层';

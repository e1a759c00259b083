-- Returns to stock on the demo database: returns are booked as in-type returns ('07')
-- entered in packages, and a department's application as an in-type return too. The
-- clinical group may apply for returns (退库单申请); 内科 has applied to give two packages
-- of cotton swabs back to the 卫生材料库, which the storeroom finds among its entered
-- returns.
insert into XT_XTCS00 (NAME00, VALUE0, BZ0000)
select 'WZ_WZTKZHTKXS', '0', '退库方式：0 按包装入库退库'
 where not exists (select 1 from XT_XTCS00 where NAME00 = 'WZ_WZTKZHTKXS');
insert into XT_XTCS00 (NAME00, VALUE0, BZ0000)
select 'WZ_TKSQ_FCKJL', 'N', '退库申请按入库记录'
 where not exists (select 1 from XT_XTCS00 where NAME00 = 'WZ_TKSQ_FCKJL');

insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00)
select 'WZKS', XTDM00, MKDM00 from XT_XTMK00
 where XTDM00 = 'K' and MKNBMC = 'R_TKDSQ'
   and not exists (select 1 from XT_ZBQX00 q
                    where q.ZBDM00 = 'WZKS' and q.MKDM00 = XT_XTMK00.MKDM00);

do $$
declare
    v_doc bigint;
begin
    insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                           KDRQ00, KDSJ00, RKYGBH, BZ0000)
    values ('1', '07', 102, 201, '内科', 102, '卫生材料库', SF_WZ_GETDJH('WZ_RCK000', '1'),
            to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),
            2001, '内科退库申请')
    returning RCKID0 into v_doc;
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, CJID00, CJMC00, GG0000,
                           PH0000, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0,
                           CKLSJ0, KL0000, ZJE000)
    select v_doc, k.WZID00, k.WZDMID, k.WZMC00, k.WZSXMC, k.CJID00, j.SCCJZW, k.GG0000,
           k.PH0000, x.JLDW00, x.BZDW00, x.BZBHSL, 2 * x.BZBHSL, k.BZDJ00, k.CGJ000,
           k.CGJ000, k.CKLSJ0, 1, round(2 * k.BZDJ00, 2)
      from WZ_KC0000 k
      join WZ_WZXX00 x on x.WZID00 = k.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join BM_WZSCCJ j on j.CJID00 = k.CJID00
     where k.KCBMBH = 102
       and d.WZMC00 = '医用棉签'
       and x.WZGG00 = '10cm'
     order by k.KCID00
     limit 1;
end
$$;

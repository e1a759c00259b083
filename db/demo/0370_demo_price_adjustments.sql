-- Price adjustments and a supplier return on the demo database: the 卫生材料库 has a
-- confirmed adjustment of its first batch (the new prices applied by SP_WZ_PCTJQR as
-- 调价单确认 does it), an open one of its second batch waiting in 调价单确认, and an
-- entered supplier return (退货单) of 2 packages of its third batch to the batch's
-- supplier.

do $$
declare
    v_id    bigint;
    v_msg   record;
    v_batch record;
    v_doc   bigint;
    v_n     integer := 0;
begin
    for v_batch in
        select k.*, x.BZDW00 as X_BZDW00, x.JLDW00 as X_JLDW00
          from WZ_KC0000 k
          join WZ_WZXX00 x on x.WZID00 = k.WZID00
         where k.KCBMBH = 102
           and k.KCZSL0 >= 2 * k.ZHL000
           and k.BZDJ00 > 0
           and coalesce(k.ZHL000, 0) > 0
         order by k.KCID00
         limit 3
    loop
        v_n := v_n + 1;
        if v_n <= 2 then
            v_id := nextval('SQ_WZ_PCTJ00_TJLSH0');
            insert into WZ_PCTJ00 (TJLSH0, TJDH00, KCBMBH, DJRQ00, DJSJ00, DJR000, ZT0000)
            values (v_id, SF_WZ_GETDJH('WZ_PCTJ00', '1'), 102,
                    to_char(clock_timestamp(), 'YYYYMMDD'),
                    to_char(clock_timestamp(), 'HH24:MI:SS'), 1001, '0');
            insert into WZ_PCTJMX (TJLSH0, KCID00, PH0000, WZID00, WZMC00, GG0000, KCSL00,
                                   BZKCSL, ZHL000, TJDW00, BZDJ00, CGJ000, CKPFJ0, CKLSJ0,
                                   XBZDJ0, XCKLSJ, XCKPFJ, XCGJ00, WZJCL0, BZ0000)
            values (v_id, v_batch.KCID00, v_batch.PH0000, v_batch.WZID00, v_batch.WZMC00,
                    v_batch.GG0000, v_batch.KCZSL0, v_batch.BZKCSL, v_batch.ZHL000,
                    v_batch.X_BZDW00, v_batch.BZDJ00, v_batch.CGJ000, v_batch.CKPFJ0,
                    v_batch.CKLSJ0, round(v_batch.BZDJ00 * 1.1, 2),
                    coalesce(v_batch.CKLSJ0, v_batch.CKPFJ0),
                    round(v_batch.BZDJ00 * 1.1, 2) / v_batch.ZHL000,
                    round(v_batch.BZDJ00 * 1.1, 2) / v_batch.ZHL000, 0,
                    case v_n when 1 then '供货价上调' else '待确认' end);
            if v_n = 1 then
                select * into v_msg from SP_WZ_PCTJQR(v_id, 1001, 102);
                if v_msg.P_YHMSG0 <> '' then
                    raise exception '%', v_msg.P_YHMSG0;
                end if;
            end if;
        else
            insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                                   RCKDH0, RKYGBH, CGYGBH, KDRQ00, KDSJ00, BZ0000)
            select '1', '02', 102, g.GHDWID, g.GHDWMC, 102, '卫生材料库',
                   SF_WZ_GETDJH('WZ_RCK000', '1'), 1001,
                   (select y.YGBH00 from BM_YGBM00 y where y.YGXZ00 like '%6%'
                     order by y.YGBH00 limit 1),
                   to_char(clock_timestamp(), 'YYYYMMDD'),
                   to_char(clock_timestamp(), 'HH24:MI:SS'), '包装破损退回'
              from BM_WZGHDW g
             where g.ZFBZ00 = '0'
             order by g.GHDWID
             limit 1
            returning RCKID0 into v_doc;
            insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, CJID00, GG0000,
                                   PH0000, YXQ000, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                                   CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000)
            values (v_doc, v_batch.WZID00, v_batch.WZDMID, v_batch.WZMC00, v_batch.WZSXMC,
                    v_batch.CJID00, v_batch.GG0000, v_batch.PH0000, 0, v_batch.X_JLDW00,
                    v_batch.X_BZDW00, v_batch.ZHL000, -2 * v_batch.ZHL000, v_batch.BZDJ00,
                    v_batch.CGJ000, v_batch.CKPFJ0, v_batch.CKLSJ0, 0,
                    -round(2 * v_batch.BZDJ00, 2));
        end if;
    end loop;
end
$$;

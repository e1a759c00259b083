-- Month closes of the 卫生材料库 (102): three months ago it received four materials of
-- three categories it had not held before, two months ago and last month it issued some of them to
-- 内科. The first two of those months are closed formally, last month preliminarily, so
-- that WZ01 sees 库存物资增减月报表 with a month to close (正式结转) and months to look at.
-- The documents are posted today as their confirmations post them, then dated back
-- before any close; every document dated back then takes a number of its own day.
-- This file comes after every other demo file that moves stock: once a month is closed
-- no document may be dated into it, and the demo files before it date their documents
-- back over the past year. Only the count sheets of today (9910) come after it.

-- The demo's categories in the decrease by department: 低值易耗品 under 低值易耗.
insert into WZ_JSLBDZ (WZSXBH, JSLB00) values ('5', '2')
    on conflict (WZSXBH) do update set JSLB00 = excluded.JSLB00;

do $$
declare
    v_store constant bigint := 102;
    v_month text;
    v_doc   bigint;
    v_item  record;
    v_ref   text;
    v_i     integer := 0;
    v_items bigint[];
begin
    v_items := array(
        select distinct on (substr(d.WZDMBM, 1, 3)) x.WZID00
          from WZ_WZXX00 x
          join BM_WZDM00 d on d.WZDMID = x.WZDMID
         where d.KFBMBH = v_store and x.SFYX00 = 'Y' and d.SFYX00 = 'Y'
           and substr(d.WZDMBM, 1, 3) in ('102', '105', '301', '401')
           and not exists (select 1 from WZ_KC0000 k where k.KCBMBH = v_store and k.WZID00 = x.WZID00)
         order by substr(d.WZDMBM, 1, 3), d.WZDMBM, x.WZID00);

    -- Received three months ago: 20 packages of each.
    v_month := to_char(date_trunc('month', clock_timestamp()) - interval '3 months', 'YYYYMM');
    insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                           RKYGBH, CGYGBH, BZ0000)
    select '1', '01', v_store, g.GHDWID, g.GHDWMC, v_store, '卫生材料库',
           SF_WZ_GETDJH('WZ_RCK000', '1'), 1001, 1002, '季度采购'
      from BM_WZGHDW g order by g.GHDWID limit 1
    returning RCKID0 into v_doc;
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, GJMC00,
                           PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                           CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000)
    select v_doc, x.WZID00, x.WZDMID, d.WZMC00, s.WZSXMC, x.WZGG00, x.CJID00, x.GJMC00,
           v_month || '01', 36, to_char(clock_timestamp() + interval '3 years', 'YYYYMMDD'),
           x.JLDW00, x.BZDW00, x.BZBHSL, 20 * x.BZBHSL, x.RKDJ00, x.CKDJ00, x.CKDJ00, x.LSJ000,
           1, 20 * x.RKDJ00
      from WZ_WZXX00 x
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join BM_WZSX00 s on s.WZSXBH = x.SXDM00
     where x.WZID00 = any(v_items)
     order by x.WZID00;
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = 1001, QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_doc;
    perform SP_WZ_RKDTJ0(v_doc, 0, 1001, v_store, '0');
    update WZ_RCK000
       set ZTBZ00 = '3', SHJSR0 = 1001, QRRQ00 = v_month || '05', QRSJ00 = '09:30:00',
           SHRQ00 = v_month || '05', SHSJ00 = '10:00:00', KDRQ00 = v_month || '05',
           KDSJ00 = '09:00:00'
     where RCKID0 = v_doc;

    -- Issued to 内科 two months ago and last month: 5, then 3 packages of every item.
    foreach v_ref in array array['2:5', '1:3'] loop
        v_month := to_char(date_trunc('month', clock_timestamp())
                           - (split_part(v_ref, ':', 1) || ' months')::interval, 'YYYYMM');
        insert into WZ_RCK000 (RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                               RKYGBH, CGYGBH)
        select '2', '21', v_store, v_store, '卫生材料库', b.BMBH00, b.BMMC00,
               SF_WZ_GETDJH('WZ_RCK000', '2'), 1001,
               (select y.YGBH00 from BM_YGBM00 y where y.BMBH00 = b.BMBH00 order by y.YGBH00 limit 1)
          from BM_BMBM00 b
         where b.BMBH00 = 201
        returning RCKID0 into v_doc;
        insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, WZSXMC, CJID00, GG0000,
                               PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                               CGJ000, CKPFJ0, CKLSJ0, ZJE000)
        select v_doc, k.WZID00, k.WZDMID, k.KCID00, k.WZMC00, k.WZSXMC, k.CJID00, k.GG0000,
               k.PH0000, k.YXQ000, k.SXRQ00, x.JLDW00, x.BZDW00, k.ZHL000,
               split_part(v_ref, ':', 2)::numeric * k.ZHL000, k.BZDJ00, k.CGJ000, k.CKPFJ0,
               k.CKLSJ0, round(split_part(v_ref, ':', 2)::numeric * k.ZHL000 * k.CKPFJ0, 2)
          from WZ_KC0000 k
          join WZ_WZXX00 x on x.WZID00 = k.WZID00
         where k.KCBMBH = v_store
           and k.WZID00 = any(v_items)
         order by k.KCID00;
        update WZ_RCK000
           set ZTBZ00 = '2', QRJSR0 = 1001, QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
               QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
         where RCKID0 = v_doc;
        update WZ_RCK000
           set ZTBZ00 = '3', SHJSR0 = 1001, QRRQ00 = v_month || '12', QRSJ00 = '14:00:00',
               SHRQ00 = v_month || '12', SHSJ00 = '15:00:00', KDRQ00 = v_month || '12',
               KDSJ00 = '13:30:00'
         where RCKID0 = v_doc;
    end loop;

    -- The documents dated back take the numbers of the day they were entered on, as
    -- their day's numbering would have given them (today's numbers stay).
    update WZ_RCK000 h
       set RCKDH0 = n.number
      from (select d.RCKID0,
                   d.RCKLB0 || substr(d.KDRQ00, 3, 6)
                   || lpad(row_number() over (partition by d.RCKLB0, d.KDRQ00
                                              order by d.KDSJ00, d.RCKID0)::text, 5, '0')
                   as number
              from WZ_RCK000 d
             where d.KDRQ00 < to_char(clock_timestamp(), 'YYYYMMDD')) n
     where h.RCKID0 = n.RCKID0;

    -- Two months closed formally, the last one preliminarily.
    for v_i in 1..2 loop
        select r.AS_MONTH, r.AS_YHMSG0 into v_month, v_ref from SP_WZ_YJYJ00(v_store) r;
        if v_ref is not null then
            raise exception '%', v_ref;
        end if;
        select r.AS_YHMSG0 into v_ref from SP_WZ_YJZSJZ(v_store, v_month) r;
        if v_ref is not null then
            raise exception '%', v_ref;
        end if;
    end loop;
    select r.AS_YHMSG0 into v_ref from SP_WZ_YJYJ00(v_store) r;
    if v_ref is not null then
        raise exception '%', v_ref;
    end if;
end
$$;

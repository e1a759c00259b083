-- Count sheets on the demo database, in the 卫生材料库 (102), both made by 张仓管 over
-- the storeroom's whole stock: one confirmed today with its P&L (盘点单查询 lists it with
-- its default dates), and one still open, waiting in 盘点单修改 and 盘点单审核. On each,
-- the first material was counted one package short (破损) and the second one package
-- over; every other line was counted as booked. Quantities are stored in measuring
-- units, as the count windows store them.
-- The sheets are made after every demo document that moves stock, those dated back
-- included, so that what they show as booked is the stock of their day. A demo database
-- made while they came earlier (file 0850) has them already and gets none again.

do $$
declare
    v_sheet bigint;
    v_n     integer;
    d       integer := wz_amount_decimals();
begin
    if exists (select 1 from WZ_PD0000 where PDBMBH = 102) then
        return;
    end if;
    for v_n in 1 .. 2 loop
        v_sheet := nextval('SQ_WZ_PD0000_PDID00');
        insert into WZ_PD0000 (PDID00, PDBMBH, PDRQ00, PDSJ00, PDRBH0, WZSXMC)
        values (v_sheet, 102, to_char(clock_timestamp(), 'YYYYMMDD'),
                to_char(clock_timestamp(), 'HH24:MI:SS'), 1001, '<全部>');
        insert into WZ_PDMX00 (PDID00, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00, DJ0000,
                               ZMS000, ZMJE00, SWS000, SWJE00, YKS000, YKJE00, HGH000, BZ0000,
                               PH0000, XZZD01, XZZD02, XZZD03, XZZD04, DJ0001, ZMJE01, SWJE01,
                               YKJE01)
        select v_sheet, s.WZID00, s.WZMC00, s.WZSXMC, s.GG0000, s.WZXH00, s.JLDW00, s.CKPFJ0,
               s.KCZSL0, s.KCZJE0,
               s.KCZSL0 + c.packages * u.n,
               wz_round_amount(s.KCZJE0 + wz_round_amount(c.packages * s.PFJBZ0, d), d),
               c.packages * u.n,
               wz_round_amount(c.packages * s.PFJBZ0, d),
               s.HGH000, c.reason, s.PH0000, s.XZZD01, s.XZZD02, s.XZZD03, s.XZZD04, s.CKLSJ1,
               s.LSZJE0,
               wz_round_amount(s.LSZJE0 + wz_round_amount(c.packages * coalesce(s.LSJBZ0, 0), d), d),
               wz_round_amount(c.packages * coalesce(s.LSJBZ0, 0), d)
          from (select v.*, row_number() over (order by v.WZDMID, v.WZID00) as r
                  from VW_WZ_KCZSDJ v
                 where v.KCBMBH = 102) s
         cross join lateral (select case when coalesce(s.BZBHSL, 0) = 0 then 1
                                         else s.BZBHSL end as n) u
         cross join lateral (select case when s.r = 1 and s.KCSL00 >= 1 then -1
                                         when s.r = 2 then 1
                                         else 0 end as packages,
                                    case when s.r = 1 and s.KCSL00 >= 1 then '破损'
                                         when s.r = 2 then '上次少记' end as reason) c
         order by s.r;
        if v_n = 1 then
            update WZ_PD0000
               set PDBZ00 = '1', QRRBH0 = 1001,
                   QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
                   QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'),
                   YKJE00 = (select coalesce(sum(YKJE00), 0) from WZ_PDMX00
                              where PDID00 = v_sheet),
                   BZ0000 = '月末盘点'
             where PDID00 = v_sheet;
        end if;
    end loop;
end
$$;

-- The report result table as the report routines share it, and the posted movements
-- the stock reports read.
--
-- WZ_TEMP00 holds nothing that must survive a crash (runs are read right after they are
-- written and purged after a day), so it is unlogged: a report writes no WAL. Its value
-- columns SDJ000 ... SJCJE0 were text; as text a sorted report grid puts "100" before
-- "9", so they become numbers. A numeric keeps the scale it was written with, so the
-- figures print as the routines write them.

alter table WZ_TEMP00 set unlogged;

create function wz_numeric_or_null(p text) returns numeric
    language sql immutable
    as $$
        select case when trim(p) ~ '^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)$' then trim(p)::numeric end
    $$;

alter table WZ_TEMP00
    alter column SDJ000 type numeric using wz_numeric_or_null(SDJ000),
    alter column SZJSL0 type numeric using wz_numeric_or_null(SZJSL0),
    alter column SZJJE0 type numeric using wz_numeric_or_null(SZJJE0),
    alter column SJSSL0 type numeric using wz_numeric_or_null(SJSSL0),
    alter column SJSJE0 type numeric using wz_numeric_or_null(SJSJE0),
    alter column SJCS00 type numeric using wz_numeric_or_null(SJCS00),
    alter column SJCJE0 type numeric using wz_numeric_or_null(SJCJE0);

drop function wz_numeric_or_null(text);

-- The stock-in summary by category, as 0150 made it, writing SJCJE0 as a number: the
-- summed amount rounded to 4 decimals and shown with at least 2 (12.5 -> 12.50,
-- 3.125 -> 3.125), as the text it wrote before.
create or replace function SP_WZ_RKDHZ0(AD_IDIN00 bigint,
                                        out AD_ID0000 bigint, out AS_YHMSG0 text,
                                        out AS_SYSMSG text)
    language plpgsql volatile
    as $$
begin
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AD_IDIN00 is null then
        AS_YHMSG0 := '汇总编号为空，不能汇总！';
        return;
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, WZMC00, WZSXMC, WZGG00, JCS000, SJCJE0)
    select AD_ID0000,
           row_number() over (order by g.code nulls last, g.level1 nulls last,
                                       g.level2 nulls last),
           left(g.level1, 30), g.level2, g.code, g.amount,
           round(round(g.amount, 4), greatest(2, scale(trim_scale(round(g.amount, 4)))))
      from (select trim(t.WZGG00) as code, trim(t.WZSXMC) as level1,
                   trim(t.WZMC00) as level2, coalesce(sum(t.JCS000), 0) as amount
              from WZ_TEMP00 t
             where t.TJID00 = AD_IDIN00
             group by trim(t.WZGG00), trim(t.WZSXMC), trim(t.WZMC00)) g;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '入库单汇总失败！';
        AS_SYSMSG := SQLERRM;
end;
$$;

-- ---------------------------------------------------------------------------------
-- Posted movements: one row per document line that moved stock, exactly the lines the
-- ledger check counts through VW_WZ_KCYD_RK, VW_WZ_KCYD_CK and VW_WZ_KCYD_BS
-- (reversals included, so that they net out; a loss that moved no storeroom stock is
-- none). YDSL00 and YDJE00 are the signed change of the storeroom's stock, in
-- measuring units and in the amount the posting moved (out-lines negated), so that the
-- sums up to any instant are the stock at that instant. Rows are dated by their
-- document's confirmation (QRRQ00, QRSJ00); compare instants as row values:
--     (QRRQ00, QRSJ00) <= (?, ?)
-- YDLY00 names the kind: 'RK' in-lines, 'CK' out-lines, 'BS' losses.
create view VW_WZ_YDMX00 as
select h.KFBMBH as KCBMBH, m.KCID00, h.RCKID0, m.RCKMXH, h.RCKLB0, h.RCKLX0,
       t.RCKBMC::varchar(20) as RCKBMC, h.RCKDH0::varchar(20) as RCKDH0, h.ZTBZ00,
       m.CXBZ00, h.QRRQ00, h.QRSJ00, h.FHBMBH, h.FHBMMC::varchar(60) as FHBMMC, h.SHBMBH,
       h.SHBMMC::varchar(60) as SHBMMC, m.WZID00, x.WZDMID, d.WZDMBM, m.WZMC00, m.WZSXMC,
       m.GG0000, m.PH0000, m.CRKSL0, m.ZJE000, m.JZJE00,
       case when h.RCKLB0 = '1' then m.CRKSL0 else -m.CRKSL0 end as YDSL00,
       case when h.RCKLB0 = '1' then m.JZJE00 else -m.JZJE00 end as YDJE00,
       (case when h.RCKLB0 = '1' then 'RK' else 'CK' end)::varchar(2) as YDLY00
  from WZ_RCK000 h
  join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
  left join BM_RCKLB0 t on t.RCKBBH = h.RCKLX0
  left join WZ_WZXX00 x on x.WZID00 = m.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where m.KCID00 is not null
   and m.JZJE00 is not null
   and h.RCKLX0 <> '27'
   and (h.RCKLB0 = '1' or h.ZTBZ00 in ('2', '3', '5'))
union all
select coalesce(h.FHBMBH, h.KFBMBH), m.KCID00, h.RCKID0, m.RCKMXH, h.RCKLB0, h.RCKLX0,
       t.RCKBMC::varchar(20), h.RCKDH0::varchar(20), h.ZTBZ00, m.CXBZ00, h.QRRQ00, h.QRSJ00,
       h.FHBMBH, h.FHBMMC::varchar(60), h.SHBMBH, h.SHBMMC::varchar(60), m.WZID00, x.WZDMID,
       d.WZDMBM, m.WZMC00, m.WZSXMC, m.GG0000, m.PH0000, m.CRKSL0, m.ZJE000, m.JZJE00,
       -m.CRKSL0, -m.JZJE00, 'BS'::varchar(2)
  from WZ_RCK000 h
  join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
  left join BM_RCKLB0 t on t.RCKBBH = h.RCKLX0
  left join WZ_WZXX00 x on x.WZID00 = m.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where h.RCKLB0 = '2'
   and h.RCKLX0 = '27'
   and m.JZJE00 is not null;

-- The movements of a storeroom up to an instant: headers by storeroom and confirmation
-- instant (replacing the index by storeroom and date alone), losses by the storeroom
-- whose stock they took.
create index WZ_RCK000_KFBMBH_QRSJ on WZ_RCK000 (KFBMBH, QRRQ00, QRSJ00);
drop index WZ_RCK000_KFBMBH_QRRQ00;
create index WZ_RCK000_BS_KCBMBH on WZ_RCK000 ((coalesce(FHBMBH, KFBMBH)), QRRQ00, QRSJ00)
    where RCKLX0 = '27';

-- Batches with stock by expiry date (the expiry query).
create index WZ_KC0000_KCBMBH_SXRQ00 on WZ_KC0000 (KCBMBH, SXRQ00) where KCZSL0 > 0;

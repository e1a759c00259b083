-- Batch price adjustments (调价单).
--
-- A storeroom enters an adjustment (WZ_PCTJ00, open '0') with one line per stock batch
-- of its own (WZ_PCTJMX): the batch's old prices and the new package purchase price and
-- retail price typed for it. SP_WZ_PCTJQR applies an open adjustment: each batch takes
-- its new prices, and as stock is kept at cost, its amount becomes its quantity at the
-- new purchase price; the difference moves through wz_kc_move and the line records it
-- (TJJE00), so that the ledger check counts it through VW_WZ_KCYD_TJ.

create sequence SQ_WZ_PCTJ00_TJLSH0 start 1000;

create table WZ_PCTJ00 (
    TJLSH0  bigint       primary key,
    TJDH00  varchar(20),
    KCBMBH  bigint       not null,          -- storeroom
    DJRQ00  char(8),                        -- entered: date and time of the server
    DJSJ00  char(8),
    DJR000  bigint,                         -- maker (staff id)
    ZT0000  char(1)      not null default '0' check (ZT0000 in ('0', '1')),
    QRRQ00  char(8),                        -- confirmed: date, time, confirmer
    QRSJ00  char(8),
    QRR000  bigint
);
create index WZ_PCTJ00_KCBMBH on WZ_PCTJ00 (KCBMBH, ZT0000, TJLSH0);
create index WZ_PCTJ00_QRRQ00 on WZ_PCTJ00 (KCBMBH, QRRQ00);

-- One line per batch and adjustment.
create table WZ_PCTJMX (
    TJLSH0  bigint       not null references WZ_PCTJ00 (TJLSH0),
    KCID00  bigint       not null,          -- the batch (WZ_KC0000.KCID00)
    PH0000  varchar(40),
    WZID00  bigint,
    WZMC00  varchar(50),
    GG0000  varchar(50),
    KCSL00  numeric,                        -- the batch's stock when picked, measuring units
    BZKCSL  numeric,                        -- the same in packages
    ZHL000  numeric,                        -- units per package
    TJDW00  varchar(20),                    -- package unit
    BZDJ00  numeric,                        -- old package purchase price
    CGJ000  numeric,                        -- old prices per measuring unit
    CKPFJ0  numeric,
    CKLSJ0  numeric,
    XBZDJ0  numeric,                        -- new package purchase price
    XCKLSJ  numeric,                        -- new retail price per measuring unit
    XCKPFJ  numeric,                        -- new issue and purchase price per unit
    XCGJ00  numeric,
    WZJCL0  numeric,                        -- new markup
    BZ0000  varchar(200),
    QRKCSL  numeric,                        -- the batch's quantity at confirmation
    TJJE00  numeric,                        -- the amount the batch gained at confirmation
    primary key (TJLSH0, KCID00)
);
create index WZ_PCTJMX_KCID00 on WZ_PCTJMX (KCID00);

-- ---------------------------------------------------------------------------------
-- Adjustment headers with the names of storeroom, maker and confirmer.
create view VW_WZ_PCTJ00 as
select h.TJLSH0, h.TJDH00, h.ZT0000, h.KCBMBH, b.BMMC00 as KCBMMC, h.DJRQ00, h.DJSJ00,
       h.DJR000, m.ZWXM00 as DJRXM0, h.QRRQ00, h.QRSJ00, h.QRR000, q.ZWXM00 as QRRXM0
  from WZ_PCTJ00 h
  left join BM_BMBM00 b on b.BMBH00 = h.KCBMBH
  left join BM_YGBM00 m on m.YGBH00 = h.DJR000
  left join BM_YGBM00 q on q.YGBH00 = h.QRR000;

-- Adjustment lines with the names, categories, units and prices of their item rows and
-- batches. A batch that is gone leaves its line with the values the line keeps.
create view VW_WZ_PCTJMX as
select m.TJLSH0, m.KCID00, m.PH0000, m.WZID00, x.WZDMID, m.WZMC00, m.GG0000, x.WZXH00,
       left(nullif(concat(trim(m.GG0000), trim(x.WZXH00)), ''), 100) as GGXH00,
       coalesce(nullif(trim(k.WZSXMC), ''), c.WZSXMC) as WZSXMC, c.WZLBMC, d.WZDMBM,
       x.SXDM00, coalesce(k.CJID00, x.CJID00) as CJID00, j.SCCJZW as CJMC00,
       coalesce(k.GJMC00, x.GJMC00) as GJMC00, x.JLDW00,
       coalesce(m.TJDW00, x.BZDW00) as BZDW00, m.ZHL000 as BZBHSL, x.HGH000,
       m.KCSL00, m.BZKCSL, k.KCZJE0, m.BZDJ00 as CGJBZ0, m.BZDJ00, m.CGJ000,
       m.CGJ000 as YCGJ00, m.CKPFJ0, m.CKLSJ0, x.WZJCL0, m.XBZDJ0, m.XCKLSJ, m.XCKPFJ,
       m.XCGJ00, m.WZJCL0 as XWZJCL, m.BZ0000, k.XZZD01, k.XZZD02, k.XZZD03, k.XZZD04,
       d.PYSM00, d.WBSM00, m.QRKCSL, m.TJJE00
  from WZ_PCTJMX m
  left join WZ_KC0000 k on k.KCID00 = m.KCID00
  left join WZ_WZXX00 x on x.WZID00 = m.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join VW_WZ_WZDMLB c on c.WZDMID = x.WZDMID
  left join BM_WZSCCJ j on j.CJID00 = coalesce(k.CJID00, x.CJID00);

-- One row per adjustment line with its header's columns and state text: what the
-- adjustment note prints and the query selects by. The stock printed is the batch's
-- quantity at confirmation, while open the quantity when it was picked.
create view VW_WZ_WZPCTJ as
select h.TJLSH0, h.TJDH00, h.KCBMBH, h.KCBMMC, h.ZT0000,
       case h.ZT0000 when '1' then '已确认' else '未确认' end as ZTBZ00,
       h.DJRQ00, h.DJSJ00, h.DJR000, h.DJRXM0, h.QRRQ00, h.QRSJ00, h.QRR000, h.QRRXM0,
       m.KCID00, m.WZID00, m.WZMC00, m.GG0000, m.WZXH00, m.GGXH00, m.JLDW00, m.BZDW00,
       m.PH0000, coalesce(m.QRKCSL, m.KCSL00) as KCSL00, m.BZKCSL, m.BZBHSL, m.BZDJ00,
       m.XBZDJ0, m.CGJ000, m.XCGJ00, m.CKPFJ0, m.XCKPFJ, m.CKLSJ0, m.XCKLSJ, m.XWZJCL,
       m.TJJE00, m.BZ0000
  from VW_WZ_PCTJ00 h
  join VW_WZ_PCTJMX m on m.TJLSH0 = h.TJLSH0;

-- What confirmed adjustments moved, for the ledger check (see VW_WZ_KCYD_RK in 0031):
-- no quantity, the amount each batch gained.
create view VW_WZ_KCYD_TJ as
select m.KCID00, h.KCBMBH, 0::numeric as YDSL00, m.TJJE00 as YDJE00,
       m.TJLSH0 as DJID00, m.KCID00 as DJMXID
  from WZ_PCTJMX m
  join WZ_PCTJ00 h on h.TJLSH0 = m.TJLSH0
 where h.ZT0000 = '1'
   and m.TJJE00 is not null;

-- ---------------------------------------------------------------------------------
-- SP_WZ_PCTJQR(adjustment, confirmer, storeroom) applies an open adjustment of the
-- storeroom, in the caller's transaction. P_YHMSG0 is blank when it was applied; else
-- it tells the user why not (P_SYSMSG the detail) and nothing was changed.
--
-- Locks: the adjustment, then (as every posting) the item locks of the storeroom and
-- the batches in KCID00 order. Per line: BZDJ00, CGJ000, CKPFJ0 and CKLSJ0 of the
-- batch take the new prices and its amount becomes round(KCZSL0 x XCGJ00, 2); the line
-- records the quantity (QRKCSL) and what the amount gained (TJJE00). A batch gone
-- meanwhile changes nothing (TJJE00 0). A batch of another storeroom refuses the whole
-- adjustment. Finally ZT0000 '1' with the server's date, time and the confirmer.
create function SP_WZ_PCTJQR(P_TJLSH0 bigint, P_QRR000 bigint, P_KCBMBH bigint,
                             out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_doc   record;
    v_line  record;
    v_dh    text;
    v_old   numeric;
    v_new   numeric;
    v_moved numeric;
begin
    P_YHMSG0 := '';
    P_SYSMSG := '';
    select h.TJLSH0, h.KCBMBH, h.ZT0000, trim(h.TJDH00) as TJDH00
      into v_doc
      from WZ_PCTJ00 h
     where h.TJLSH0 = P_TJLSH0
       for update;
    if not found then
        P_YHMSG0 := format('调价单[%s]不存在，不能确认！', coalesce(P_TJLSH0::text, ''));
        P_SYSMSG := format('WZ_PCTJ00 没有 TJLSH0 = %s', coalesce(P_TJLSH0::text, 'NULL'));
        return;
    end if;
    v_dh := coalesce(nullif(v_doc.TJDH00, ''), v_doc.TJLSH0::text);
    if v_doc.ZT0000 <> '0' then
        P_YHMSG0 := format('调价单[%s]已经确认，不能重复确认！', v_dh);
        P_SYSMSG := format('调价单[%s]状态为%s', v_doc.TJLSH0, v_doc.ZT0000);
        return;
    end if;
    if P_KCBMBH is null or v_doc.KCBMBH <> P_KCBMBH then
        P_YHMSG0 := format('调价单[%s]不属于本库房，不能确认！', v_dh);
        P_SYSMSG := format('调价单库房%s，当前库房%s', v_doc.KCBMBH,
                           coalesce(P_KCBMBH::text, 'NULL'));
        return;
    end if;
    if not exists (select 1 from WZ_PCTJMX m where m.TJLSH0 = P_TJLSH0) then
        P_YHMSG0 := format('调价单[%s]没有明细，不能确认！', v_dh);
        return;
    end if;

    perform wz_kc_lock_items(v_doc.KCBMBH,
                             array(select m.WZID00 from WZ_PCTJMX m
                                    where m.TJLSH0 = P_TJLSH0 and m.WZID00 is not null
                                   union
                                   select k.WZID00 from WZ_PCTJMX m
                                     join WZ_KC0000 k on k.KCID00 = m.KCID00
                                    where m.TJLSH0 = P_TJLSH0));
    perform 1
       from WZ_KC0000 k
      where k.KCID00 in (select m.KCID00 from WZ_PCTJMX m where m.TJLSH0 = P_TJLSH0)
      order by k.KCID00
        for update;

    select concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name,
           m.KCID00, k.KCBMBH
      into v_line
      from WZ_PCTJMX m
      join WZ_KC0000 k on k.KCID00 = m.KCID00
     where m.TJLSH0 = P_TJLSH0
       and k.KCBMBH <> v_doc.KCBMBH
     order by m.KCID00
     limit 1;
    if found then
        P_YHMSG0 := format('物资【%s】的库存批次不属于本库房，不能调价！', v_line.name);
        P_SYSMSG := format('批次[%s]属于库房%s', v_line.KCID00, v_line.KCBMBH);
        return;
    end if;

    for v_line in
        select m.KCID00, m.XBZDJ0, m.XCGJ00, m.XCKPFJ, m.XCKLSJ, k.KCZSL0, k.KCZJE0,
               concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name,
               (k.KCID00 is not null) as here
          from WZ_PCTJMX m
          left join WZ_KC0000 k on k.KCID00 = m.KCID00
         where m.TJLSH0 = P_TJLSH0
         order by m.KCID00
    loop
        if not v_line.here then
            update WZ_PCTJMX set QRKCSL = 0, TJJE00 = 0
             where TJLSH0 = P_TJLSH0 and KCID00 = v_line.KCID00;
            continue;
        end if;
        v_old := v_line.KCZJE0;
        v_new := round(v_line.KCZSL0 * coalesce(v_line.XCGJ00, 0), 2);
        update WZ_KC0000
           set BZDJ00 = v_line.XBZDJ0,
               CGJ000 = v_line.XCGJ00,
               CKPFJ0 = v_line.XCKPFJ,
               CKLSJ0 = v_line.XCKLSJ
         where KCID00 = v_line.KCID00;
        v_moved := wz_kc_move(v_line.KCID00, 0, v_new - v_old,
                              format('物资【%s】调价失败！', v_line.name));
        update WZ_PCTJMX set QRKCSL = v_line.KCZSL0, TJJE00 = v_moved
         where TJLSH0 = P_TJLSH0 and KCID00 = v_line.KCID00;
    end loop;

    update WZ_PCTJ00
       set ZT0000 = '1',
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'),
           QRR000 = P_QRR000
     where TJLSH0 = P_TJLSH0;
end
$$;

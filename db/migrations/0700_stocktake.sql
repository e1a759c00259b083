-- Stocktake sheets (盘点单): count sheets of a storeroom, department stocktakes and total
-- stocktakes share one header and one line table. A sheet is open ('0') until it is
-- confirmed ('1'); confirmed sheets are what the query and the prints show.

create sequence SQ_WZ_PD0000_PDID00;
create table WZ_PD0000 (
    PDID00  bigint       primary key,       -- read from the sequence first, then inserted
    PDBMBH  bigint       not null,          -- owning department: the storeroom
    PDRQ00  char(8),                        -- creation date and time (server clock)
    PDSJ00  char(8),
    PDRBH0  bigint,                         -- creator
    WZSXMC  varchar(60),                    -- category counted, "<全部>" for all
    YJFLMC  varchar(60),                    -- classes, total stocktakes only
    WZLBMC  varchar(60),
    PDLX00  char(1),                        -- '1' total stocktake, else empty
    PDBZ00  char(1)      not null default '0' check (PDBZ00 in ('0', '1')),
    QRRQ00  char(8),                        -- confirmation date, time and staff
    QRSJ00  char(8),
    QRRBH0  bigint,
    YKJE00  numeric      check (YKJE00 <> 'NaN'), -- total P&L at purchase price
    BZ0000  varchar(100)                    -- remark typed at confirmation
);
create index WZ_PD0000_PDBMBH on WZ_PD0000 (PDBMBH, PDBZ00);
create index WZ_PD0000_QRRQ00 on WZ_PD0000 (PDBMBH, QRRQ00);

-- Lines. Quantities are in WZDW00: the measuring unit on count and department sheets,
-- the package unit (ZHL000 units each) on total stocktakes. A line lives and dies with
-- its sheet.
create sequence SQ_WZ_PDMX00_PDMXID;
create table WZ_PDMX00 (
    PDMXID  bigint       primary key default nextval('SQ_WZ_PDMX00_PDMXID'),
    PDID00  bigint       not null references WZ_PD0000 (PDID00) on delete cascade,
    WZID00  bigint       not null,
    WZMC00  varchar(50),
    WZSXMC  varchar(60),
    WZGG00  varchar(50),
    WZXH00  varchar(50),
    WZDW00  varchar(10),
    DJ0000  numeric      check (DJ0000 <> 'NaN'), -- purchase price per WZDW00
    DJ0001  numeric      check (DJ0001 <> 'NaN'), -- retail price per WZDW00
    ZMS000  numeric      check (ZMS000 <> 'NaN'), -- book quantity and amount
    ZMJE00  numeric      check (ZMJE00 <> 'NaN'),
    SWS000  numeric      check (SWS000 <> 'NaN'), -- counted quantity and amount
    SWJE00  numeric      check (SWJE00 <> 'NaN'),
    YKS000  numeric      check (YKS000 <> 'NaN'), -- counted less book
    YKJE00  numeric      check (YKJE00 <> 'NaN'),
    ZMJE01  numeric      check (ZMJE01 <> 'NaN'), -- the same amounts at retail price
    SWJE01  numeric      check (SWJE01 <> 'NaN'),
    YKJE01  numeric      check (YKJE01 <> 'NaN'),
    HGH000  varchar(5),
    BZ0000  varchar(30),                    -- reason of the difference
    PH0000  varchar(40),
    XZZD01  varchar(50),
    XZZD02  varchar(50),
    XZZD03  varchar(50),
    XZZD04  varchar(50),
    ZHL000  numeric      check (ZHL000 <> 'NaN')
);
create index WZ_PDMX00_PDID00 on WZ_PDMX00 (PDID00, PDMXID);

-- A confirmed sheet is final: it is not reopened, and its lines are neither changed
-- nor removed (the sheet itself may still be deleted by a total stocktake's cancel
-- only while open, which the windows check; the database refuses it afterwards too).
create function TR_WZ_PD0000_FINAL() returns trigger
    language plpgsql
    as $$
begin
    if old.PDBZ00 = '1' then
        raise exception '盘点单[%]已审核，不能修改或删除！', old.PDID00
            using errcode = 'check_violation';
    end if;
    return case when tg_op = 'DELETE' then old else new end;
end
$$;
create trigger TR_WZ_PD0000_FINAL before update or delete on WZ_PD0000
    for each row execute function TR_WZ_PD0000_FINAL();

create function TR_WZ_PDMX00_FINAL() returns trigger
    language plpgsql
    as $$
declare
    v_id bigint := case when tg_op = 'INSERT' then new.PDID00 else old.PDID00 end;
begin
    -- The cascade of a sheet's own delete finds no header any more.
    if exists (select 1 from WZ_PD0000 where PDID00 = v_id and PDBZ00 = '1') then
        raise exception '盘点单[%]已审核，不能修改或删除！', v_id
            using errcode = 'check_violation';
    end if;
    return case when tg_op = 'DELETE' then old else new end;
end
$$;
create trigger TR_WZ_PDMX00_FINAL before insert or update or delete on WZ_PDMX00
    for each row execute function TR_WZ_PDMX00_FINAL();

-- The sheet number users see: the creation date and the id, "20240315000042".
create view VW_WZ_PD0000 as
    select h.*,
           (coalesce(h.PDRQ00, '')
            || case when h.PDID00 < 1000000 then lpad(h.PDID00::text, 6, '0')
                    else h.PDID00::text end)::varchar(30) as PDDH00
      from WZ_PD0000 h;

-- Lines with their package presentation. Count and department sheets hold measuring
-- units: quantities are divided by the material's BZBHSL and prices multiplied by it.
-- Total stocktakes hold package units already and pass through unchanged.
create view VW_WZ_PDMX00 as
    select m.*,
           case when p.total then m.ZMS000 else trim_scale(m.ZMS000 / b.n) end as ZMSBZ0,
           case when p.total then m.SWS000 else trim_scale(m.SWS000 / b.n) end as SWSBZ0,
           case when p.total then m.YKS000 else trim_scale(m.YKS000 / b.n) end as YKSBZ0,
           case when p.total then m.DJ0000 else m.DJ0000 * b.n end as DJBZ00,
           case when p.total then m.DJ0001 else m.DJ0001 * b.n end as DJBZ01,
           case when p.total then m.WZDW00 else coalesce(x.BZDW00, m.WZDW00) end as BZDW00,
           left(nullif(concat(trim(m.WZGG00), trim(m.WZXH00)), ''), 100) as GGXH00,
           x.BZBHSL, d.WZDMBM, d.WZDMID, d.PYSM00, d.WBSM00
      from WZ_PDMX00 m
      join WZ_PD0000 h on h.PDID00 = m.PDID00
      left join WZ_WZXX00 x on x.WZID00 = m.WZID00
      left join BM_WZDM00 d on d.WZDMID = x.WZDMID
      cross join lateral (select coalesce(h.PDLX00, '0') = '1' as total) p
      cross join lateral (select case when coalesce(x.BZBHSL, 0) = 0 then 1
                                      else x.BZBHSL end as n) b;

-- The stock of a storeroom as count sheets start from: grouped as VW_WZ_KCZS00 groups
-- it (material, size, price, batch, extra fields), groups with stock only. The counted
-- columns start at the book values, so a line nobody counts is no loss.
create view VW_WZ_KCZSDJ as
    select g.KCBMBH, g.WZID00, x.WZDMID, d.WZDMBM, d.WZMC00, g.WZSXMC,
           g.GG0000, x.WZXH00,
           left(nullif(concat(g.GG0000, trim(x.WZXH00)), ''), 100) as GGXH00,
           g.PH0000, g.XZZD01, g.XZZD02, g.XZZD03, g.XZZD04,
           x.BZDW00, x.JLDW00, x.BZBHSL,
           g.CKPFJ0 * u.n as PFJBZ0, g.CKLSJ1 * u.n as LSJBZ0,
           g.CKPFJ0, g.CKLSJ1,
           trim_scale(g.KCZSL0 / u.n) as KCSL00, g.KCZSL0, g.KCZJE0,
           trim_scale(g.KCZSL0 / u.n) as SWS000, g.KCZJE0 as SWJE00,
           0::numeric as YKS000, 0::numeric as YKJE00,
           d.WBSM00, d.PYSM00, null::varchar(30) as BZ0000,
           g.LSZJE0, g.LSZJE0 as SWJE01, 0::numeric as YKJE01,
           coalesce(g.HGH000, x.HGH000) as HGH000, x.KCSX00, x.KCXX00
      from (select k.KCBMBH, k.WZID00, k.GG0000, k.CKPFJ0, k.PH0000,
                   k.XZZD01, k.XZZD02, k.XZZD03, k.XZZD04,
                   min(k.WZSXMC) as WZSXMC, min(k.HGH000) as HGH000,
                   max(k.CKLSJ0) as CKLSJ1,
                   sum(k.KCZSL0) as KCZSL0,
                   sum(k.KCZJE0) as KCZJE0,
                   wz_round_amount(sum(k.KCZSL0 * coalesce(k.CKLSJ0, 0)),
                                   wz_amount_decimals()) as LSZJE0
              from (select KCBMBH, WZID00, nullif(trim(GG0000), '') as GG0000, CKPFJ0,
                           nullif(trim(PH0000), '') as PH0000,
                           nullif(trim(XZZD01), '') as XZZD01,
                           nullif(trim(XZZD02), '') as XZZD02,
                           nullif(trim(XZZD03), '') as XZZD03,
                           nullif(trim(XZZD04), '') as XZZD04,
                           nullif(trim(HGH000), '') as HGH000,
                           WZSXMC, KCZSL0, KCZJE0, CKLSJ0
                      from WZ_KC0000) k
             group by k.KCBMBH, k.WZID00, k.GG0000, k.CKPFJ0, k.PH0000,
                      k.XZZD01, k.XZZD02, k.XZZD03, k.XZZD04
            having sum(k.KCZSL0) > 0) g
      join WZ_WZXX00 x on x.WZID00 = g.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      cross join lateral (select case when coalesce(x.BZBHSL, 0) = 0 then 1
                                      else x.BZBHSL end as n) u;

-- The same columns over the storeroom's valid dictionary: every valid material of a
-- product the storeroom keeps, with its stock groups, or one line of zero stock at its
-- issue price when it holds none.
create view VW_WZ_PMZDPD as
    select s.*
      from VW_WZ_KCZSDJ s
      join WZ_WZXX00 x on x.WZID00 = s.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
     where x.SFYX00 = 'Y' and d.SFYX00 = 'Y'
    union all
    select d.KFBMBH as KCBMBH, x.WZID00, x.WZDMID, d.WZDMBM, d.WZMC00, c.WZSXMC,
           nullif(trim(x.WZGG00), '') as GG0000, x.WZXH00,
           left(nullif(concat(trim(x.WZGG00), trim(x.WZXH00)), ''), 100) as GGXH00,
           null::varchar(40) as PH0000, null::varchar(50) as XZZD01,
           null::varchar(50) as XZZD02, null::varchar(50) as XZZD03,
           null::varchar(50) as XZZD04,
           x.BZDW00, x.JLDW00, x.BZBHSL,
           x.CKDJ00 * u.n as PFJBZ0, x.LSJ000 * u.n as LSJBZ0,
           x.CKDJ00 as CKPFJ0, x.LSJ000 as CKLSJ1,
           0::numeric as KCSL00, 0::numeric as KCZSL0, 0::numeric as KCZJE0,
           0::numeric as SWS000, 0::numeric as SWJE00,
           0::numeric as YKS000, 0::numeric as YKJE00,
           d.WBSM00, d.PYSM00, null::varchar(30) as BZ0000,
           0::numeric as LSZJE0, 0::numeric as SWJE01, 0::numeric as YKJE01,
           x.HGH000, x.KCSX00, x.KCXX00
      from WZ_WZXX00 x
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join BM_WZSX00 c on c.WZSXBH = coalesce(x.SXDM00, d.WZSX00)
      cross join lateral (select case when coalesce(x.BZBHSL, 0) = 0 then 1
                                      else x.BZBHSL end as n) u
     where x.SFYX00 = 'Y' and d.SFYX00 = 'Y' and d.KFBMBH is not null
       and not exists (select 1 from WZ_KC0000 k
                        where k.KCBMBH = d.KFBMBH and k.WZID00 = x.WZID00 and k.KCZSL0 > 0);

-- While a storeroom is being counted (BM_BMBM00.FYBZ00 '3') departments cannot
-- requisition from it.
create function TR_WZ_QLD000_STOCKTAKE() returns trigger
    language plpgsql
    as $$
begin
    if new.CKBMBH is not null
       and (tg_op = 'INSERT' or new.CKBMBH is distinct from old.CKBMBH)
       and exists (select 1 from BM_BMBM00 where BMBH00 = new.CKBMBH and FYBZ00 = '3') then
        raise exception '库房正在盘点，不能请领！' using errcode = 'check_violation';
    end if;
    return new;
end
$$;
create trigger TR_WZ_QLD000_STOCKTAKE before insert or update of CKBMBH on WZ_QLD000
    for each row execute function TR_WZ_QLD000_STOCKTAKE();

create function TR_WZ_QLDMX0_STOCKTAKE() returns trigger
    language plpgsql
    as $$
begin
    if exists (select 1 from WZ_QLD000 q join BM_BMBM00 b on b.BMBH00 = q.CKBMBH
                where q.KSQLDH = new.KSQLDH and b.FYBZ00 = '3') then
        raise exception '库房正在盘点，不能请领！' using errcode = 'check_violation';
    end if;
    return new;
end
$$;
create trigger TR_WZ_QLDMX0_STOCKTAKE before insert on WZ_QLDMX0
    for each row execute function TR_WZ_QLDMX0_STOCKTAKE();

-- The summary of a sheet by category: per category the amount before the count, the
-- gains, the losses (as a positive amount) and the counted amount, then a total row.
-- DJ0000 before, ZJJE00 gains, JSJE00 losses, JCS000 counted; WZMC00 the caption.
create function SP_WZ_PDHZDY(AD_PDID00 bigint,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
begin
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AD_PDID00 is null or not exists (select 1 from WZ_PD0000 where PDID00 = AD_PDID00) then
        AS_YHMSG0 := '盘点单不存在，不能汇总！';
        return;
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, WZMC00, DJ0000, ZJJE00, JSJE00, JCS000)
    select AD_ID0000, row_number() over (order by g.total, g.name),
           left(case when g.total then '合计' else g.name end, 30),
           g.before, g.gains, g.losses, g.counted
      from (select grouping(coalesce(trim(m.WZSXMC), '')) = 1 as total,
                   coalesce(trim(m.WZSXMC), '') as name,
                   coalesce(sum(m.ZMJE00), 0) as before,
                   coalesce(sum(m.YKJE00) filter (where m.YKJE00 > 0), 0) as gains,
                   coalesce(-sum(m.YKJE00) filter (where m.YKJE00 < 0), 0) as losses,
                   coalesce(sum(m.SWJE00), 0) as counted
              from WZ_PDMX00 m
             where m.PDID00 = AD_PDID00
             group by rollup (coalesce(trim(m.WZSXMC), ''))) g;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '盘点汇总失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- Department requisitions (请领单): the header, its lines, the state a requisition is
-- in, the department quotas they are checked against, and the stock totals the
-- requisition input picks materials from.

-- Requisition headers. QLZT00: '0' entered (the default; no insert names it), '1'
-- approved by the department, '2' processed into a stock-out, '3' returned by the
-- storeroom, '4' voided. Dates are 'YYYYMMDD' and times 'HH24:MI:SS' text from the
-- server's clock.
create sequence SQ_WZ_QLD000_KSQLDH;
create table WZ_QLD000 (
    KSQLDH  bigint       primary key default nextval('SQ_WZ_QLD000_KSQLDH'),
    KSQLBZ  char(1),                        -- '1' on every requisition of this system
    CKBMBH  bigint,                         -- storeroom asked; empty on replacement requests
    QLBMBH  bigint       not null,          -- requesting department
    QLRQ00  char(8),
    QLSJ00  char(8),
    QLRBH0  bigint,                         -- requester
    QLZT00  char(1)      not null default '0'
                         check (QLZT00 in ('0', '1', '2', '3', '4')),
    QRRQ00  char(8),                        -- approval date, time and staff
    QRSJ00  char(8),
    QRRBH0  bigint,
    WZRCID  bigint,                         -- stock-out made by processing
    RCKID0  bigint,                         -- out-document whose confirmation served it
    MZZYBZ  char(1),                        -- '1': ZYGHID is an inpatient id, else a registration id
    ZYGHID  numeric
);
create index WZ_QLD000_QLBMBH on WZ_QLD000 (QLBMBH, QLRQ00);
create index WZ_QLD000_CKBMBH on WZ_QLD000 (CKBMBH, QLZT00);
create index WZ_QLD000_WZRCID on WZ_QLD000 (WZRCID);

-- Requisition lines. A line lives and dies with its requisition.
create sequence SQ_WZ_QLDMX0_QLMXID;
create table WZ_QLDMX0 (
    QLMXID  bigint       primary key default nextval('SQ_WZ_QLDMX0_QLMXID'),
    KSQLDH  bigint       not null references WZ_QLD000 (KSQLDH) on delete cascade,
    WZID00  bigint       not null references WZ_WZXX00 (WZID00),
    WZMC00  varchar(50),
    WZSXMC  varchar(60),                    -- first-level category name
    WZGG00  varchar(50),                    -- size
    WZXH00  varchar(50),                    -- model
    WZDW00  varchar(10),                    -- measuring unit
    WZDJ00  numeric      check (WZDJ00 <> 'NaN'), -- issue price of the stock picked
    WZSL00  numeric      check (WZSL00 <> 'NaN'), -- quantity asked
    SFSL00  numeric      check (SFSL00 <> 'NaN'), -- quantity issued
    PH0000  varchar(40),                    -- batch asked for
    XZZD01  varchar(50),
    XZZD02  varchar(50),
    XZZD03  varchar(50),
    XZZD04  varchar(50),
    RCKMXH  bigint,                         -- stock-out line made from this line
    BZ0000  varchar(30)
);
create index WZ_QLDMX0_KSQLDH on WZ_QLDMX0 (KSQLDH);
create index WZ_QLDMX0_RCKMXH on WZ_QLDMX0 (RCKMXH);

-- The moves a requisition's state may make: approval of an entered or returned one,
-- processing or return of an approved one, the release of a processed one whose
-- stock-out was voided in the special audit, and voiding. Anything else is a fault of
-- the caller and is refused.
create function TR_WZ_QLD000_QLZT00_CHECK() returns trigger
    language plpgsql
    as $$
begin
    if new.QLZT00 = old.QLZT00
       or (old.QLZT00 in ('0', '3') and new.QLZT00 = '1')
       or (old.QLZT00 = '1' and new.QLZT00 in ('2', '3'))
       or (old.QLZT00 = '2' and new.QLZT00 = '1')
       or (old.QLZT00 <> '4' and new.QLZT00 = '4') then
        return new;
    end if;
    raise exception '请领单[%]的状态不能从%改为%！', old.KSQLDH, old.QLZT00, new.QLZT00;
end
$$;
create trigger TR_WZ_QLD000_QLZT00 before update of QLZT00 on WZ_QLD000
    for each row execute function TR_WZ_QLD000_QLZT00_CHECK();

-- Requisition headers with the names of the storeroom, the department, the requester
-- and the approver (up to 10 characters).
create view VW_WZ_QLD000 as
    select h.*,
           c.BMMC00 as CKBMMC,
           q.BMMC00 as QLBMMC,
           (select left(trim(y.ZWXM00), 10) from BM_YGBM00 y where y.YGBH00 = h.QLRBH0)
               as QLRXM0,
           (select left(trim(y.ZWXM00), 10) from BM_YGBM00 y where y.YGBH00 = h.QRRBH0)
               as QRRXM0
      from WZ_QLD000 h
      left join BM_BMBM00 c on c.BMBH00 = h.CKBMBH
      left join BM_BMBM00 q on q.BMBH00 = h.QLBMBH;

-- Requisition lines with size and model together (GGXH00), the category path of the
-- material (WZLBMC) and the line's state MXZT00, which is its requisition's state.
create view VW_WZ_QLDMX0 as
    select m.*,
           left(nullif(concat(trim(m.WZGG00), trim(m.WZXH00)), ''), 70) as GGXH00,
           left(nullif(concat_ws('/', c.WZSXMC, c.WZEJFL, c.EJFLMC), ''), 104) as WZLBMC,
           h.QLZT00 as MXZT00
      from WZ_QLDMX0 m
      join WZ_QLD000 h on h.KSQLDH = m.KSQLDH
      left join WZ_WZXX00 x on x.WZID00 = m.WZID00
      left join VW_WZ_WZDMLB c on c.WZDMID = x.WZDMID;

-- Department quotas: per department and material the most one requisition line may ask
-- for, in measuring units; the row of material 999999999 (not a material, so WZID00
-- has no foreign key) holds the department's money cap per calendar month. A quota of
-- 0, or no row, sets no limit. One row per department and material.
create sequence SQ_WZ_PZDE00_PZDEID;
create table WZ_PZDE00 (
    PZDEID  bigint       primary key default nextval('SQ_WZ_PZDE00_PZDEID'),
    KSDM00  bigint       not null references BM_BMBM00 (BMBH00),
    WZID00  bigint       not null,
    PZDE00  numeric      not null default 0 check (PZDE00 >= 0 and PZDE00 <> 'NaN'),
    unique (KSDM00, WZID00)
);

-- The quotas of materials with their names and units; the cap row is not listed.
create view VW_WZ_PZDE00 as
    select x.WZMC00, x.WZSXMC, x.WZGG00, x.WZXH00, p.PZDE00, x.JLDW00,
           p.KSDM00, b.BMMC00, p.WZID00, p.PZDEID
      from WZ_PZDE00 p
      join VW_WZ_WZXX00 x on x.WZID00 = p.WZID00
      left join BM_BMBM00 b on b.BMBH00 = p.KSDM00;

-- Stock of a storeroom in the groups a requisition asks for: per material, size, issue
-- price, batch number and free fields (blank and empty count as one), with the
-- quantity KCZSL0 and amount KCZJE0 of its batches. Only groups that hold stock.
-- Names, initials, model (XH0000) and units come from the item row and its product.
create view VW_WZ_KCZS00 as
    select g.KCBMBH, g.WZID00, x.WZDMID, d.WZDMBM, d.WZMC00, g.WZSXMC, g.GG0000,
           x.WZXH00 as XH0000,
           left(nullif(concat(g.GG0000, trim(x.WZXH00)), ''), 100) as GGXH00,
           g.CKPFJ0, g.KCZSL0, g.KCZJE0, x.JLDW00, x.BZDW00, d.PYSM00, d.WBSM00,
           g.PH0000, g.XZZD01, g.XZZD02, g.XZZD03, g.XZZD04,
           case when x.SFYX00 = 'Y' and d.SFYX00 = 'Y' then 'Y' else 'N' end as SFYX00
      from (select k.KCBMBH, k.WZID00, k.GG0000, k.CKPFJ0, k.PH0000,
                   k.XZZD01, k.XZZD02, k.XZZD03, k.XZZD04,
                   min(k.WZSXMC) as WZSXMC,
                   sum(k.KCZSL0) as KCZSL0,
                   sum(k.KCZJE0) as KCZJE0
              from (select KCBMBH, WZID00, nullif(trim(GG0000), '') as GG0000, CKPFJ0,
                           nullif(trim(PH0000), '') as PH0000,
                           nullif(trim(XZZD01), '') as XZZD01,
                           nullif(trim(XZZD02), '') as XZZD02,
                           nullif(trim(XZZD03), '') as XZZD03,
                           nullif(trim(XZZD04), '') as XZZD04,
                           WZSXMC, KCZSL0, KCZJE0
                      from WZ_KC0000) k
             group by k.KCBMBH, k.WZID00, k.GG0000, k.CKPFJ0, k.PH0000,
                      k.XZZD01, k.XZZD02, k.XZZD03, k.XZZD04
            having sum(k.KCZSL0) > 0) g
      join WZ_WZXX00 x on x.WZID00 = g.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID;

-- The same totals of valid materials only (item row and product valid): what the
-- requisition input offers under site variant "2".
create view VW_WZ_KCZS01 as
    select * from VW_WZ_KCZS00 where SFYX00 = 'Y';

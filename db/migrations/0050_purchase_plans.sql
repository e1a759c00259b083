-- Purchase plans: what a department means to buy for a purchasing storeroom, from
-- entry through confirmation, audit (or merging into a combined plan) to the transfer
-- into stock. Plans count in packages: the quantity JHSL00 / SGSL00 is in the line's
-- unit WZDW00, the package unit of the item row, and CGDJ00 is the price of one package.
--
-- Status CGJHBZ: '0' entered, '1' confirmed, '2' audited, '3' merged into another plan,
-- '4' transferred into stock. The client never writes '0' for a new plan: the column
-- default does.

-- Purchase methods ("采购方式"), set on a plan by its audit.
create sequence SQ_BM_CGFS00_CGFS00;
create table BM_CGFS00 (
    CGFS00  bigint       primary key default nextval('SQ_BM_CGFS00_CGFS00'),
    CGFSBH  varchar(10)  not null,
    CGFSMC  varchar(40)  not null,
    PYSM00  varchar(20),
    WBSM00  varchar(20)
);
create unique index BM_CGFS00_CGFSBH on BM_CGFS00 (CGFSBH);

create sequence SQ_WZ_CGJH00_CGJHDH;
create table WZ_CGJH00 (
    CGJHDH  bigint       primary key default nextval('SQ_WZ_CGJH00_CGJHDH'),
    CGKSBH  bigint       not null references BM_BMBM00 (BMBH00), -- purchasing storeroom
    JHKSBH  bigint       not null references BM_BMBM00 (BMBH00), -- planning department
    JHLB00  char(1)      not null check (JHLB00 in ('1', '2', '3')),  -- 临时 / 月 / 年计划
    CGFS00  bigint,                         -- purchase method (BM_CGFS00)
    CGJHRQ  char(8),                        -- made on, 'YYYYMMDD'
    CGJHSJ  char(8),                        -- at 'HH24:MI:SS'
    CGJHR0  bigint,                         -- made by
    CGJHBZ  char(1)      not null default '0'
                         check (CGJHBZ in ('0', '1', '2', '3', '4')),
    CGQRRQ  char(8),                        -- audited (or merged) on
    CGQRSJ  char(8),
    CGQRR0  bigint,                         -- auditor; the transfer puts its user here
    BZ0000  varchar(30),
    GHDWID  bigint,                         -- supplier of the whole plan, when there is one
    CGDJH0  char(11),                       -- purchase document number (printed only)
    CGY000  bigint,                         -- buyer
    XZBZ00  varchar(3)
);
create index WZ_CGJH00_CGKSBH on WZ_CGJH00 (CGKSBH, CGJHBZ);
create index WZ_CGJH00_JHKSBH on WZ_CGJH00 (JHKSBH, CGJHBZ);
create index WZ_CGJH00_CGJHRQ on WZ_CGJH00 (CGJHRQ);

-- Plan lines; a line cannot exist without its plan, so a plan is deleted lines first.
create sequence SQ_WZ_CGJHMX_CGMXID;
create table WZ_CGJHMX (
    CGMXID  bigint       primary key default nextval('SQ_WZ_CGJHMX_CGMXID'),
    CGJHDH  bigint       not null references WZ_CGJH00 (CGJHDH),
    WZID00  bigint       not null references WZ_WZXX00 (WZID00),
    WZMC00  varchar(50),
    WZSXMC  varchar(60),                    -- category name
    WZGG00  varchar(50),
    WZXH00  varchar(50),
    WZDW00  varchar(10),                    -- package unit
    JHSL00  numeric,                        -- planned quantity
    SGSL00  numeric,                        -- quantity actually bought
    CGDJ00  numeric,                        -- price of one package
    GYSMC0  varchar(60),                    -- supplier name
    GHDWID  bigint,                         -- supplier id as found when the line was stored
    SCCJZW  varchar(60),                    -- manufacturer name
    SCCJID  bigint,
    ZBXH00  varchar(20),                    -- tender number
    ZBQNM0  bigint,                         -- tender period
    KCZSL0  numeric,                        -- stock in packages when the material was picked
    BZ0000  varchar(50),
    XZZD01  varchar(50),
    XZZD02  varchar(50),
    XZZD03  varchar(50),
    XZZD04  varchar(50),
    -- No value of these columns is ever a NaN or an infinity.
    check (JHSL00 is null or (JHSL00 <> 'NaN'::numeric and abs(JHSL00) < 'Infinity'::numeric)),
    check (SGSL00 is null or (SGSL00 <> 'NaN'::numeric and abs(SGSL00) < 'Infinity'::numeric)),
    check (CGDJ00 is null or (CGDJ00 <> 'NaN'::numeric and abs(CGDJ00) < 'Infinity'::numeric))
);
create index WZ_CGJHMX_CGJHDH on WZ_CGJHMX (CGJHDH);

-- Manufacturers that a plan adds while it is saved carry ZDTJBZ '1', as suppliers that
-- a stock-in adds do.
alter table BM_WZSCCJ add column if not exists ZDTJBZ varchar(1);

-- A plan moves only along its workflow: entered -> confirmed -> audited -> transferred,
-- a confirmed plan back to entered (returned) or into a merge. A new plan starts entered,
-- or confirmed when a merge makes it. Two workstations moving the same plan at once: the
-- second waits for the first and is then refused here.
create function TR_WZ_CGJH00_CGJHBZ() returns trigger
    language plpgsql
    as $$
begin
    if tg_op = 'INSERT' then
        if new.CGJHBZ not in ('0', '1') then
            raise exception '新采购计划单的状态不能为%!', new.CGJHBZ
                using errcode = 'check_violation';
        end if;
        return new;
    end if;
    if new.CGJHBZ = old.CGJHBZ
       or (old.CGJHBZ, new.CGJHBZ) in (('0', '1'), ('1', '2'), ('1', '0'), ('1', '3'), ('2', '4')) then
        return new;
    end if;
    raise exception '采购计划单[%]当前状态为%，不能改为%!', old.CGJHDH, old.CGJHBZ, new.CGJHBZ
        using errcode = 'check_violation';
end
$$;

create trigger TR_WZ_CGJH00_CGJHBZ
    before insert or update of CGJHBZ on WZ_CGJH00
    for each row execute function TR_WZ_CGJH00_CGJHBZ();

insert into WZ_CFQ000 (CFQMC0, BZ0000) values
    ('TR_WZ_CGJH00_CGJHBZ', '采购计划单只能按流程改变状态');

-- Plans with the names the windows show: purchasing storeroom, planning department,
-- category, purchase method, the staff who made, audited and buys it (up to 10
-- characters) and the plan's supplier.
create view VW_WZ_CGJH00 as
    select p.*,
           c.BMMC00 as CGKSMC,
           j.BMMC00 as JHKSMC,
           case p.JHLB00 when '1' then '临时计划' when '2' then '月计划' when '3' then '年计划' end
               as JHLBMC,
           f.CGFSMC,
           (select left(trim(y.ZWXM00), 10) from BM_YGBM00 y where y.YGBH00 = p.CGJHR0)
               as JHRXM0,
           (select left(trim(y.ZWXM00), 10) from BM_YGBM00 y where y.YGBH00 = p.CGQRR0)
               as QRRXM0,
           (select left(trim(y.ZWXM00), 10) from BM_YGBM00 y where y.YGBH00 = p.CGY000)
               as CGYXM0,
           g.GHDWMC
      from WZ_CGJH00 p
      left join BM_BMBM00 c on c.BMBH00 = p.CGKSBH
      left join BM_BMBM00 j on j.BMBH00 = p.JHKSBH
      left join BM_CGFS00 f on f.CGFS00 = p.CGFS00
      left join BM_WZGHDW g on g.GHDWID = p.GHDWID;

-- Plan lines with the category of their material, size and model together (as the
-- material lookups join them) and the planned amount, quantity x price, unrounded.
create view VW_WZ_CGJHMX as
    select m.*,
           c.WZLBMC,
           left(nullif(concat(trim(m.WZGG00), trim(m.WZXH00)), ''), 100) as GGXH00,
           m.JHSL00 * m.CGDJ00 as JHCGJE
      from WZ_CGJHMX m
      left join WZ_WZXX00 x on x.WZID00 = m.WZID00
      left join VW_WZ_WZDMLB c on c.WZDMID = x.WZDMID;

-- The material lookup of plan entry: the fields in the order the lookup returns them,
-- then the search and filter columns. Everything counts packages, the plan's unit:
-- RKDJ00 is the stock-in price of one measuring unit, RKDJBZ of one package; KCZSL0 and
-- BZKCSL the stock of the product's storeroom (every storeroom when it has none) in
-- packages; kcsx00 / kcxx00 the upper and lower stock limits of the item row, which
-- are kept in packages. A row is valid (SFYX00 'Y') when both it and its product are.
create view VW_WZ_WZXXCG as
    select d.WZMC00,                                            --  0
           x.GJMC00,                                            --  1
           x.BZDW00,                                            --  2
           x.BZBHSL,                                            --  3
           c.WZSXMC,                                            --  4
           x.WZGG00,                                            --  5
           x.WZXH00,                                            --  6
           d.PYSM00,                                            --  7
           d.WBSM00,                                            --  8
           x.WZID00,                                            --  9
           d.WZDMBM,                                            -- 10
           x.SXDM00,                                            -- 11
           c.WZLBMC,                                            -- 12
           round(x.RKDJ00 / coalesce(nullif(x.BZBHSL, 0), 1), 4) as RKDJ00, -- 13
           x.RKDJ00 as RKDJBZ,                                  -- 14
           s.packages as KCZSL0,                                -- 15
           j.SCCJZW,                                            -- 16
           x.ZBXH00,                                            -- 17
           x.ZBQNM0,                                            -- 18
           left(nullif(concat(trim(x.WZGG00), trim(x.WZXH00)), ''), 100) as GGXH00, -- 19
           g.GHDWMC,                                            -- 20
           s.packages as BZKCSL,                                -- 21
           x.XZZD01,                                            -- 22
           x.XZZD02,                                            -- 23
           x.XZZD03,                                            -- 24
           x.XZZD04,                                            -- 25
           x.KCSX00 as kcsx00,                                  -- 26
           x.KCXX00 as kcxx00,                                  -- 27
           d.WZMC00 as YPMC00,
           case when x.SFYX00 = 'Y' and d.SFYX00 = 'Y' then 'Y' else 'N' end as SFYX00,
           d.KFBMBH,
           x.WZDMID,
           x.CJID00,
           x.GHDWID
      from WZ_WZXX00 x
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join VW_WZ_WZDMLB c on c.WZDMID = d.WZDMID
      left join BM_WZSCCJ j on j.CJID00 = x.CJID00
      left join BM_WZGHDW g on g.GHDWID = x.GHDWID
      cross join lateral (
          select coalesce(trim_scale(sum(k.KCZSL0) / coalesce(nullif(x.BZBHSL, 0), 1)), 0)
                     as packages
            from WZ_KC0000 k
           where k.WZID00 = x.WZID00
             and (d.KFBMBH is null or k.KCBMBH = d.KFBMBH)) s;

-- Stock per storeroom and item row, in packages (kcsl00) and as an amount.
create view VW_WZ_KCZS02 as
    select k.KCBMBH as kcbmbh,
           k.WZID00 as wzid00,
           trim_scale(sum(k.KCZSL0) / coalesce(nullif(max(x.BZBHSL), 0), 1)) as kcsl00,
           sum(k.KCZJE0) as kczje0
      from WZ_KC0000 k
      join WZ_WZXX00 x on x.WZID00 = k.WZID00
     group by k.KCBMBH, k.WZID00;

-- What a storeroom issued per month, line by line, in packages at the item row's
-- package price: the source of the plan suggestion by months of consumption.
create view VW_WZ_CGJHYF as
    select h.KFBMBH as KCBMBH,
           substr(h.QRRQ00, 1, 6) as RKYF00,
           m.WZID00,
           m.WZMC00,
           c.WZLBMC,
           m.WZSXMC,
           x.WZGG00,
           x.WZXH00,
           x.BZDW00 as WZDW00,
           x.RKDJ00 as CGDJ00,
           g.GHDWMC as GYSMC0,
           x.ZBXH00,
           m.CRKSL0 / coalesce(nullif(m.ZHL000, 0), nullif(x.BZBHSL, 0), 1) as JHSL00
      from WZ_RCKMX0 m
      join WZ_RCK000 h on h.RCKID0 = m.RCKID0
      join WZ_WZXX00 x on x.WZID00 = m.WZID00
      left join VW_WZ_WZDMLB c on c.WZDMID = x.WZDMID
      left join BM_WZGHDW g on g.GHDWID = x.GHDWID
     where h.RCKLB0 = '2'
       and h.ZTBZ00 in ('2', '3')
       and m.CXBZ00 = 'Z';

-- The plan suggestion by the departments' quotas. The quotas come with their own table;
-- until it exists there are no quota suggestions, and this view keeps the columns the
-- plan window reads.
create view VW_WZ_CGJHDE as
    select null::bigint as KCBMBH,
           null::bigint as WZID00,
           null::varchar(50) as WZMC00,
           null::varchar(40) as WZLBMC,
           null::varchar(60) as WZSXMC,
           null::varchar(50) as WZGG00,
           null::varchar(50) as WZXH00,
           null::varchar(10) as WZDW00,
           null::numeric as CGDJ00,
           null::varchar(60) as GYSMC0,
           null::varchar(20) as ZBXH00,
           null::numeric as JHSL00
     where false;

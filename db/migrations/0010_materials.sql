-- Material master data: categories, products and their item rows, suppliers,
-- manufacturers, tender periods and the general dictionary (approval numbers, unit
-- names). Every id column takes its value from the sequence "SQ_" + table + "_" +
-- column; the client draws it itself ("select nextval('SQ_...')"), the column default
-- serves everyone else.
--
-- Lookups: the lookup edit searches code, name, pinyin and wubi initials with a
-- lower-cased pattern, as a prefix ('sb%') or a contains search ('%sb%'). The pattern
-- indexes below are on lower(column); a lookup that compares lower(column) like ?
-- uses them (initials are stored lower case, so lower() changes nothing on them).
-- The trigram indexes serve the contains search (three characters or more).

create extension if not exists pg_trgm;

-- Categories, level 1 ("类别"): one character, the first character of every material code
create table BM_WZSX00 (
    WZSXBH  varchar(1)   primary key,
    WZSXMC  varchar(60)  not null,
    BMBH00  bigint                          -- owning department; empty = every department
);

-- Categories, level 2 ("二级分类"): the level-1 code followed by two digits
create sequence SQ_BM_WZYJFL_YJFLID;
create table BM_WZYJFL (
    YJFLID  bigint       primary key default nextval('SQ_BM_WZYJFL_YJFLID'),
    YJFLBH  varchar(10)  not null,
    YJFLMC  varchar(40),
    BMBH00  bigint
);
-- Material codes start with this code, so it must name one category only.
create unique index BM_WZYJFL_YJFLBH on BM_WZYJFL (YJFLBH);

-- Categories, level 3 ("三级分类"): EJFLBH (two digits as a rule) within its level-2
-- category; the full code is YJFLBH + SJFLBH + EJFLBH.
create sequence SQ_BM_WZLB00_EJFLID;
create table BM_WZLB00 (
    EJFLID  bigint       primary key default nextval('SQ_BM_WZLB00_EJFLID'),
    YJFLID  bigint       not null,       -- the level-2 category (BM_WZYJFL)
    EJFLBH  varchar(10)  not null,
    EJFLMC  varchar(40),
    SJFLBH  varchar(10),                    -- parent code under a tree node
    SXH000  varchar(5),
    BMBH00  bigint
);
create index BM_WZLB00_YJFLID on BM_WZLB00 (YJFLID);

-- Products ("品名"): one row per material name and code. WZDMBM is the category part
-- (level-2 code + level-3 code, or + '00') followed by a 5-digit serial.
create sequence SQ_BM_WZDM00_WZDMID;
create table BM_WZDM00 (
    WZDMID  bigint       primary key default nextval('SQ_BM_WZDM00_WZDMID'),
    WZDMBM  varchar(12),
    WZMC00  varchar(50)  not null,
    WZDW00  varchar(10),
    PYSM00  varchar(10),
    WBSM00  varchar(10),
    WZSX00  varchar(1),                     -- level-1 category code
    KFBMBH  bigint,                         -- owning storeroom
    BH0000  varchar(12),
    WZLBID  bigint,
    SFYX00  char(1)      not null default 'Y'
);
-- A code belongs to one product and is never reused.
create unique index BM_WZDM00_WZDMBM on BM_WZDM00 (WZDMBM);
create index BM_WZDM00_WZDMBM_P on BM_WZDM00 (lower(WZDMBM) text_pattern_ops);
create index BM_WZDM00_PYSM00_P on BM_WZDM00 (lower(PYSM00) text_pattern_ops);
create index BM_WZDM00_WBSM00_P on BM_WZDM00 (lower(WBSM00) text_pattern_ops);
create index BM_WZDM00_WZMC00_P on BM_WZDM00 (lower(WZMC00) text_pattern_ops);
create index BM_WZDM00_WZDMBM_T on BM_WZDM00 using gin (lower(WZDMBM) gin_trgm_ops);
create index BM_WZDM00_WZMC00_T on BM_WZDM00 using gin (lower(WZMC00) gin_trgm_ops);
create index BM_WZDM00_PYSM00_T on BM_WZDM00 using gin (lower(PYSM00) gin_trgm_ops);
create index BM_WZDM00_WBSM00_T on BM_WZDM00 using gin (lower(WBSM00) gin_trgm_ops);
create index BM_WZDM00_KFBMBH on BM_WZDM00 (KFBMBH);

-- Suppliers ("供货单位"). ZFBZ00 '1' void, '0' valid. ZDTJBZ '1' = added by a stock-in.
-- The initials are wider than the supplier window's six characters because a stock-in
-- that adds a typed supplier stores them as the initials routine returns them.
create sequence SQ_BM_WZGHDW_GHDWID;
create table BM_WZGHDW (
    GHDWID  bigint       primary key default nextval('SQ_BM_WZGHDW_GHDWID'),
    GHDWBH  varchar(10)  not null,          -- code, "00042" for id 42 when added by a stock-in
    GHDWMC  varchar(60)  not null,
    GHDWDH  varchar(20),
    GHDWDZ  varchar(100),
    PYSM00  varchar(20),
    WBSM00  varchar(20),
    KHYY00  varchar(40),
    YHZH00  varchar(30),
    YZBM00  varchar(10),
    ZFBZ00  varchar(1)   not null default '0',
    ZDTJBZ  varchar(1),
    BMBH00  bigint
);
create unique index BM_WZGHDW_GHDWBH on BM_WZGHDW (GHDWBH);
create index BM_WZGHDW_GHDWMC on BM_WZGHDW (GHDWMC);
create index BM_WZGHDW_GHDWBH_P on BM_WZGHDW (lower(GHDWBH) text_pattern_ops);
create index BM_WZGHDW_PYSM00_P on BM_WZGHDW (lower(PYSM00) text_pattern_ops);
create index BM_WZGHDW_WBSM00_P on BM_WZGHDW (lower(WBSM00) text_pattern_ops);
create index BM_WZGHDW_GHDWMC_P on BM_WZGHDW (lower(GHDWMC) text_pattern_ops);
create index BM_WZGHDW_GHDWMC_T on BM_WZGHDW using gin (lower(GHDWMC) gin_trgm_ops);
create index BM_WZGHDW_PYSM00_T on BM_WZGHDW using gin (lower(PYSM00) gin_trgm_ops);
create index BM_WZGHDW_WBSM00_T on BM_WZGHDW using gin (lower(WBSM00) gin_trgm_ops);

-- Manufacturers ("生产厂家"), found by their code SCCJBH.
create sequence SQ_BM_WZSCCJ_CJID00;
create table BM_WZSCCJ (
    CJID00  bigint       primary key default nextval('SQ_BM_WZSCCJ_CJID00'),
    SCCJBH  varchar(10)  not null,
    SCCJZW  varchar(60)  not null,          -- Chinese name
    SCCJYW  varchar(60),                    -- English name
    PYSM00  varchar(20),
    WBSM00  varchar(20),
    ZFBZ00  varchar(1)   not null default '0',
    SX0000  varchar(10),
    BMBH00  bigint
);
create unique index BM_WZSCCJ_SCCJBH on BM_WZSCCJ (SCCJBH);
create index BM_WZSCCJ_SCCJBH_P on BM_WZSCCJ (lower(SCCJBH) text_pattern_ops);
create index BM_WZSCCJ_PYSM00_P on BM_WZSCCJ (lower(PYSM00) text_pattern_ops);
create index BM_WZSCCJ_WBSM00_P on BM_WZSCCJ (lower(WBSM00) text_pattern_ops);
create index BM_WZSCCJ_SCCJZW_P on BM_WZSCCJ (lower(SCCJZW) text_pattern_ops);
create index BM_WZSCCJ_SCCJZW_T on BM_WZSCCJ using gin (lower(SCCJZW) gin_trgm_ops);
create index BM_WZSCCJ_PYSM00_T on BM_WZSCCJ using gin (lower(PYSM00) gin_trgm_ops);
create index BM_WZSCCJ_WBSM00_T on BM_WZSCCJ using gin (lower(WBSM00) gin_trgm_ops);

-- Tender periods ("中标期")
create sequence SQ_WZ_ZBQZD0_ZBQNM0;
create table WZ_ZBQZD0 (
    ZBQNM0  bigint       primary key default nextval('SQ_WZ_ZBQZD0_ZBQNM0'),
    ZBQBH0  varchar(10),
    ZBQMC0  varchar(60)
);

-- Item rows ("物资信息"): one per size, model, unit and price set of a
-- product. Documents, batches and reports point at WZID00. Never deleted: SFYX00 'N'
-- voids a row.
create sequence SQ_WZ_WZXX00_WZID00;
create table WZ_WZXX00 (
    WZID00  bigint       primary key default nextval('SQ_WZ_WZXX00_WZID00'),
    WZDMID  bigint       not null references BM_WZDM00 (WZDMID),
    SXDM00  varchar(1),                     -- level-1 category code, as the product's WZSX00
    WZGG00  varchar(50),                    -- size
    WZXH00  varchar(20),                    -- model
    BZDW00  varchar(10),                    -- package unit
    JLDW00  varchar(10),                    -- measuring unit
    BZBHSL  numeric      not null default 1, -- measuring units per package
    GJMC00  varchar(30)  default '中国',
    KCSX00  numeric,
    KCXX00  numeric,
    RKDJ00  numeric,                        -- stock-in price per package
    CKDJ00  numeric,                        -- issue price per measuring unit
    LSJ000  numeric,                        -- retail price
    WZJCL0  numeric,                        -- markup, a fraction (0.15 = 15 %)
    HGH000  varchar(5),                     -- shelf
    CJID00  bigint,                         -- manufacturer
    GHDWID  bigint,                         -- supplier
    ZBXH00  varchar(20),                    -- tender serial number
    ZBQNM0  bigint,                         -- tender period (WZ_ZBQZD0)
    ZBDW00  varchar(100),                   -- tender company
    ZBDJ00  numeric,                        -- tender price
    TSFWN0  varchar(1)   default '0',
    GZHC00  varchar(1)   default 'N',
    SFXMID  bigint,
    SFXMLB  bigint,
    ZTBZ00  varchar(1)   default 'N',       -- paused
    SFXS00  varchar(1),
    SFYX00  char(1)      not null default 'Y',
    XZZD01  varchar(20),
    XZZD02  varchar(20),
    XZZD03  varchar(20),
    XZZD04  varchar(20)
);
create index WZ_WZXX00_WZDMID on WZ_WZXX00 (WZDMID);

-- The general dictionary: one kind per ZDMC00 ('批准文号' approval numbers,
-- '库存单位维护' unit names, ...).
create sequence SQ_BM_TYZD00_NBBH00;
create table BM_TYZD00 (
    NBBH00  bigint       primary key default nextval('SQ_BM_TYZD00_NBBH00'),
    ZDMC00  varchar(40)  not null,
    BH0000  varchar(20),
    MC0000  varchar(40),
    PYSM00  varchar(15),
    WBSM00  varchar(15),
    LBBZ00  varchar(10),
    XSXH00  numeric,
    BZ0000  varchar(100),
    YXBZ00  varchar(1),
    XTBZ00  varchar(1),
    WHBZ00  varchar(1),
    DJ0000  numeric
);
create index BM_TYZD00_ZDMC00 on BM_TYZD00 (ZDMC00, MC0000);
create index BM_TYZD00_MC0000_P on BM_TYZD00 (lower(MC0000) text_pattern_ops);
create index BM_TYZD00_PYSM00_P on BM_TYZD00 (lower(PYSM00) text_pattern_ops);
create index BM_TYZD00_WBSM00_P on BM_TYZD00 (lower(WBSM00) text_pattern_ops);
create index BM_TYZD00_MC0000_T on BM_TYZD00 using gin (lower(MC0000) gin_trgm_ops);

-- Lookup views of the partners: valid rows only.
create view VW_BM_WZGHDW as
    select GHDWID, GHDWBH, GHDWMC, KHYY00, YHZH00, PYSM00, WBSM00, GHDWDH, GHDWDZ,
           YZBM00, ZFBZ00, ZDTJBZ, BMBH00
      from BM_WZGHDW
     where ZFBZ00 <> '1';

create view VW_BM_WZSCCJ as
    select SCCJZW, SCCJBH, PYSM00, WBSM00, CJID00, BMBH00, SCCJYW, ZFBZ00, SX0000
      from BM_WZSCCJ
     where ZFBZ00 <> '1';

-- Staff as the lookups list them: active staff, without their passwords.
create view vw_bm_ygbm00 as
    select YGBH00, XKH000, ZWXM00, BMBH00, YGXZ00, PYSM00, WBSM00, CZBZ00
      from BM_YGBM00
     where CZBZ00 = '1';

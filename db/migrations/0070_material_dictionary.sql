-- The material dictionary's own objects: the hospital's charge items that materials
-- link to, the procedure that creates a material's charge item, the editor's list view
-- and the category view of its tree.

-- Charge items of the hospital's charging system ("收费项目"). JSXM00 '2' marks a
-- category entry (the materials' charge categories), '1' an item that is charged;
-- an item's number BH0000 begins with the number of its category. TZRQ00 is the day
-- ('YYYYMMDD') the item was stopped, empty while it is in use; FLAG00 '1' active.
create sequence SQ_BM_YYSFXM_SFXMID;
create table BM_YYSFXM (
    SFXMID  bigint        primary key default nextval('SQ_BM_YYSFXM_SFXMID'),
    BH0000  varchar(20),
    XMMC00  varchar(100)  not null,
    DW0000  varchar(10),
    SFJE00  numeric,
    GJBM00  varchar(30),
    PYSM00  varchar(20),
    WBSM00  varchar(20),
    JSXM00  varchar(1)    not null default '1',
    TZRQ00  varchar(8),
    FLAG00  varchar(1)    not null default '1'
);
create unique index BM_YYSFXM_BH0000 on BM_YYSFXM (BH0000);
create index BM_YYSFXM_BH0000_P on BM_YYSFXM (lower(BH0000) text_pattern_ops);
create index BM_YYSFXM_XMMC00_P on BM_YYSFXM (lower(XMMC00) text_pattern_ops);
create index BM_YYSFXM_PYSM00_P on BM_YYSFXM (lower(PYSM00) text_pattern_ops);
create index BM_YYSFXM_WBSM00_P on BM_YYSFXM (lower(WBSM00) text_pattern_ops);
create index BM_YYSFXM_XMMC00_T on BM_YYSFXM using gin (lower(XMMC00) gin_trgm_ops);

-- The charge items as the material windows list their categories: every column but
-- the price.
create view VW_BM_YYSFXM_WZ as
    select SFXMID, BH0000, XMMC00, DW0000, GJBM00, PYSM00, WBSM00, JSXM00, TZRQ00, FLAG00
      from BM_YYSFXM;

-- The editor refuses a charge item that another item row already links to; the count
-- it asks for goes by this index.
create index WZ_WZXX00_SFXMID on WZ_WZXX00 (SFXMID);

-- The material dictionary editor's list: one row per item row with its product, the
-- names of its level-1 category, manufacturer, supplier, charge item and charge
-- category. AUTOSF is the editor's switch for creating the charge item when the row is
-- stored; nothing stores it, so every row starts with 'N'. BMBH00 is the owning
-- department of the most detailed category of the product that has one (the
-- department filter of the category lists). SFYX00 is the item row's own flag
-- (x.*); DMSFYX the product's.
create view VW_WZ_WZPMZD as
    select x.*,
           d.WZMC00, d.WZDW00, d.PYSM00, d.WBSM00, d.WZDMBM, d.BH0000, d.KFBMBH,
           s.WZSXMC,
           j.SCCJZW,
           g.GHDWMC,
           f.XMMC00,
           b.XMMC00 as SFLBMC,
           'N'::varchar(1) as AUTOSF,
           coalesce(l3.BMBH00, l2.BMBH00, s.BMBH00) as BMBH00,
           d.SFYX00 as DMSFYX
      from WZ_WZXX00 x
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join BM_WZSX00 s on s.WZSXBH = x.SXDM00
      left join VW_WZ_WZDMLB c on c.WZDMID = d.WZDMID
      left join BM_WZYJFL l2 on l2.YJFLID = c.YJFLID
      left join BM_WZLB00 l3 on l3.EJFLID = c.EJFLID
      left join BM_WZSCCJ j on j.CJID00 = x.CJID00
      left join BM_WZGHDW g on g.GHDWID = x.GHDWID
      left join BM_YYSFXM f on f.SFXMID = x.SFXMID
      left join BM_YYSFXM b on b.SFXMID = x.SFXMLB;

-- Every category of the three levels, for the category trees: FLBH00 the code path
-- (level 1: its code; level 2: its code, which begins with the level-1 code; level 3:
-- level-2 code + parent code + its own code), FLMC00 the name, YJBH00 the level-1
-- code, EJBH00 the level-2 id, SJBH00 the level-3 id; EJFLBH and SJFLBH the level-3
-- category's own and parent codes; BMBH00 the owning department.
create view VW_WZ_WZFL01 as
    select trim(s.WZSXBH)::varchar(30) as FLBH00,
           s.WZSXMC::varchar(60) as FLMC00,
           trim(s.WZSXBH)::varchar(1) as YJBH00,
           null::bigint as EJBH00,
           null::bigint as SJBH00,
           null::varchar(10) as EJFLBH,
           null::varchar(10) as SJFLBH,
           s.BMBH00
      from BM_WZSX00 s
    union all
    select trim(y.YJFLBH)::varchar(30),
           y.YJFLMC::varchar(60),
           left(trim(y.YJFLBH), 1)::varchar(1),
           y.YJFLID,
           null::bigint,
           null::varchar(10),
           null::varchar(10),
           y.BMBH00
      from BM_WZYJFL y
    union all
    select concat(trim(y.YJFLBH), trim(w.SJFLBH), trim(w.EJFLBH))::varchar(30),
           w.EJFLMC::varchar(60),
           left(trim(y.YJFLBH), 1)::varchar(1),
           w.YJFLID,
           w.EJFLID,
           w.EJFLBH,
           w.SJFLBH,
           w.BMBH00
      from BM_WZLB00 w
      join BM_WZYJFL y on y.YJFLID = w.YJFLID;

-- Creates the charge item of a material's item row and links the row to it
-- (ad_WZID00 the item row, ad_WZDMID its product). The item is filed under the row's
-- charge category SFXMLB: its number is the category's number followed by a 4-digit
-- serial, its name the material's name with the size in brackets, its unit the
-- measuring unit and its price the retail price (the issue price without one).
-- A row that already has its charge item is left as it is. On failure as_USMSG0 says
-- what failed and as_SYSMSG why, and nothing is changed; the caller rolls back. Runs
-- in the caller's transaction.
create function SP_WZ_WZXX00_YYSFXM(ad_WZID00 numeric, ad_WZDMID numeric,
                                    out as_SYSMSG text, out as_USMSG0 text)
    language plpgsql volatile
    as $$
declare
    v_row      record;
    v_category record;
    v_prefix   text;
    v_serial   integer;
    v_name     text;
    v_id       bigint;
begin
    as_SYSMSG := null;
    as_USMSG0 := null;
    select x.WZID00, x.SFXMID, x.SFXMLB, x.WZGG00, x.JLDW00, x.LSJ000, x.CKDJ00, d.WZMC00
      into v_row
      from WZ_WZXX00 x
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
     where x.WZID00 = ad_WZID00 and x.WZDMID = ad_WZDMID
       for update of x;
    if not found then
        as_USMSG0 := '生成收费项目失败';
        as_SYSMSG := format('物资信息[%s]不存在', ad_WZID00);
        return;
    end if;
    if v_row.SFXMID is not null then
        return;
    end if;
    if v_row.SFXMLB is null then
        as_USMSG0 := '生成收费项目失败';
        as_SYSMSG := format('物资[%s]没有收费项目类别', trim(v_row.WZMC00));
        return;
    end if;
    -- The category row is locked: items of one category are numbered one at a time.
    select SFXMID, trim(BH0000) as BH0000, JSXM00, TZRQ00, GJBM00
      into v_category
      from BM_YYSFXM
     where SFXMID = v_row.SFXMLB
       for update;
    if not found or v_category.JSXM00 <> '2' or v_category.TZRQ00 is not null
       or coalesce(v_category.BH0000, '') = '' then
        as_USMSG0 := '生成收费项目失败';
        as_SYSMSG := format('物资[%s]的收费项目类别不存在或已停用', trim(v_row.WZMC00));
        return;
    end if;
    v_prefix := v_category.BH0000;
    select coalesce(max(substr(BH0000, length(v_prefix) + 1)::integer), 0) + 1
      into v_serial
      from BM_YYSFXM
     where left(BH0000, length(v_prefix)) = v_prefix
       and length(BH0000) = length(v_prefix) + 4
       and substr(BH0000, length(v_prefix) + 1) ~ '^[0-9]{4}$';
    if v_serial > 9999 then
        as_USMSG0 := '生成收费项目失败';
        as_SYSMSG := format('收费项目类别[%s]下的编号已用完', v_prefix);
        return;
    end if;
    v_name := left(trim(v_row.WZMC00)
                   || coalesce('(' || nullif(trim(v_row.WZGG00), '') || ')', ''), 100);
    insert into BM_YYSFXM (BH0000, XMMC00, DW0000, SFJE00, GJBM00, PYSM00, WBSM00,
                           JSXM00, FLAG00)
         select v_prefix || lpad(v_serial::text, 4, '0'), v_name, trim(v_row.JLDW00),
                coalesce(nullif(v_row.LSJ000, 0), v_row.CKDJ00, 0), v_category.GJBM00,
                i.py, i.wb, '1', '1'
           from wz_pywb(v_name, 20) i
      returning SFXMID into v_id;
    update WZ_WZXX00 set SFXMID = v_id where WZID00 = ad_WZID00;
end
$$;

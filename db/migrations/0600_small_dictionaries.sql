-- The small dictionaries beside the material dictionary: the keys their windows rely
-- on, the guards that keep rows others point at, the countries and the vendor
-- dictionary of the equipment, with the procedure that edits it.

-- Level-3 categories: the full code (level-2 code + parent code + own code) names one
-- category within its level-2 category. Codes repeat freely across level-2 categories.
create unique index BM_WZLB00_FLBH00
    on BM_WZLB00 (YJFLID, (coalesce(trim(SJFLBH), '') || trim(EJFLBH)));

-- Level-3 categories hang on their level-2 category's id: a level-2 category that
-- still has level-3 rows cannot go, or no window would reach them again. The trigger
-- says so in words; the key holds against a level-3 row saved at the same moment.
alter table BM_WZLB00
    add constraint BM_WZLB00_YJFLID foreign key (YJFLID) references BM_WZYJFL (YJFLID);

create function TR_WZ_BM_WZYJFL_SC() returns trigger
    language plpgsql
    as $$
begin
    if exists (select 1 from BM_WZLB00 w where w.YJFLID = old.YJFLID) then
        raise exception '二级分类[%]下还有三级分类，不能删除！', trim(old.YJFLBH)
            using errcode = 'foreign_key_violation';
    end if;
    return old;
end
$$;

create trigger TR_WZ_BM_WZYJFL_SC before delete on BM_WZYJFL
    for each row execute function TR_WZ_BM_WZYJFL_SC();

-- Suppliers named by a material row, a stock-in or a purchase plan stay: they are
-- voided (ZFBZ00 '1'), not deleted. Only stock-ins whose sender is a supplier count
-- (the receipts from another storeroom, returns to stock and transfers name a
-- department there).
create function TR_WZ_BM_WZGHDW_SC() returns trigger
    language plpgsql
    as $$
begin
    if exists (select 1 from WZ_WZXX00 x where x.GHDWID = old.GHDWID)
       or exists (select 1 from WZ_RCK000 h
                   where h.FHBMBH = old.GHDWID
                     and h.RCKLB0 = '1'
                     and h.RCKLX0 not in ('03', '07', '35'))
       or exists (select 1 from WZ_CGJH00 p where p.GHDWID = old.GHDWID)
       or exists (select 1 from WZ_CGJHMX m where m.GHDWID = old.GHDWID) then
        raise exception '供货单位[%]已被物资或单据使用，不能删除，请作废！', trim(old.GHDWMC)
            using errcode = 'foreign_key_violation';
    end if;
    return old;
end
$$;

create trigger TR_WZ_BM_WZGHDW_SC before delete on BM_WZGHDW
    for each row execute function TR_WZ_BM_WZGHDW_SC();

-- Manufacturers named by a material row, a stock batch, a document line, a
-- department's ledger line or a plan line stay as well.
create function TR_WZ_BM_WZSCCJ_SC() returns trigger
    language plpgsql
    as $$
begin
    if exists (select 1 from WZ_WZXX00 x where x.CJID00 = old.CJID00)
       or exists (select 1 from WZ_KC0000 k where k.CJID00 = old.CJID00)
       or exists (select 1 from WZ_RCKMX0 m where m.CJID00 = old.CJID00)
       or exists (select 1 from WZ_KSRCMX m where m.CJID00 = old.CJID00)
       or exists (select 1 from WZ_CGJHMX m where m.SCCJID = old.CJID00) then
        raise exception '生产厂家[%]已被物资或单据使用，不能删除，请作废！', trim(old.SCCJZW)
            using errcode = 'foreign_key_violation';
    end if;
    return old;
end
$$;

create trigger TR_WZ_BM_WZSCCJ_SC before delete on BM_WZSCCJ
    for each row execute function TR_WZ_BM_WZSCCJ_SC();

-- Tender periods named by a material row, a document line or a plan line stay.
create function TR_WZ_WZ_ZBQZD0_SC() returns trigger
    language plpgsql
    as $$
begin
    if exists (select 1 from WZ_WZXX00 x where x.ZBQNM0 = old.ZBQNM0)
       or exists (select 1 from WZ_RCKMX0 m where m.ZBQNM0 = old.ZBQNM0)
       or exists (select 1 from WZ_CGJHMX m where m.ZBQNM0 = old.ZBQNM0) then
        raise exception '中标期[%]已被物资或单据使用，不能删除！', trim(old.ZBQMC0)
            using errcode = 'foreign_key_violation';
    end if;
    return old;
end
$$;

create trigger TR_WZ_WZ_ZBQZD0_SC before delete on WZ_ZBQZD0
    for each row execute function TR_WZ_WZ_ZBQZD0_SC();

-- Approval numbers: a name is one approval number.
create unique index BM_TYZD00_PZWH
    on BM_TYZD00 (MC0000) where ZDMC00 = '批准文号';

-- Countries, as the vendor window's country box lists them.
create table BM_GJBM00 (
    GJBH00  varchar(10)  primary key,
    GJMC00  varchar(40)  not null,
    PYSM00  varchar(20),
    WBSM00  varchar(20)
);

-- The vendor dictionary: one dictionary of the vendors of equipment, kept by the
-- vendor window through SP_SB_CJ0000_EDIT00. SFYX00 'N' is a vendor taken out of use:
-- equipment orders and documents keep naming it, the lookups no longer list it. It
-- takes over the rows of SB_CJ0000 with their ids; SB_CJ0000 stays as a view of it,
-- through which rows can still be inserted.
create sequence SQ_BM_CJ0000_CJID00 start 1000;
create table BM_CJ0000 (
    CJID00  bigint       primary key default nextval('SQ_BM_CJ0000_CJID00'),
    CJBH00  varchar(20),
    CJMC00  varchar(100) not null,
    GJMC00  varchar(40),                    -- country
    SZDQMC  varchar(40),                    -- region
    LXRXM0  varchar(30),                    -- contact
    LXDH00  varchar(30),
    LXDZ00  varchar(100),
    KHYH00  varchar(60),                    -- bank
    YHZH00  varchar(40),                    -- bank account
    PYSM00  varchar(20),
    WBSM00  varchar(20),
    SFYX00  char(1)      not null default 'Y' check (SFYX00 in ('Y', 'N'))
);
-- A valid vendor's code names one vendor.
create unique index BM_CJ0000_CJBH00 on BM_CJ0000 (CJBH00) where SFYX00 = 'Y';

insert into BM_CJ0000 (CJID00, CJBH00, CJMC00, PYSM00, WBSM00, GJMC00, SFYX00)
    select CJID00, CJBH00, CJMC00, PYSM00, WBSM00, GJMC00,
           case when ZFBZ00 = '1' then 'N' else 'Y' end
      from SB_CJ0000;
select setval('SQ_BM_CJ0000_CJID00',
              greatest(999, (select coalesce(max(CJID00), 0) from BM_CJ0000)));

create or replace view vw_SB_CJ0000 as
    select CJID00, CJBH00, CJMC00, PYSM00, WBSM00, GJMC00
      from BM_CJ0000
     where SFYX00 = 'Y';

create or replace view vw_SB_CGJHMX as
    select m.CGMXID, m.CGJHID, m.SBID00, m.SBMC00, m.GG0000, m.XH0000, m.SL0000,
           m.JLDW00, m.DJ0000, m.CJID00, c.CJMC00, m.YTID00, m.XXYT00, m.DHBM00,
           d.BMMC00 as DHBMMC, m.LXR000, m.LXDH00
      from SB_CGJHMX m
      left join BM_CJ0000 c on c.CJID00 = m.CJID00
      left join BM_BMBM00 d on d.BMBH00 = m.DHBM00;

create or replace view vw_SB_RCKMX0 as
    select m.RCMXID, m.RCKID0, m.RKDH00, m.SBID00, s.SBBH00, m.ZWPM00, m.GG0000,
           m.XH0000, m.JLDW00, m.SL0000, m.DJ0000, m.ZJE000, m.CJID00, c.CJMC00,
           m.FJBZ00, m.FPH000, m.HTH000, m.BZ0000, m.CXBZ00
      from SB_RCKMX0 m
      left join SB_SBBM00 s on s.SBID00 = m.SBID00
      left join BM_CJ0000 c on c.CJID00 = m.CJID00;

drop table SB_CJ0000;
drop sequence SQ_SB_CJ0000_CJID00;

-- The former table as a view: inserts that name its columns (all but ZFBZ00) go into
-- BM_CJ0000, the id from its sequence when none is given.
create view SB_CJ0000 as
    select CJID00, CJBH00, CJMC00, PYSM00, WBSM00, GJMC00,
           (case when SFYX00 = 'Y' then '0' else '1' end)::char(1) as ZFBZ00
      from BM_CJ0000;

-- Adds (AS_CZBZ00 '1'), changes ('2', the vendor AD_CJID00) or takes out of use ('3')
-- a vendor. A refusal comes back as a user message AS_YHMSG0 (with the server's text
-- in AS_SYSMSG) and leaves the table as it was; the caller commits only when the user
-- message is empty. Code and name are stored trimmed; the code must not be empty nor
-- the code of another valid vendor (also one stored at the same moment by another
-- workstation: the unique index decides, and its refusal becomes the message).
create function SP_SB_CJ0000_EDIT00(AD_CJID00 bigint, AS_CJBH00 text, AS_CJMC00 text,
                                    AS_GJMC00 text, AS_LXRXM0 text, AS_LXDH00 text,
                                    AS_LXDZ00 text, AS_YHZH00 text, AS_KHYH00 text,
                                    AS_SZDQMC text, AS_PYBM00 text, AS_WBBM00 text,
                                    AS_CZBZ00 text, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_code text := nullif(trim(AS_CJBH00), '');
    v_name text := nullif(trim(AS_CJMC00), '');
    v_flag text := trim(coalesce(AS_CZBZ00, ''));
begin
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if v_flag = '3' then
        update BM_CJ0000 set SFYX00 = 'N' where CJID00 = AD_CJID00 and SFYX00 = 'Y';
        if not found then
            AS_YHMSG0 := '该供货单位已不存在，请刷新后重试！';
        end if;
        return;
    end if;
    if v_flag not in ('1', '2') then
        AS_YHMSG0 := '操作标志[' || v_flag || ']不正确！';
        return;
    end if;
    if v_code is null then
        AS_YHMSG0 := '编码不能为空！';
        return;
    end if;
    if v_name is null then
        AS_YHMSG0 := '名称不能为空！';
        return;
    end if;
    if exists (select 1 from BM_CJ0000 c
                where c.SFYX00 = 'Y' and c.CJBH00 = v_code
                  and (v_flag = '1' or c.CJID00 <> AD_CJID00)) then
        AS_YHMSG0 := '编码[' || v_code || ']已被其他供货单位使用，不能重复！';
        return;
    end if;
    begin
        if v_flag = '1' then
            insert into BM_CJ0000 (CJBH00, CJMC00, GJMC00, LXRXM0, LXDH00, LXDZ00, YHZH00,
                                   KHYH00, SZDQMC, PYSM00, WBSM00)
            values (v_code, v_name, nullif(AS_GJMC00, ''), nullif(AS_LXRXM0, ''),
                    nullif(AS_LXDH00, ''), nullif(AS_LXDZ00, ''), nullif(AS_YHZH00, ''),
                    nullif(AS_KHYH00, ''), nullif(AS_SZDQMC, ''), nullif(AS_PYBM00, ''),
                    nullif(AS_WBBM00, ''));
        else
            update BM_CJ0000
               set CJBH00 = v_code, CJMC00 = v_name, GJMC00 = nullif(AS_GJMC00, ''),
                   LXRXM0 = nullif(AS_LXRXM0, ''), LXDH00 = nullif(AS_LXDH00, ''),
                   LXDZ00 = nullif(AS_LXDZ00, ''), YHZH00 = nullif(AS_YHZH00, ''),
                   KHYH00 = nullif(AS_KHYH00, ''), SZDQMC = nullif(AS_SZDQMC, ''),
                   PYSM00 = nullif(AS_PYBM00, ''), WBSM00 = nullif(AS_WBBM00, '')
             where CJID00 = AD_CJID00 and SFYX00 = 'Y';
            if not found then
                AS_YHMSG0 := '该供货单位已不存在，请刷新后重试！';
            end if;
        end if;
    exception
        when unique_violation then
            AS_YHMSG0 := '编码[' || v_code || ']已被其他供货单位使用，不能重复！';
            AS_SYSMSG := SQLERRM;
        when others then
            AS_YHMSG0 := '保存供货单位时出错！';
            AS_SYSMSG := SQLERRM;
    end;
end
$$;

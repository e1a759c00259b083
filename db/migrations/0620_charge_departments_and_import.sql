-- Departments that charge a material themselves, and the staging rows of the Excel
-- import of the material dictionary.

-- A department's state flag; the departments that may be chosen to charge materials
-- themselves have '0' or '1'.
alter table BM_BMBM00 add column if not exists CZBZ00 char(1) not null default '1';

-- Keeps the departments that may charge an item row (WZ_KSSFWZ): POPER00 'A' allows
-- the department PKSBMBH to charge the item row PWZID00 (an allowed one stays as it
-- is), 'AA' allows every candidate department not yet allowed (state '0' or '1',
-- nature '1', '5' or '9', valid), 'D' withdraws PKSBMBH, 'AD' every department of
-- the item row. 'AA' and 'AD' do not read PKSBMBH. Runs in the caller's transaction;
-- a refusal is raised as an error.
create function SP_WZ_KSSFWZWH(PKSBMBH numeric, PWZID00 numeric, POPER00 text)
    returns void
    language plpgsql volatile
    as $$
declare
    v_oper text := coalesce(POPER00, '');
begin
    if v_oper not in ('A', 'AA', 'D', 'AD') then
        raise exception '科室收费物资维护的操作[%]无效！', coalesce(POPER00, '')
            using errcode = 'WZ422';
    end if;
    if PWZID00 is null or not exists (select 1 from WZ_WZXX00 where WZID00 = PWZID00) then
        raise exception '物资信息[%]不存在！', coalesce(PWZID00::text, '')
            using errcode = 'WZ422';
    end if;
    if v_oper in ('A', 'D') and PKSBMBH is null then
        raise exception '没有指定科室！' using errcode = 'WZ422';
    end if;
    if v_oper = 'A' then
        if not exists (select 1 from BM_BMBM00 where BMBH00 = PKSBMBH) then
            raise exception '科室[%]不存在！', PKSBMBH using errcode = 'WZ422';
        end if;
        insert into WZ_KSSFWZ (KSBMBH, WZID00) values (PKSBMBH, PWZID00)
            on conflict do nothing;
    elsif v_oper = 'AA' then
        insert into WZ_KSSFWZ (KSBMBH, WZID00)
             select b.BMBH00, PWZID00
               from BM_BMBM00 b
              where b.CZBZ00 in ('0', '1')
                and b.BMXZ00 in ('1', '5', '9')
                and b.FLAG00 = '1'
             on conflict do nothing;
    elsif v_oper = 'D' then
        delete from WZ_KSSFWZ where KSBMBH = PKSBMBH and WZID00 = PWZID00;
    else
        delete from WZ_KSSFWZ where WZID00 = PWZID00;
    end if;
end
$$;

-- The sheet rows an import staged for review, until they are saved as materials or
-- cleared. Each row belongs to the staff member (YGBH00) and workstation (DLJSJ0) that
-- imported it: a window reads, changes, clears and saves only its own rows, so imports
-- on two workstations never touch each other. DRID00 identifies a row; XH0000 is the
-- sheet's own row number and the order of the list.
create sequence SQ_WZ_DRGDB0_DRID00;
create table WZ_DRGDB0 (
    DRID00  bigint       primary key default nextval('SQ_WZ_DRGDB0_DRID00'),
    YJFLBH  varchar(10),                    -- level-2 category code
    EJFLBH  varchar(10),                    -- level-3 category code
    WZMC00  varchar(50),                    -- name
    WZGG00  varchar(30),                    -- size
    WZDM00  varchar(30),                    -- model
    DW0000  varchar(10),                    -- package unit
    JLDW00  varchar(10),                    -- measuring unit
    BZBHSL  numeric,                        -- measuring units per package
    DJ0000  numeric,                        -- price per package
    XH0000  numeric,                        -- row number
    YGBH00  bigint       not null,
    DLJSJ0  varchar(60)  not null
);
create index WZ_DRGDB0_OWNER on WZ_DRGDB0 (YGBH00, DLJSJ0, XH0000);

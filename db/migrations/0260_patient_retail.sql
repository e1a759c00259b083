-- Patient retail: the charging system's side that the retail windows talk to. The
-- charge-item dictionary, what the patient register and the outpatient registrations
-- hold of a patient, the charge orders with their priced items, and the three
-- procedures: the patient's data, the pricing of a retail order and its execution.

-- ---------------------------------------------------------------------------------
-- Charge items. 99999 is the retail sale of materials, the item every retail order
-- is made out for.
create table bm_zlzd00 (
    ZLXMID  numeric      primary key,
    ZLXMJC  varchar(40)  not null,          -- short name
    ZLXMMC  varchar(100)                    -- name
);
create index bm_zlzd00_ZLXMJC on bm_zlzd00 (ZLXMJC);
insert into bm_zlzd00 (ZLXMID, ZLXMJC, ZLXMMC) values (99999, '物资材料(零售)', '物资材料(零售)');

-- Patients: sex, birth date ('YYYYMMDD'), fee category, insurance class and the
-- outpatient account's balance.
alter table BM_BRXXB0 add column XB0000 varchar(4);
alter table BM_BRXXB0 add column CSRQ00 char(8);
alter table BM_BRXXB0 add column FBMC00 varchar(30);        -- fee category name
alter table BM_BRXXB0 add column YBBRLB varchar(10);        -- insurance patient class
alter table BM_BRXXB0 add column MZYE00 numeric(14, 2) not null default 0;  -- balance

-- Outpatient registrations: the patient, the department and the day.
alter table sf_brxxb0 add column brid00 bigint references BM_BRXXB0 (BRID00);
alter table sf_brxxb0 add column ksbmbh bigint;
alter table sf_brxxb0 add column ghrq00 char(8);
create index sf_brxxb0_ghh000 on sf_brxxb0 (ghh000);
create index sf_brxxb0_brid00 on sf_brxxb0 (brid00, ghid00);

-- ---------------------------------------------------------------------------------
-- Charge orders. XMZT00: '1' ordered, '2' executed (charged), '6' voided. YZCFID
-- holds the RCKID0 of the retail stock-out the order charges for.
create sequence SQ_YJ_YW0000_YJDJH0;
create table YJ_YW0000 (
    YJDJH0  numeric      primary key,       -- order number
    YJFZH0  numeric,                        -- group number
    YJKSBH  bigint,                         -- executing department
    BRID00  bigint,
    BRXM00  varchar(30),
    XB0000  varchar(4),
    CSRQ00  char(8),
    ZLXMID  numeric,                        -- charge item
    KDYS00  bigint,                         -- ordering staff
    KDKSBH  bigint,                         -- ordering department
    KDRQ00  char(8),
    KDSJ00  char(8),
    LRXM00  varchar(30),                    -- entered by
    FBZXBZ  char(1),
    XMZT00  char(1)      not null default '1' check (XMZT00 in ('1', '2', '6')),
    MZZYBZ  char(1),                        -- '0' outpatient
    SL0000  numeric,
    YJLRBZ  char(1),
    YZCFID  varchar(20),                    -- the retail stock-out (RCKID0)
    ZJE000  numeric(14, 2) not null default 0,  -- amount, set by the pricing
    ZXRQ00  char(8),                        -- executed: date, time, staff, department
    ZXSJ00  char(8),
    ZXYGBH  bigint,
    ZXKSBH  bigint
);
create index YJ_YW0000_YZCFID on YJ_YW0000 (YZCFID);
create index YJ_YW0000_BRID00 on YJ_YW0000 (BRID00, XMZT00);

-- The priced items of an order.
create sequence SQ_YJ_YWJJ00_JJID00;
create table YJ_YWJJ00 (
    JJID00  bigint       primary key default nextval('SQ_YJ_YWJJ00_JJID00'),
    YJDJH0  numeric      not null,
    RCKMXH  bigint,                         -- the stock-out line priced
    WZID00  bigint,
    XMMC00  varchar(60),
    DJ0000  numeric,                        -- unit price
    SL0000  numeric,
    JE0000  numeric(14, 2)
);
create index YJ_YWJJ00_YJDJH0 on YJ_YWJJ00 (YJDJH0);

-- ---------------------------------------------------------------------------------
-- SP_YJ_GETBRXX: a patient's data, by registration number (PMZZYBZ '0') or by
-- patient id (then the patient's newest registration). Raises "病人信息不存在！"
-- when nothing is found.
create function SP_YJ_GETBRXX(inout PBRID00 numeric, inout PMZZYBZ text, inout PZYHGHH text,
    out PZYGHID numeric, out PXM0000 text, out PXB0000 text, out PCSRQ00 text, out PKSMC00 text,
    out PYBMC00 text, out PYBBRLB text, out PMZYE00 numeric, out PBRNL00 integer)
    language plpgsql stable
    as $$
declare
    v_number text := trim(coalesce(PZYHGHH, ''));
    v_ghid   numeric;
    v_patient bigint;
    v_birth  date;
begin
    if coalesce(trim(PMZZYBZ), '') = '0' and v_number <> '' then
        select g.ghid00, g.brid00 into v_ghid, v_patient
          from sf_brxxb0 g where trim(g.ghh000) = v_number
         order by g.ghid00 desc limit 1;
    elsif coalesce(PBRID00, 0) <> 0 then
        v_patient := PBRID00;
        select g.ghid00, trim(g.ghh000) into v_ghid, v_number
          from sf_brxxb0 g where g.brid00 = PBRID00
         order by g.ghid00 desc limit 1;
    end if;
    if v_patient is null then
        raise exception '病人信息不存在！';
    end if;
    select trim(b.BRXM00), trim(b.XB0000), b.CSRQ00, trim(b.FBMC00), trim(b.YBBRLB), b.MZYE00,
           trim(k.BMMC00)
      into PXM0000, PXB0000, PCSRQ00, PYBMC00, PYBBRLB, PMZYE00, PKSMC00
      from BM_BRXXB0 b
      left join sf_brxxb0 g on g.ghid00 = v_ghid
      left join BM_BMBM00 k on k.BMBH00 = g.ksbmbh
     where b.BRID00 = v_patient;
    if not found then
        raise exception '病人信息不存在！';
    end if;
    PZYHGHH := v_number;
    PZYGHID := v_ghid;
    PBRID00 := v_patient;
    PMZZYBZ := '0';
    if PCSRQ00 ~ '^[0-9]{8}$' then
        begin
            v_birth := to_date(PCSRQ00, 'YYYYMMDD');
            PBRNL00 := extract(year from age(clock_timestamp()::date, v_birth))::integer;
        exception when others then
            PBRNL00 := null;
        end;
    end if;
end
$$;

-- SP_WZ_LSYWJJ: prices a retail order. One item per line of the order's stock-out at
-- its retail price (the issue price when it has none) times the quantity, rounded to
-- cents; the order's amount is their sum. What stops it is told in AS_YHMSG0 (nothing
-- is written then), never raised.
create function SP_WZ_LSYWJJ(P_YJDJH0 numeric, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_order YJ_YW0000%rowtype;
    v_count integer;
begin
    select * into v_order from YJ_YW0000 where YJDJH0 = P_YJDJH0 for update;
    if not found then
        AS_YHMSG0 := '医技单据[' || coalesce(P_YJDJH0::text, '') || ']不存在！';
        AS_SYSMSG := 'YJ_YW0000 has no row YJDJH0=' || coalesce(P_YJDJH0::text, 'null');
        return;
    end if;
    if v_order.XMZT00 <> '1' then
        AS_YHMSG0 := '医技单据[' || P_YJDJH0 || ']已执行或已作废，不能计价！';
        AS_SYSMSG := 'XMZT00=' || v_order.XMZT00;
        return;
    end if;
    delete from YJ_YWJJ00 where YJDJH0 = P_YJDJH0;
    insert into YJ_YWJJ00 (YJDJH0, RCKMXH, WZID00, XMMC00, DJ0000, SL0000, JE0000)
    select P_YJDJH0, m.RCKMXH, m.WZID00, m.WZMC00,
           coalesce(nullif(m.CKLSJ0, 0), m.CKPFJ0, 0), m.CRKSL0,
           round(coalesce(nullif(m.CKLSJ0, 0), m.CKPFJ0, 0) * m.CRKSL0, 2)
      from WZ_RCKMX0 m
     where m.RCKID0 = nullif(trim(v_order.YZCFID), '')::bigint
     order by m.RCKMXH;
    get diagnostics v_count = row_count;
    if v_count = 0 then
        AS_YHMSG0 := '医技单据[' || P_YJDJH0 || ']没有可计价的物资！';
        AS_SYSMSG := 'no WZ_RCKMX0 rows for RCKID0=' || coalesce(trim(v_order.YZCFID), 'null');
        return;
    end if;
    update YJ_YW0000
       set ZJE000 = (select coalesce(sum(JE0000), 0) from YJ_YWJJ00 where YJDJH0 = P_YJDJH0)
     where YJDJH0 = P_YJDJH0;
end
$$;

-- SP_YJ_YWZX00: executes an order: '1' -> '2' with the executing staff (by login code),
-- department and the server's time, and the patient's balance lowered by the order's
-- amount. Raises for an order that is not '1'. Runs in the caller's transaction and
-- never commits, whatever PCOMMIT says.
create function SP_YJ_YWZX00(PYJDJH0 numeric, PZLXMID numeric, PZXSL00 numeric,
                             PZXMBZ numeric, PXKH000 text, PZXKS00 numeric, PCOMMIT text)
    returns void
    language plpgsql volatile
    as $$
declare
    v_order YJ_YW0000%rowtype;
    v_staff bigint;
begin
    select * into v_order from YJ_YW0000 where YJDJH0 = PYJDJH0 for update;
    if not found then
        raise exception '医技单据[%]不存在！', coalesce(PYJDJH0::text, '');
    end if;
    if v_order.XMZT00 <> '1' then
        raise exception '医技单据[%]已执行或已作废，不能再执行！', PYJDJH0;
    end if;
    select YGBH00 into v_staff from BM_YGBM00 where upper(trim(XKH000)) = upper(trim(PXKH000));
    update YJ_YW0000
       set XMZT00 = '2',
           ZXRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           ZXSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS'),
           ZXYGBH = v_staff,
           ZXKSBH = PZXKS00
     where YJDJH0 = PYJDJH0;
    update BM_BRXXB0 set MZYE00 = MZYE00 - v_order.ZJE000 where BRID00 = v_order.BRID00;
end
$$;

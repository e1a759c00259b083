-- Equipment stock-in: the asset dictionary, the vendors and the stock-in types of
-- equipment, the equipment purchase orders, and the equipment stock-in documents with
-- their lines and the accessories of each line. An equipment storeroom is a
-- department of nature 'b'. Nothing here posts stock: the documents only record what
-- was received; their audit state ('1' entered, '2' audited, '3' voided) is set
-- outside this client.

-- The sex of the staff, shown by the equipment staff lookup.
alter table BM_YGBM00 add column if not exists XB0000 varchar(2);

-- The purchase methods double as the types of equipment purchase orders; those in use
-- are marked.
alter table BM_CGFS00 add column SFYX00 char(1) not null default 'Y';

-- Stock-in and stock-out types of equipment documents ('1' in, '2' out). A stock-in
-- filled from a purchase order takes the type whose id is the order's type (a purchase
-- method).
create table SB_RCKLX0 (
    RCLXID  bigint       primary key,
    RCLXMC  varchar(40)  not null,
    RCKBZ0  char(1)      not null default '1' check (RCKBZ0 in ('1', '2')),
    SFYX00  char(1)      not null default 'Y'
);

create view vw_SB_RCKLX0 as
    select RCLXID, RCLXMC, RCKBZ0
      from SB_RCKLX0
     where SFYX00 = 'Y';

-- Vendors of equipment.
create sequence SQ_SB_CJ0000_CJID00 start 1000;
create table SB_CJ0000 (
    CJID00  bigint       primary key,
    CJBH00  varchar(20),
    CJMC00  varchar(100) not null,
    PYSM00  varchar(20),
    WBSM00  varchar(20),
    GJMC00  varchar(40),                    -- country
    ZFBZ00  char(1)      not null default '0'  -- '1' void
);

create view vw_SB_CJ0000 as
    select CJID00, CJBH00, CJMC00, PYSM00, WBSM00, GJMC00
      from SB_CJ0000
     where ZFBZ00 <> '1';

-- The asset dictionary.
create sequence SQ_SB_SBBM00_SBID00 start 1000;
create table SB_SBBM00 (
    SBID00  bigint       primary key,       -- inner number
    SBBH00  varchar(20)  not null unique,   -- asset code
    SBMC00  varchar(100) not null,
    GG0000  varchar(60),
    XH0000  varchar(60),
    JLDW00  varchar(10),
    CKDJ00  numeric,                        -- reference price
    PYSM00  varchar(20),
    WBSM00  varchar(20),
    SFYX00  char(1)      not null default 'Y'
);

create view vw_SB_SBBM00 as
    select SBID00, SBBH00, SBMC00, GG0000, XH0000, JLDW00, CKDJ00, PYSM00, WBSM00
      from SB_SBBM00
     where SFYX00 = 'Y';

-- Departments and staff as the equipment windows read them.
create view vw_SB_BMBM00 as
    select BMBH00, BMMC00, BMXZ00, BH0000, PYSM00, WBSM00, YYID00
      from BM_BMBM00
     where FLAG00 = '1';

create view vw_SB_YGBM00 as
    select YGBH00, XKH000, ZWXM00, XB0000, BMBH00, PYSM00, WBSM00
      from BM_YGBM00
     where CZBZ00 = '1';

-- Equipment purchase orders. CGJHBZ '0': not yet called into a stock-in document,
-- '1': called. An order is called by exactly one document, so the change from '0' to
-- '1' (and back when that document is deleted) names the state it starts from.
create sequence SQ_SB_CGJH00_CGJHID start 1000;
create table SB_CGJH00 (
    CGJHID  bigint       primary key,
    CGJHDH  varchar(20)  not null unique,   -- order number
    CGLXID  bigint,                         -- purchase type (BM_CGFS00)
    CGJHRQ  char(8),                        -- registration date 'YYYYMMDD' and time
    CGJHSJ  char(8),
    CGJHR0  bigint,                         -- buyer
    CGQRR0  bigint,                         -- acceptor, date and time
    CGQRRQ  char(8),
    CGQRSJ  char(8),
    CGKSBH  bigint,                         -- purchasing department
    CGJHBZ  char(1)      not null default '0' check (CGJHBZ in ('0', '1')),
    BZ0000  varchar(200)
);
create index SB_CGJH00_CGJHRQ on SB_CGJH00 (CGJHRQ) where CGJHBZ = '0';

create sequence SQ_SB_CGJHMX_CGMXID start 1000;
create table SB_CGJHMX (
    CGMXID  bigint       primary key,
    CGJHID  bigint       not null references SB_CGJH00 (CGJHID),
    SBID00  bigint,
    SBMC00  varchar(100),
    GG0000  varchar(60),
    XH0000  varchar(60),
    SL0000  numeric,
    JLDW00  varchar(10),
    DJ0000  numeric,
    CJID00  bigint,
    YTID00  char(1),                        -- use: '1' research, '2' medical, '3' teaching
    XXYT00  varchar(100),
    DHBM00  bigint,                         -- ordering department
    LXR000  varchar(30),
    LXDH00  varchar(30)
);
create index SB_CGJHMX_CGJHID on SB_CGJHMX (CGJHID);

create view vw_SB_CGJH00 as
    select h.CGJHID, h.CGJHDH, h.CGLXID, f.CGFSMC as CGLXMC, h.CGJHRQ, h.CGJHSJ,
           h.CGJHR0, jr.ZWXM00 as JHRXM0, h.CGQRR0, qr.ZWXM00 as QRRXM0, h.CGQRRQ,
           h.CGQRSJ, h.CGKSBH, ks.BMMC00 as CGKSMC, h.CGJHBZ, h.BZ0000
      from SB_CGJH00 h
      left join BM_CGFS00 f on f.CGFS00 = h.CGLXID
      left join BM_YGBM00 jr on jr.YGBH00 = h.CGJHR0
      left join BM_YGBM00 qr on qr.YGBH00 = h.CGQRR0
      left join BM_BMBM00 ks on ks.BMBH00 = h.CGKSBH;

create view vw_SB_CGJHMX as
    select m.CGMXID, m.CGJHID, m.SBID00, m.SBMC00, m.GG0000, m.XH0000, m.SL0000,
           m.JLDW00, m.DJ0000, m.CJID00, c.CJMC00, m.YTID00, m.XXYT00, m.DHBM00,
           d.BMMC00 as DHBMMC, m.LXR000, m.LXDH00
      from SB_CGJHMX m
      left join SB_CJ0000 c on c.CJID00 = m.CJID00
      left join BM_BMBM00 d on d.BMBH00 = m.DHBM00;

-- Equipment stock-in documents. DJLX00 '1' is a stock-in; SHBZ00 '1' entered,
-- '2' audited, '3' voided; BZ0000 keeps the id of the purchase order the document was
-- filled from.
create sequence SQ_SB_RCK000_RCKID0;
create table SB_RCK000 (
    RCKID0  bigint       primary key,
    RCKDH0  varchar(20)  not null unique,
    LXID00  bigint,
    DJLX00  char(1)      not null default '1',
    CKBH00  bigint       not null references BM_BMBM00 (BMBH00),
    CBR000  bigint,                         -- buyer
    YSR000  bigint,                         -- receiver
    BGY000  bigint,                         -- keeper
    LRR000  bigint,                         -- entered by
    DJRQ00  char(8),
    DJSJ00  char(8),
    SHBZ00  char(1)      not null default '1' check (SHBZ00 in ('1', '2', '3')),
    BZ0000  varchar(200)
);
create index SB_RCK000_OPEN on SB_RCK000 (CKBH00, LRR000, RCKID0) where SHBZ00 = '1';

create sequence SQ_SB_RCKMX0_MXID00;
create table SB_RCKMX0 (
    RCMXID  bigint       primary key,
    RCKID0  bigint       not null references SB_RCK000 (RCKID0),
    RKDH00  varchar(20),
    SBID00  bigint,
    ZWPM00  varchar(100),
    GG0000  varchar(60),
    XH0000  varchar(60),
    JLDW00  varchar(10),
    SL0000  numeric,
    DJ0000  numeric,
    ZJE000  numeric,                        -- quantity x price, unrounded
    CJID00  bigint,
    FJBZ00  char(1)      not null default '2' check (FJBZ00 in ('1', '2')),  -- '1' with accessories
    FPH000  varchar(30),
    HTH000  varchar(30),
    BZ0000  varchar(200),
    CXBZ00  char(1)      not null default 'Z'
);
create index SB_RCKMX0_RCKID0 on SB_RCKMX0 (RCKID0);

-- Accessories of a line: DJSL00 per unit of the asset, SL0000 = DJSL00 x the line's
-- quantity, ZJE000 = SL0000 x DJ0000. An accessory always belongs to an existing line.
create sequence SQ_SB_RCKFJ0_FJMXID;
create table SB_RCKFJ0 (
    FJMXID  bigint       primary key,
    RCMXID  bigint       not null references SB_RCKMX0 (RCMXID),
    SBID00  bigint,
    FJSBMC  varchar(100),
    GG0000  varchar(60),
    XH0000  varchar(60),
    JLDW00  varchar(10),
    DJSL00  numeric,
    SL0000  numeric,
    DJ0000  numeric,
    ZJE000  numeric,
    CXBZ00  char(1)      not null default 'Z',
    CXFJID  bigint
);
create index SB_RCKFJ0_RCMXID on SB_RCKFJ0 (RCMXID);

create view vw_SB_RCK000 as
    select h.RCKID0, h.RCKDH0, h.LXID00, t.RCLXMC, h.DJLX00, h.CKBH00, k.BMMC00 as CKMC00,
           h.CBR000, cb.ZWXM00 as CBRXM0, h.YSR000, ys.ZWXM00 as YSRXM0,
           h.BGY000, bg.ZWXM00 as BGYXM0, h.LRR000, lr.ZWXM00 as LRRXM0,
           h.DJRQ00, h.DJSJ00, h.SHBZ00, h.BZ0000
      from SB_RCK000 h
      left join SB_RCKLX0 t on t.RCLXID = h.LXID00
      left join BM_BMBM00 k on k.BMBH00 = h.CKBH00
      left join BM_YGBM00 cb on cb.YGBH00 = h.CBR000
      left join BM_YGBM00 ys on ys.YGBH00 = h.YSR000
      left join BM_YGBM00 bg on bg.YGBH00 = h.BGY000
      left join BM_YGBM00 lr on lr.YGBH00 = h.LRR000;

create view vw_SB_RCKMX0 as
    select m.RCMXID, m.RCKID0, m.RKDH00, m.SBID00, s.SBBH00, m.ZWPM00, m.GG0000,
           m.XH0000, m.JLDW00, m.SL0000, m.DJ0000, m.ZJE000, m.CJID00, c.CJMC00,
           m.FJBZ00, m.FPH000, m.HTH000, m.BZ0000, m.CXBZ00
      from SB_RCKMX0 m
      left join SB_SBBM00 s on s.SBID00 = m.SBID00
      left join SB_CJ0000 c on c.CJID00 = m.CJID00;

-- Serial numbers of the equipment documents, one series per key (P_LSH, e.g.
-- 'SBRCKBH'), drawn as the document numbers are (SF_WZ_GETDJH: '1', the day as 'YYMMDD'
-- and a five-digit counter of that day). The counter row stays locked until the
-- caller's transaction ends, so callers draw the number in a short transaction of their
-- own; a number drawn and not used is a gap.
create function SP_SB_GETLSH(P_LSH text, out P_RETURN text)
    language plpgsql volatile
    as $$
begin
    if trim(coalesce(P_LSH, '')) = '' then
        raise exception '取流水号失败: 没有流水号类别' using errcode = 'invalid_parameter_value';
    end if;
    P_RETURN := SF_WZ_GETDJH('SB_' || upper(trim(P_LSH)), '1');
end
$$;

-- The accessories of line AS_RCMXID follow a new quantity of the line: each quantity
-- is its quantity per unit times AS_SL0000, each amount that quantity times its price.
-- Runs in the caller's transaction.
create function SP_SB_GXRCKFJ0(AS_RCMXID numeric, AS_SL0000 numeric) returns void
    language sql volatile
    as $$
    update SB_RCKFJ0
       set SL0000 = DJSL00 * AS_SL0000,
           ZJE000 = DJSL00 * AS_SL0000 * DJ0000
     where RCMXID = AS_RCMXID
       and CXBZ00 = 'Z';
$$;

-- Whether the equipment stock-in window shows its print button.
insert into XT_XTCS00 (NAME00, VALUE0, SYXT00, BZ0000)
    select 'SB_RKDSR_SFDY', 'N', '999', '设备入库单是否显示打印按钮(Y/N)'
     where not exists (select 1 from XT_XTCS00 where upper(NAME00) = 'SB_RKDSR_SFDY');

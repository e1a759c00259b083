-- The stock-movement document (one header, one line per material) of every stock-in,
-- stock-out, return, transfer, loss, supplier return and retail, its movement types,
-- the stock batches that confirmed documents are posted to, and the month closes.
--
-- Sign convention: a document running against the goods' real flow (the in-type
-- "退货入库", the out-types '32' and '29') stores quantities and amounts negative;
-- prices are always stored as absolute values.

-- Movement types. The codes that the program uses by value are fixed here, and so are
-- the names that some windows look types up by ('退库', '退货入库', '领用', '报损' ...).
-- RCKBZ0 is the family: '1' in-types, '2' out-types. A stock-in offers the valid
-- in-types in code order, so '01' is the default.
create table BM_RCKLB0 (
    RCKBBH  char(2)      primary key,
    RCKBMC  varchar(20)  not null,
    RCKBZ0  char(1)      not null check (RCKBZ0 in ('1', '2')),
    SFYX00  char(1)      not null default 'Y'
);

insert into BM_RCKLB0 (RCKBBH, RCKBMC, RCKBZ0) values
    ('01', '采购入库', '1'),
    ('02', '退货入库', '1'),    -- return to the supplier, a negative stock-in
    ('03', '库房领入', '1'),    -- issue received by another storeroom (posted by the database)
    ('04', '盘盈入库', '1'),
    ('05', '捐赠入库', '1'),
    ('06', '其他入库', '1'),
    ('07', '退库',     '1'),    -- return to stock
    ('35', '调拨入库', '1'),    -- transfer in, made by the database when a transfer is confirmed
    ('21', '领用',     '2'),    -- issue from a requisition, retail to a patient
    ('22', '销售出库', '2'),
    ('23', '借出出库', '2'),
    ('24', '加工出库', '2'),
    ('25', '其他出库', '2'),
    ('26', '退货',     '2'),
    ('27', '报损',     '2'),    -- loss
    ('29', '还回出库', '2'),    -- return of a loan, negative
    ('32', '退库',     '2'),    -- return to stock recorded as an out-type, negative
    ('36', '调拨出库', '2');    -- transfer out

-- Document headers. RCKDH0 is unique within a numbering series (SF_WZ_GETDJH), not
-- across series: with numbers per storeroom two storerooms share numbers.
create sequence SQ_WZ_RCK000_RCKID0;
create table WZ_RCK000 (
    RCKID0  bigint       primary key default nextval('SQ_WZ_RCK000_RCKID0'),
    RCKLB0  char(1)      not null check (RCKLB0 in ('1', '2')),  -- direction: '1' in, '2' out
    RCKLX0  char(2)      not null references BM_RCKLB0 (RCKBBH), -- movement type
    KFBMBH  bigint       not null,          -- owning storeroom
    FHBMBH  bigint,                         -- sender (on stock-in the supplier)
    FHBMMC  char(60),
    SHBMBH  bigint,                         -- receiver
    SHBMMC  char(60),
    RCKDH0  char(12),                       -- document number
    KDRQ00  char(8)      default to_char(clock_timestamp(), 'YYYYMMDD'),
    KDSJ00  char(8)      default to_char(clock_timestamp(), 'HH24:MI:SS'),
    RKYGBH  bigint,                         -- maker
    CGYGBH  bigint,                         -- buyer; requester or returner on other kinds
    ZTBZ00  char(1)      not null default '1'
                         check (ZTBZ00 in ('1', '2', '3', '4', '5', '6')),
    QRRQ00  char(8),
    QRSJ00  char(8),
    QRJSR0  bigint,
    SHRQ00  char(8),
    SHSJ00  char(8),
    SHJSR0  bigint,
    QRRQBC  char(8),                        -- stock-in date chosen by the user (site variant)
    BZ0000  char(30),
    KSQLDH  text,                           -- requisition number(s) an issue was made from
    FKDXH0  varchar(30),                    -- payment notice number
    FKRQ00  char(8),
    FKSJ00  char(8),
    FKZT00  char(1),                        -- '1' paid
    CXBZ00  char(1)      not null default 'Z',  -- 'Z' normal, any other value reversed
    GZKID0  bigint                          -- correction link
);
create index WZ_RCK000_KFBMBH on WZ_RCK000 (KFBMBH, RCKLB0, ZTBZ00);
create index WZ_RCK000_KDRQ00 on WZ_RCK000 (KDRQ00);
create index WZ_RCK000_QRRQ00 on WZ_RCK000 (QRRQ00);
create index WZ_RCK000_RCKDH0 on WZ_RCK000 (RCKDH0);

-- Document lines. A line cannot exist without its document. KCID00 is the stock batch
-- the line was posted to (or, on an issue, the batch it takes from); it is set by the
-- posting and deliberately has no foreign key, because a batch that runs empty is
-- deleted while its lines stay.
create sequence SQ_WZ_RCKMX0_RCKMXH;
create table WZ_RCKMX0 (
    RCKMXH  bigint       primary key default nextval('SQ_WZ_RCKMX0_RCKMXH'),
    RCKID0  bigint       not null references WZ_RCK000 (RCKID0),
    WZID00  bigint       not null references WZ_WZXX00 (WZID00),
    WZDMID  bigint,
    WZMC00  varchar(50),
    WZSXMC  varchar(60),                    -- category name
    GG0000  varchar(50),                    -- size
    CJID00  bigint,
    CJMC00  varchar(60),
    GJMC00  varchar(30),
    PH0000  varchar(40),                    -- batch number
    SCRQ00  char(8),                        -- production date
    YXQ000  numeric,                        -- validity in months
    SXRQ00  char(8),                        -- expiry date
    MJRQ00  char(8),                        -- sterilisation date
    FPH000  varchar(30),                    -- invoice number
    FPRQ00  char(8),
    FPDWQK  char(1),                        -- invoice: '1' arrived, '0' not arrived, '2' not stated
    WZDW00  varchar(10),                    -- measuring unit
    BZDW00  varchar(10),                    -- package unit
    ZHL000  numeric,                        -- measuring units per package
    CRKSL0  numeric      not null default 0, -- quantity in measuring units, signed
    BZDJ00  numeric,                        -- purchase price per package
    CGJ000  numeric,                        -- purchase price per measuring unit
    CKPFJ0  numeric,                        -- issue price per measuring unit
    CKLSJ0  numeric,                        -- retail price per measuring unit
    SCJ000  numeric,
    KL0000  numeric,                        -- discount factor, 0 to 1
    ZJE000  numeric,                        -- amount, signed
    CRCJ00  numeric,                        -- in/out price difference (出入差价)
    ZBQNM0  bigint,                         -- tender period
    ZBXH00  varchar(20),
    PZWH00  varchar(60),                    -- approval or registration number
    QGKSBH  bigint,                         -- requesting department
    BZ0000  varchar(60),
    XZZD01  varchar(50),
    XZZD02  varchar(50),
    XZZD03  varchar(50),
    XZZD04  varchar(50),
    MJPH00  varchar(50),                    -- sterilisation batch
    TXM000  varchar(50),                    -- barcode
    KCID00  bigint,                         -- stock batch, set by the posting
    CXBZ00  char(1)      not null default 'Z',  -- 'Z' normal, any other value reversed
    CXMXID  bigint,                         -- line linked by a reversal
    JCS000  numeric,                        -- balance quantity after this line
    JCJE00  numeric                         -- balance amount after this line
);
create index WZ_RCKMX0_RCKID0 on WZ_RCKMX0 (RCKID0);
create index WZ_RCKMX0_WZID00 on WZ_RCKMX0 (WZID00);
create index WZ_RCKMX0_KCID00 on WZ_RCKMX0 (KCID00);

-- Stock batches: one row per batch and purchase price of a material in a storeroom.
-- KCID00 has a default for the posting; the client restores a deleted batch under its
-- old id (modification of confirmed stock-ins), so the column takes given ids too.
create sequence SQ_WZ_KC0000_KCID00;
create table WZ_KC0000 (
    KCID00  bigint       primary key default nextval('SQ_WZ_KC0000_KCID00'),
    KCBMBH  bigint       not null,          -- storeroom
    WZDMID  bigint,
    WZID00  bigint       not null,
    WZMC00  varchar(50),
    WZSXMC  varchar(60),
    CJID00  bigint,
    GJMC00  varchar(30),
    GG0000  varchar(50),
    HGH000  varchar(5),
    PH0000  varchar(40),
    YXQ000  numeric,
    SXRQ00  char(8),
    SCJ000  numeric,
    CGJ000  numeric,
    CKPFJ0  numeric,
    CKLSJ0  numeric,
    KCZSL0  numeric      not null default 0, -- quantity in measuring units
    ZHL000  numeric,
    BZKCSL  numeric,                        -- quantity in packages
    BZDJ00  numeric,                        -- package price
    XZZD01  varchar(50),
    XZZD02  varchar(50),
    XZZD03  varchar(50),
    XZZD04  varchar(50),
    KCZJE0  numeric      not null default 0  -- amount
);
create index WZ_KC0000_KCBMBH on WZ_KC0000 (KCBMBH, WZID00);
create index WZ_KC0000_WZID00 on WZ_KC0000 (WZID00);

-- Month closes: one set of lines per storeroom and month; ZTBZ00 '0' preliminary,
-- '1' formal. The latest formal JZRQ00 is the cut-off for corrections.
create table WZ_ZJYB00 (
    JZRQ00  char(8)      not null,
    JZSJ00  char(8),
    ZTBZ00  char(1)      not null default '0',
    YKBMBH  bigint       not null,
    LB0000  varchar(50),
    QCJC00  varchar(40),
    BQZJ00  varchar(40),
    BQJS00  varchar(40),
    BQJC00  varchar(40),
    WZDMID  bigint,
    TJPX00  numeric
);
create index WZ_ZJYB00_YKBMBH on WZ_ZJYB00 (YKBMBH, JZRQ00);
create index WZ_ZJYB00_ZTBZ00 on WZ_ZJYB00 (ZTBZ00, JZRQ00);

-- No stock posted twice: a document becomes confirmed ('2') only from entered ('1').
-- Two workstations confirming the same document at once both run the status update;
-- the second one waits for the first and is then refused here, before it could call the
-- posting a second time. Updates that leave ZTBZ00 out (type, invoice, remark changes
-- of confirmed documents) are not concerned.
create function TR_WZ_RCK000_ZTBZ00() returns trigger
    language plpgsql
    as $$
begin
    if new.ZTBZ00 = '2' and old.ZTBZ00 <> '1' then
        raise exception '单据[%]当前状态为%，不能再次确认!', trim(old.RCKDH0), old.ZTBZ00
            using errcode = 'check_violation';
    end if;
    return new;
end
$$;

create trigger TR_WZ_RCK000_ZTBZ00
    before update of ZTBZ00 on WZ_RCK000
    for each row execute function TR_WZ_RCK000_ZTBZ00();

insert into WZ_CFQ000 (CFQMC0, BZ0000) values
    ('TR_WZ_RCK000_ZTBZ00', '单据只能从已开单确认一次，库存不重复记账');

-- System tables shared by the hospital system's clients: staff, departments,
-- hospitals, subsystems, parameters, options, sessions, rights and error reports.
-- Dates are kept as 'YYYYMMDD' text and times as 'HH24:MI:SS' text, stamped from
-- the server clock at the statement.

create or replace function sysdate() returns timestamp(0)
    language sql volatile
    as $$ select clock_timestamp()::timestamp(0) $$;

-- Hospitals
create table XT_YYXX00 (
    YYID00  varchar(10)  primary key,
    YYQC00  varchar(100) not null,          -- full name
    YYJC00  varchar(40),                    -- short name
    FLAG00  char(1)      not null default '1',
    YYBZ10  varchar(40),
    YYBZ20  varchar(40)
);

-- Departments (storerooms and clinical departments)
create table BM_BMBM00 (
    BMBH00  bigint       primary key,
    BMMC00  varchar(60)  not null,
    BMXZ00  varchar(10),                    -- nature: one character per nature
    FLAG00  char(1)      not null default '1',
    YYID00  varchar(10)  references XT_YYXX00 (YYID00),
    BH0000  varchar(20),                    -- order / department code
    PYSM00  varchar(20),
    WBSM00  varchar(20),
    FYBZ00  char(1),
    KSBMBH  varchar(20)
);
create index BM_BMBM00_BH0000 on BM_BMBM00 (BH0000);

-- Staff
create table BM_YGBM00 (
    YGBH00  bigint       primary key,
    XKH000  varchar(20)  not null,          -- login code (badge number)
    ZWXM00  varchar(30)  not null,
    BMBH00  bigint       references BM_BMBM00 (BMBH00),
    CZBZ00  char(1)      not null default '1',   -- '1' active
    DLMM00  varchar(100),                   -- password in the old credential format
    YHKL00  varchar(32),                    -- password hash
    YHKL01  varchar(32),                    -- second password hash
    YGXZ00  varchar(20),                    -- staff nature, e.g. '6' buyer
    PYSM00  varchar(20),
    WBSM00  varchar(20)
);
create index BM_YGBM00_XKH000 on BM_YGBM00 (upper(XKH000));

-- Staff cards
create table IC_YHXX00 (
    ICKID0  bigint generated always as identity primary key,
    YGBH00  bigint       not null references BM_YGBM00 (YGBH00),
    ICKH00  varchar(40),                    -- card number
    ICKNBH  varchar(40),                    -- inner number
    ICKMM0  varchar(100),                   -- card password
    ZT0000  char(1)      not null default '1'
);
create index IC_YHXX00_YGBH00 on IC_YHXX00 (YGBH00);

-- Subsystems of the hospital system
create table XT_YYXT00 (
    XTDM00  char(1)      primary key,
    XTMC00  varchar(60)  not null,
    BMXZ00  varchar(20),                    -- department natures allowed to log in
    DLFS00  char(1)      not null default '0',   -- login mode
    MMXSF0  varchar(2)   default '0',       -- '1' passwords hashed
    XTBB00  varchar(40)                     -- program version the database requires
);

-- System parameters
create table XT_XTCS00 (
    CSID00  bigint generated always as identity primary key,
    NAME00  varchar(60)  not null,
    VALUE0  varchar(400),
    SYXT00  varchar(100) not null default '999', -- '999' all subsystems, else a list of codes
    BZ0000  varchar(200)
);
create index XT_XTCS00_NAME00 on XT_XTCS00 (upper(NAME00));

-- User options
create table XT_YHCS00 (
    YGBH00  bigint       not null,
    NAME00  varchar(60)  not null,
    VALUE0  varchar(400),
    primary key (YGBH00, NAME00)
);

-- Passwords of the schema users, in the stored-credential format
create table XT_DBMS00 (
    SJKYH0  varchar(30)  not null,
    SYZT00  char(1)      not null default '1',
    SJKKL0  varchar(200),
    SJKMM0  varchar(200)
);

-- Session list: one row per database session that a client opened
create table XT_XTLJ00 (
    IP0000  varchar(40),
    XTDM00  char(1),
    PROGRAM varchar(200),
    SID000  bigint,
    serial  bigint,
    LJRQ00  char(8),
    LJSJ00  char(8),
    BZ0000  varchar(200)
);
create index XT_XTLJ00_SID on XT_XTLJ00 (SID000, serial);
create index XT_XTLJ00_LJRQ00 on XT_XTLJ00 (LJRQ00);

-- Login log
create sequence SQ_XT_XTRZ00_LSH000;
create table XT_XTRZ00 (
    LSH000  bigint       primary key,
    YGBH00  bigint,
    DLJSJ0  varchar(60),                    -- workstation host name
    XTDM00  char(1),
    JCID00  varchar(40),                    -- database session id
    BZ0000  varchar(100),                   -- session note
    DLKS00  bigint,                         -- login department
    DLRQ00  char(8)      default to_char(clock_timestamp(), 'YYYYMMDD'),
    DLSJ00  char(8)      default to_char(clock_timestamp(), 'HH24:MI:SS'),
    TCRQ00  char(8),
    TCSJ00  char(8)
);

-- Saved error reports
create sequence SQ_XT_ERROR0_E_ID00;
create table XT_ERROR0 (
    E_ID00  bigint       primary key,
    E_YGBH  bigint,
    E_NAME  varchar(30),
    E_JSJ0  varchar(60),
    E_XTDM  char(1),
    E_MSG0  text,
    E_SJ00  timestamp(0) default clock_timestamp()::timestamp(0)
);

-- Registered workstations
create table XT_SQIPDZ (
    JQBH00  bigint       primary key,       -- machine number
    IP0000  varchar(40),
    JQMC00  varchar(60),
    ZT0000  char(1)      not null default '0'    -- '0' free
);

-- Service counters
create table BM_CKBM00 (
    CKBH00  bigint       primary key,
    CKMC00  varchar(40)  not null,
    BMBH00  bigint,
    JQBH00  bigint,
    ZT0000  char(1)      default '0',
    FLAG00  char(1)      default '1'
);

-- Menu modules and rights
create table XT_XTMK00 (
    XTDM00  char(1)      not null,
    MKDM00  varchar(30)  not null,
    MKNBMC  varchar(60),                    -- internal name (an action name, 'REPORT', ...)
    MKWBMC  varchar(100),                   -- caption
    BZ0000  char(1)      not null default '1',   -- '0' switched off
    primary key (XTDM00, MKDM00)
);

-- Module rights of user groups
create table XT_ZBQX00 (
    ZBDM00  varchar(20)  not null,
    XTDM00  char(1)      not null,
    MKDM00  varchar(30)  not null,
    primary key (ZBDM00, XTDM00, MKDM00)
);

-- Group membership of staff
create table XT_YHZB00 (
    YGBH00  bigint       not null references BM_YGBM00 (YGBH00),
    ZBDM00  varchar(20)  not null,
    primary key (YGBH00, ZBDM00)
);

-- Department rights of staff per subsystem, in the user's own order
create table XT_YHBMQX (
    XTDM00  char(1)      not null,
    YGBH00  bigint       not null,
    BMBH00  bigint       not null references BM_BMBM00 (BMBH00),
    PLXH00  integer      not null default 0,
    primary key (XTDM00, YGBH00, BMBH00)
);

create view VW_XT_YHZB00 as
    select YGBH00, ZBDM00 from XT_YHZB00;

create view VW_XT_YHMKQX as
    select distinct q.MKDM00, g.YGBH00, q.XTDM00
      from XT_ZBQX00 q
      join XT_YHZB00 g on g.ZBDM00 = q.ZBDM00;

create view VW_XT_YHBMQX as
    select XTDM00, YGBH00, BMBH00, PLXH00 from XT_YHBMQX;

-- Integrated reports
create table BB_MBLX00 (
    MBLX00  varchar(10)  primary key,
    MBMC00  varchar(60)  not null,
    MBBH00  integer      not null default 0
);

create table BB_FR3BB0 (
    BBID00  integer      primary key,
    BBNAME  varchar(100) not null,
    bbdata  bytea,
    SQLLX0  integer      not null default 0,
    YCLPRO  varchar(60),
    MBLX00  varchar(10)  references BB_MBLX00 (MBLX00),
    ZT0000  char(1)      not null default '0',
    BBBH00  integer      not null default 0
);

-- Report results: rows of one report run share TJID00 and are read in TJPX00 order.
-- CJSJ00 tells when a row was written, so that old runs can be purged.
create sequence SQ_WZ_TEMP00_TJID00;
create table WZ_TEMP00 (
    TJID00  bigint       not null,
    TJPX00  numeric,
    WZSXMC  varchar(60),
    WZMC00  varchar(30),
    WZGG00  varchar(50),
    WZXH00  varchar(50),
    WZDW00  varchar(10),
    PH0000  varchar(40),
    HGH000  varchar(5),
    KSMC00  varchar(60),
    SHBMMC  varchar(30),
    TEMP00  varchar(80),
    RCKDH0  varchar(20),
    QRRQ00  varchar(8),
    SHRQ00  varchar(8),
    RCKLX0  varchar(20),
    XZZD01  varchar(60),
    XZZD02  varchar(60),
    XZZD03  varchar(60),
    XZZD04  varchar(60),
    SDJ000  varchar(40),
    SZJSL0  varchar(40),
    SZJJE0  varchar(40),
    SJSSL0  varchar(40),
    SJSJE0  varchar(40),
    SJCS00  varchar(40),
    SJCJE0  varchar(40),
    DJ0000  numeric,
    JSJE00  numeric,
    JSSL00  numeric,
    ZJJE00  numeric,
    JCS000  numeric,
    ZJSL00  numeric,
    PZDE00  numeric,
    ZKC000  numeric,
    LSKCJE  numeric,
    WZID00  bigint,
    CJSJ00  timestamp(0) not null default clock_timestamp()::timestamp(0)
);
create index WZ_TEMP00_TJID00 on WZ_TEMP00 (TJID00, TJPX00);
create index WZ_TEMP00_CJSJ00 on WZ_TEMP00 (CJSJ00);

-- The first-stage account reads the schema users' passwords and records its session.
grant usage on schema {{SCHEMA}} to {{FIRST_ROLE}};
grant select on XT_DBMS00 to {{FIRST_ROLE}};
grant insert on XT_XTLJ00 to {{FIRST_ROLE}};

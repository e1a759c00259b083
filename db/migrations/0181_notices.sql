-- Notices that the hospital system publishes to its clients. A notice is addressed
-- to one subsystem or to all ('-1'), to everybody (XXXZ00 '0') or to the subsystems
-- (XXXZ00 '1'), to a ','-separated list of department numbers or to every department
-- (JSKSBH empty), and is valid until its day YXQ000. Its formatted text XXNR01 is an
-- HTML document.
create sequence SQ_XT_XTTSXX_XH0000;
create table XT_XTTSXX (
    XH0000  bigint       primary key default nextval('SQ_XT_XTTSXX_XH0000'),
    XTDM00  varchar(2)   not null,
    XXXZ00  char(1)      not null default '1',
    TITLE0  varchar(38),
    XXNR00  text,
    XXNR01  bytea,
    FOOTER  varchar(65),
    JSKSBH  text,
    CZYKS0  bigint       references BM_BMBM00 (BMBH00),
    CZRQ00  char(8)      not null default to_char(clock_timestamp(), 'YYYYMMDD'),
    YXQ000  char(8)      not null
);
create index XT_XTTSXX_YXQ000 on XT_XTTSXX (YXQ000, XTDM00);

-- The notices as the clients count and poll them.
create view vw_ht_xttsxx as
    select m.XH0000, m.XTDM00, m.YXQ000, m.JSKSBH, m.XXXZ00, b.BMMC00 as CZYKSM, m.CZRQ00,
           m.XXNR00
      from XT_XTTSXX m
      left join BM_BMBM00 b on b.BMBH00 = m.CZYKS0;

-- The notices as the notices window shows them.
create view vw_bm_SystemMessage as
    select m.XTDM00, m.YXQ000, m.XH0000, m.TITLE0, m.XXNR00, m.FOOTER, m.CZYKS0,
           b.BMMC00 as CZYBM0, m.CZRQ00, m.XXXZ00, m.JSKSBH, m.XXNR01
      from XT_XTTSXX m
      left join BM_BMBM00 b on b.BMBH00 = m.CZYKS0;

-- Which user read which notice in which department, and when (server clock).
create sequence SQ_XT_YHXXRZ_ID0000;
create table XT_YHXXRZ (
    ID0000  bigint       primary key default nextval('SQ_XT_YHXXRZ_ID0000'),
    XH0000  bigint       not null,
    XTDM00  varchar(2),
    JSKSBH  bigint,
    JSYGBH  bigint,
    JSRQ00  char(8),
    JSSJ00  char(8)
);
create index XT_YHXXRZ_READER on XT_YHXXRZ (XH0000, JSYGBH, JSKSBH);

-- Operation log: who changed what, written by the client for changes that no
-- document records, such as a service counter opened or closed at login and logout.
create sequence SQ_XT_XTCZRZ_ID0000;
create table XT_XTCZRZ (
    CZID00  bigint        primary key,
    CZTable varchar(30)   not null,         -- the table changed
    CZLX00  integer       not null,         -- kind of change
    CZRYBM  bigint,                         -- staff id of the user
    CZNR00  varchar(1000),                  -- what was done, as text
    DATAID  varchar(40),                    -- key of the changed row
    CZSJ00  timestamp(0)  not null default clock_timestamp()::timestamp(0)
);
create index XT_XTCZRZ_DATAID on XT_XTCZRZ (CZTable, DATAID);

-- Version control of the schema and of the subsystems' programs, and the list of
-- the storeroom's stock triggers that the main window checks at every load.

-- Release of this schema: "major.minor.build"; the client accepts it when the major
-- version is one it supports and the build is not older than its minimum. Migrations
-- that need a newer client raise it here and in the default.
alter table XT_DBMS00 add column DBBB00 varchar(40) default '05.00.120516';
update XT_DBMS00 set DBBB00 = '05.00.120516' where DBBB00 is null;

-- Version number of the subsystem's release (beside XTBB00, the program version the
-- database requires).
alter table XT_YYXT00 add column BBXH00 varchar(40);

-- The TR_WZ_ triggers that stock posting relies on. A migration that creates such a
-- trigger adds its name here; the main window reports every listed trigger that is
-- missing or disabled, and every disabled TR_WZ_ trigger, and the program ends.
create table WZ_CFQ000 (
    CFQMC0  varchar(63)  primary key,       -- trigger name, as created
    BZ0000  varchar(200)
);

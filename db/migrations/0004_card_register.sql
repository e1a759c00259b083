-- Cards: the card types the readers know, the hospitals whose cards are accepted
-- here, and the patients a card may belong to. The card register IC_YHXX00 holds
-- patients' cards beside staff cards, so a card need not have a staff member.

-- Patients (the columns that card reading needs)
create table BM_BRXXB0 (
    BRID00  bigint       primary key,
    BRBLH0  varchar(30),                    -- record number
    YBID00  varchar(30),                    -- insurance (citizen) id
    BRXM00  varchar(30)                     -- name
);
create index BM_BRXXB0_YBID00 on BM_BRXXB0 (YBID00);

-- Card types. Group codes ('ALL', 'YY-ALL', 'YB-ALL') and the magnetic types ('CK',
-- 'JMCK' encrypted) may be listed too; the readers never read them as IC cards.
create table IC_KLDM00 (
    KLDH00  varchar(20)  primary key,       -- code, e.g. 'SLE4442'
    KLMC00  varchar(60),                    -- name
    KLLB00  char(1)      not null default '0'
            check (KLLB00 in ('0', '1')),   -- '0' hospital card, '1' insurance card
    KHQZBH  varchar(10),                    -- prefix of the card numbers in the register
    SYBZ00  varchar(4)   not null default '1'    -- '0' not in use; else the order of use
);

-- Hospitals (card issuer ids, characters 2 to 7 of a card number) whose cards are
-- accepted here
create table IC_YYID00 (
    YYID00  varchar(10)  primary key,
    YYMC00  varchar(100)
);

alter table IC_YHXX00 alter column YGBH00 drop not null;
alter table IC_YHXX00 add column BRID00 bigint references BM_BRXXB0 (BRID00);
alter table IC_YHXX00 add column KMH000 varchar(40);   -- number printed on the card face
alter table IC_YHXX00 add constraint IC_YHXX00_ZT0000
    check (ZT0000 in ('0', '1', '2', '3', '4'));
create index IC_YHXX00_ICKH00 on IC_YHXX00 (ICKH00, ICKNBH);
create index IC_YHXX00_BRID00 on IC_YHXX00 (BRID00);

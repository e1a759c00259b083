-- The rest of an integrated report's definition (BB_FR3BB0): its parameters, its
-- statement in fragments and the parameters of its pre-processing function. The client
-- only reads these tables; they are filled outside it.

-- Parameters, in WBXH00, XH0000 order. CSMC00 names the marker ":" + CSMC00 of the
-- statement, the argument of the report function and the column of the parameter row;
-- CSWBMC is the label. CSBJLX: editor (1, 2 text, 3 date, 4 list, 5 lookup); CSZLX0:
-- value type (1 text, 2 number, 3 date); CSZSQL: the choice statement of a list or a
-- lookup, or the key of a system value; SFXTCS: '0' typed, '1' a system value, '2' the
-- output of the pre-processing; NAME00: the report function of a function-mode report.
create table BB_CSMX00 (
    BBID00  integer      not null references BB_FR3BB0 (BBID00),
    WBXH00  integer      not null default 0,
    XH0000  integer      not null,
    CSMC00  varchar(30)  not null,
    CSWBMC  varchar(60),
    CSBJLX  integer      not null default 1,
    CSZLX0  integer      not null default 1,
    CSZSQL  text,
    SFXTCS  char(1)      not null default '0',
    NAME00  varchar(60),
    primary key (BBID00, XH0000)
);

-- The report statement in fragments, joined in XH0000 order.
create table BB_SQL000 (
    BBID00  integer      not null references BB_FR3BB0 (BBID00),
    XH0000  integer      not null,
    SQL000  text,
    primary key (BBID00, XH0000)
);

-- Arguments of the pre-processing function (BB_FR3BB0.YCLPRO), in XH0000 order.
-- OUTBZ0 'IN' (any case) for an input, else an output; CSLX00 'CHAR' or 'NUMBER'
-- (any other value keeps the type of the row before); CSZ000 a constant, or ":" + the
-- name of a report parameter whose value is passed.
create table BB_YCLPCS (
    BBID00  integer      not null references BB_FR3BB0 (BBID00),
    XH0000  integer      not null,
    CSMC00  varchar(30)  not null,
    OUTBZ0  varchar(10),
    CSLX00  varchar(10),
    CSZ000  varchar(200),
    primary key (BBID00, XH0000)
);

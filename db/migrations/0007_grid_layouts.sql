-- Grid layouts per user: one row per column of a saved grid, in grid order. A layout
-- belongs to a user in a login department, a system, a window and a grid of it, and is
-- always written whole.
create table XT_ZDYLXS (
    YGBH00  bigint       not null,          -- user
    BMBH00  bigint       not null,          -- login department
    DLXTMC  varchar(60)  not null,          -- system name
    CTMC00  varchar(60)  not null,          -- window name
    DBGRIN  varchar(60)  not null,          -- grid name within the window
    LS0000  integer      not null,          -- position of the column, from 0
    SFXS00  char(1)      not null default 'Y',   -- 'Y' shown, 'N' hidden
    FLDNME  varchar(60),                    -- field the column shows
    CPTNNE  varchar(200),                   -- title caption when saved
    WIDTH00 integer,                        -- width in pixels
    primary key (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000),
    check (LS0000 >= 0)
);

-- Documents numbered by their commit. A save writes its header without a number and
-- leaves one row here naming the header, the series and the in/out flag; the trigger
-- below runs when the transaction commits, after every statement of the save, draws the
-- number (SF_WZ_GETDJH) and writes it into the header. The series is held only from
-- there to the end of the commit, never while the workstation sends statements, so a
-- workstation stopped in the middle of its save holds no other save of the series up,
-- and a save that fails or is rolled back has drawn nothing. Rows never outlive their
-- transaction.
create table WZ_DJHDQ0 (
    RCKID0  bigint      not null,   -- header in WZ_RCK000
    DJHLX0  varchar(40) not null,   -- series (SF_WZ_GETDJH)
    CRKBZ0  char(1)     not null    -- in/out flag of the number
);

create function TF_WZ_DJHDQ0_QH() returns trigger
    language plpgsql
    as $$
begin
    -- A header deleted again in the same transaction draws no number.
    update WZ_RCK000
       set RCKDH0 = SF_WZ_GETDJH(new.DJHLX0, new.CRKBZ0)
     where RCKID0 = new.RCKID0
       and RCKDH0 is null;
    delete from WZ_DJHDQ0 where RCKID0 = new.RCKID0;
    return null;
end
$$;

create constraint trigger TR_WZ_DJHDQ0_QH
    after insert on WZ_DJHDQ0
    deferrable initially deferred
    for each row execute function TF_WZ_DJHDQ0_QH();

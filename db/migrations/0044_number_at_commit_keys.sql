-- The commit's numbering reaches its rows by their keys only: the header through its
-- primary key (a test of RCKDH0 for NULL could be planned through the number's index,
-- which holds an entry for every header ever saved without a number), the waiting row
-- through a key of its own instead of a scan of everything written and not yet vacuumed.
-- Both run while the series is held.
alter table WZ_DJHDQ0 add primary key (RCKID0);

create or replace function TF_WZ_DJHDQ0_QH() returns trigger
    language plpgsql
    as $$
begin
    -- A header deleted again in the same transaction draws no number.
    update WZ_RCK000
       set RCKDH0 = SF_WZ_GETDJH(new.DJHLX0, new.CRKBZ0)
     where RCKID0 = new.RCKID0
       and coalesce(RCKDH0, '') = '';
    delete from WZ_DJHDQ0 where RCKID0 = new.RCKID0;
    return null;
end
$$;

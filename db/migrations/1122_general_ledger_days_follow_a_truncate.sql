-- The day sums of the month ends follow the month ends through their trigger alone: a
-- foreign key to WZ_YJKCRQ would refuse to empty it with TRUNCATE (as a rehearsal of the
-- closes from no month end does, inside a transaction it rolls back), and a TRUNCATE
-- fires no row trigger, so emptying the month ends empties the day sums with them.
alter table WZ_ZZRHZ0 drop constraint WZ_ZZRHZ0_YJKCRQ;

create function wz_general_ledger_days_clear()
    returns trigger
    language plpgsql volatile
    as $$
begin
    truncate WZ_ZZRHZ0;
    return null;
end
$$;

create trigger WZ_YJKCRQ_DAYS_CLEAR
    after truncate on WZ_YJKCRQ
    for each statement execute function wz_general_ledger_days_clear();

-- Document numbers are drawn one save after another through a lock of their series
-- (taken by SF_WZ_GETDJH before it updates the counter row of WZ_DJHKZ0): the waiting
-- saves form a queue instead of all retrying the row at every commit. The lock is held
-- to the end of the transaction, as the row lock is.

create or replace function SF_WZ_GETDJH(P_TableName text, p_IOFLAG text) returns text
    language plpgsql volatile
    as $$
declare
    v_series text := upper(trim(P_TableName));
    v_flag   text := trim(p_IOFLAG);
    v_day    text;
    v_no     integer;
begin
    if v_series is null or v_series = '' then
        raise exception '取单据号失败: 没有单据类别' using errcode = 'invalid_parameter_value';
    end if;
    if v_flag is null or v_flag !~ '^[0-9]$' then
        raise exception '取单据号失败: 出入库标志[%]无效', coalesce(p_IOFLAG, '')
            using errcode = 'invalid_parameter_value';
    end if;
    -- Saves of one series queue on a lock of the series, one behind the other, and
    -- only then update its counter row: many saves waiting for the row itself would
    -- all wake at each commit and fight for it again.
    perform pg_advisory_xact_lock(hashtext('WZ_DJHKZ0'), hashtext(v_series));
    -- The clock is read again in the update, after the lock was granted.
    insert into WZ_DJHKZ0 as k (DJHLX0, RQ0000, XH0000)
         values (v_series, to_char(clock_timestamp(), 'YYYYMMDD'), 1)
    on conflict (DJHLX0) do update
            set XH0000 = case when greatest(k.RQ0000, to_char(clock_timestamp(), 'YYYYMMDD'))
                                   = k.RQ0000
                              then k.XH0000 + 1 else 1 end,
                RQ0000 = greatest(k.RQ0000, to_char(clock_timestamp(), 'YYYYMMDD'))
      returning RQ0000, XH0000 into v_day, v_no;
    if v_no > 99999 then
        raise exception '取单据号失败: %当天的单据号已用完', v_series
            using errcode = 'program_limit_exceeded';
    end if;
    return v_flag || substr(v_day, 3, 6) || lpad(v_no::text, 5, '0');
end
$$;

-- The movements of a period as 0923 read them, planned at every call: a plan kept from
-- a long period (a nested loop refused) served every later short one.
create or replace function wz_moved(p_stores bigint[], p_sd text, p_st text, p_ed text, p_et text)
    returns table (WZID00 bigint, qty numeric, amount numeric, increase numeric,
                   decrease numeric)
    language plpgsql volatile
    as $$
declare
    v_short boolean := wz_date8(p_sd) is not null and wz_date8(p_ed) is not null
                       and wz_date8(p_ed) - wz_date8(p_sd) <= 62;
    v_hash text := current_setting('enable_hashjoin');
    v_merge text := current_setting('enable_mergejoin');
    v_jit text := current_setting('jit');
begin
    if v_short then
        perform set_config('enable_hashjoin', 'off', true);
        perform set_config('enable_mergejoin', 'off', true);
        perform set_config('jit', 'off', true);
    end if;
    return query execute
    'select y.WZID00, sum(y.YDSL00), sum(y.YDJE00),
            sum(case when y.YDLY00 in (''RK'', ''TJ'') then y.YDJE00 else 0 end),
            -sum(case when y.YDLY00 in (''CK'', ''BS'') then y.YDJE00 else 0 end)
       from VW_WZ_YDMX00 y
      where y.KCBMBH = any($1)
        and (y.QRRQ00, y.QRSJ00) > ($2::bpchar, $3::bpchar)
        and (y.QRRQ00, y.QRSJ00) <= ($4::bpchar, $5::bpchar)
      group by y.WZID00'
    using p_stores, p_sd, p_st, p_ed, p_et;
    perform set_config('enable_hashjoin', v_hash, true);
    perform set_config('enable_mergejoin', v_merge, true);
    perform set_config('jit', v_jit, true);
end
$$;


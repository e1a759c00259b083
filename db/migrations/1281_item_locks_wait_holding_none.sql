-- The item locks of a posting are taken all at once or not at all.
--
-- A posting locks the item rows it touches in key order. Taken one after the other with
-- a wait at each, a posting that waits for its fifth item row holds its first four the
-- whole time, and every posting that wants one of those waits behind it, holding its own:
-- with many workstations on the same popular items, most sessions stood in such queues
-- while the few at their heads worked, and fifty workstations got through less than
-- eight.
--
-- Now a posting tries its item locks in key order without waiting. When one is held by
-- another transaction it lets go of those it took in this pass (they were taken in a
-- block of their own, whose rollback releases them), waits for that one alone, and tries
-- the whole set again, keeping the one it waited for. It waits only while it holds none
-- of the set, so the item locks still never wait in a circle, and what it holds from
-- before (its header, the month's lock, item locks of an earlier call) is untouched.
create or replace function wz_kc_lock_items_of(p_stores bigint[], p_wzids bigint[])
    returns void
    language plpgsql volatile
    as $$
declare
    v_keys integer[];
    v_key  integer;
    v_busy integer;
    v_tries integer := 0;
begin
    select array_agg(k order by k)
      into v_keys
      from (select distinct hashtext(concat(s, ':', w)) as k
              from unnest(p_stores) s
             cross join unnest(p_wzids) w
             where s is not null and w is not null) t;
    if v_keys is null then
        return;
    end if;
    if cardinality(v_keys) = 1 then
        perform pg_advisory_xact_lock(hashtext('WZ_KC0000'), v_keys[1]);
        return;
    end if;
    while v_tries < 10 loop
        v_tries := v_tries + 1;
        begin
            if v_busy is not null then
                perform pg_advisory_xact_lock(hashtext('WZ_KC0000'), v_busy);
            end if;
            foreach v_key in array v_keys loop
                if v_key is distinct from v_busy
                   and not pg_try_advisory_xact_lock(hashtext('WZ_KC0000'), v_key) then
                    v_busy := v_key;
                    raise sqlstate 'WZ4LK';
                end if;
            end loop;
            return;
        exception when sqlstate 'WZ4LK' then
            -- This pass's locks are released; wait for the busy one and try again.
            null;
        end;
    end loop;
    foreach v_key in array v_keys loop
        perform pg_advisory_xact_lock(hashtext('WZ_KC0000'), v_key);
    end loop;
end
$$;

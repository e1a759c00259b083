-- The small helpers that every posting calls keep their plans for the session.
--
-- A SQL function that the planner cannot fold into its caller (these read a table or
-- hold a subquery) is parsed and planned again for every statement that calls it, and
-- the postings call them once per line: the parameter lookups, the rounding of amounts,
-- the receiving storeroom of an issue and an item's balance. Under many workstations that
-- planning was a fifth of the server's time. As PL/pgSQL functions with the same
-- arguments, results and volatility, their statements are planned once per session.
--
-- wz_ydsy_add's insert was planned afresh on every call: its generic plan is costed
-- above the custom ones, so the plan cache never settles on it. Its rows come from the
-- arrays it is given and each is found by its document's key, so one generic plan fits
-- every call.

create or replace function wz_parameter(p_name text, p_default text) returns text
    language plpgsql stable
    as $$
begin
    return coalesce((select nullif(trim(VALUE0), '')
                       from XT_XTCS00
                      where NAME00 = p_name
                      order by CSID00 desc
                      limit 1), p_default);
end
$$;

-- Rounds half to even after adding 4.99e-(n+3), as amounts are rounded everywhere.
create or replace function wz_round_amount(x numeric, n integer) returns numeric
    language plpgsql immutable
    as $$
declare
    y numeric := x * power(10::numeric, n) + 4.99 * power(10::numeric, -(n + 3));
    f numeric := floor(y);
begin
    return round(case when y - f > 0.5 then f + 1
                      when y - f < 0.5 then f
                      when mod(abs(f), 2) = 0 then f
                      else f + 1 end / power(10::numeric, n), n);
end
$$;

create or replace function SF_WZ_DJHSFACKFL() returns text
    language plpgsql stable
    as $$
begin
    return coalesce((select case when trim(p.VALUE0) = 'Y' then 'Y' else 'N' end
                       from XT_XTCS00 p
                      where trim(p.NAME00) = 'WZ_DJHSFACKFL'
                      order by p.CSID00 desc
                      limit 1), 'N');
end
$$;

create or replace function wz_ck_receiving_store(p_rckid bigint) returns bigint
    language plpgsql stable
    as $$
begin
    return (select h.SHBMBH
              from WZ_RCK000 h
             where h.RCKID0 = p_rckid
               and h.SHBMBH <> h.KFBMBH
               and exists (select 1 from BM_WZKFB0 k where k.KFBMBH = h.SHBMBH));
end
$$;

create or replace function wz_kc_balance(p_store bigint, p_wzid bigint,
                                         out jcs numeric, out jcje numeric)
    language plpgsql stable
    as $$
begin
    select coalesce(sum(k.KCZSL0), 0), coalesce(sum(k.KCZJE0), 0)
      into jcs, jcje
      from WZ_KC0000 k
     where k.KCBMBH = p_store
       and k.WZID00 = p_wzid;
end
$$;

alter function wz_ydsy_add(bigint[], bigint[]) set plan_cache_mode = force_generic_plan;

-- wz_zwrq as 0140 made it wrote any eight digits as a date ("2024年13月01日") and kept a
-- date followed by a tab or a line break from being one. A stored date is now taken
-- without the blanks and control characters around it, and only a real calendar day
-- is written; anything else gives NULL.
create or replace function wz_zwrq(p_date text) returns text
    language plpgsql immutable
    as $$
declare
    v text := regexp_replace(coalesce(p_date, ''), '^[[:space:][:cntrl:]]+|[[:space:][:cntrl:]]+$', '', 'g');
    y integer;
    m integer;
    d integer;
begin
    if v !~ '^[0-9]{8}$' then
        return null;
    end if;
    y := substr(v, 1, 4)::integer;
    m := substr(v, 5, 2)::integer;
    d := substr(v, 7, 2)::integer;
    if y < 1 or m < 1 or m > 12 or d < 1
       or d > extract(day from make_date(y, m, 1) + interval '1 month' - interval '1 day') then
        return null;
    end if;
    return substr(v, 1, 4) || '年' || substr(v, 5, 2) || '月' || substr(v, 7, 2) || '日';
end
$$;

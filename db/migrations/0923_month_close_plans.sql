-- Plans of the month close and the stock at an instant.
--
-- The movements of one storeroom over a month or less are a few thousand documents; the
-- planner, estimating the headers of a date range poorly, read every line of the history
-- to join them (seconds instead of a fraction). Over such a period the movements are
-- read document by document (nested loops on the indexes); over a longer one (the first
-- close of a storeroom without balances, a summary of a year) the planner chooses as
-- before. The formal close computes the month's figures once to compare them.

-- Runs the movements of (p_store_ids, after (p_sd, p_st) up to (p_ed, p_et)) summed per
-- item row: quantity, amount, increase (in-lines and price adjustments) and decrease
-- (out-lines and losses, positive).
create function wz_moved(p_stores bigint[], p_sd text, p_st text, p_ed text, p_et text)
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
    return query
    select y.WZID00, sum(y.YDSL00), sum(y.YDJE00),
           sum(case when y.YDLY00 in ('RK', 'TJ') then y.YDJE00 else 0 end),
           -sum(case when y.YDLY00 in ('CK', 'BS') then y.YDJE00 else 0 end)
      from VW_WZ_YDMX00 y
     where y.KCBMBH = any(p_stores)
       and (y.QRRQ00, y.QRSJ00) > (p_sd::bpchar, p_st::bpchar)
       and (y.QRRQ00, y.QRSJ00) <= (p_ed::bpchar, p_et::bpchar)
     group by y.WZID00;
    perform set_config('enable_hashjoin', v_hash, true);
    perform set_config('enable_mergejoin', v_merge, true);
    perform set_config('jit', v_jit, true);
end
$$;

create or replace function wz_stock_at(p_storeroom bigint, p_date text, p_time text)
    returns table (WZID00 bigint, qty numeric, amount numeric)
    language plpgsql volatile
    as $$
declare
    v_date text := '';
    v_time text := '';
begin
    select r.JZRQ00, r.JZSJ00 into v_date, v_time
      from WZ_YJKCRQ r
     where r.YKBMBH = p_storeroom
       and (r.JZRQ00::text, r.JZSJ00::text) <= (p_date, p_time)
     order by r.JZRQ00 desc, r.JZSJ00 desc
     limit 1;
    if not found then
        v_date := '';
        v_time := '';
    end if;
    return query
    select s.WZID00, sum(s.qty), sum(s.amount)
      from (select b.WZID00, b.KCSL00 as qty, b.KCJE00 as amount
              from WZ_YJKC00 b
             where b.YKBMBH = p_storeroom
               and b.JZRQ00 = v_date
               and b.JZSJ00 = v_time
            union all
            select m.WZID00, m.qty, m.amount
              from wz_moved(array[p_storeroom], v_date, v_time, p_date, p_time) m) s
     group by s.WZID00
    having sum(s.qty) <> 0 or sum(s.amount) <> 0;
end
$$;

create or replace function wz_monthly_lines(p_store bigint, p_sd text, p_st text, p_ed text,
                                            p_et text)
    returns table (code text, caption text, opening numeric, increase numeric,
                   decrease numeric, closing numeric, ord bigint)
    language sql volatile
    as $$
    with stores as (
        select unnest(wz_report_storerooms(p_store)) as s
    ), items as (
        select o.WZID00, o.amount as opening, 0::numeric as increase, 0::numeric as decrease
          from stores, lateral wz_stock_at(stores.s, p_sd, p_st) o
        union all
        select m.WZID00, 0, m.increase, m.decrease
          from wz_moved(wz_report_storerooms(p_store), p_sd, p_st, p_ed, p_et) m
    ), coded as (
        select coalesce(d.WZDMBM, '') as WZDMBM, i.opening, i.increase, i.decrease
          from items i
          left join WZ_WZXX00 x on x.WZID00 = i.WZID00
          left join BM_WZDM00 d on d.WZDMID = x.WZDMID
    ), g as (
        select grouping(c.l1, c.l2) as lvl, c.l1, c.l2,
               sum(c.opening) as opening, sum(c.increase) as increase,
               sum(c.decrease) as decrease
          from (select substr(WZDMBM, 1, 1) as l1,
                       case when length(WZDMBM) >= 3 then substr(WZDMBM, 1, 3) end as l2,
                       opening, increase, decrease
                  from coded) c
         group by grouping sets ((), (c.l1), (c.l1, c.l2))
    )
    select case g.lvl when 3 then '9' when 1 then g.l1 else g.l2 end,
           case g.lvl when 3 then '合计'
                      when 1 then coalesce(trim(s.WZSXMC), nullif(g.l1, ''), '未分类')
                      else coalesce(trim(f.YJFLMC), g.l2) end,
           wz_amount_shown(g.opening), wz_amount_shown(g.increase),
           wz_amount_shown(g.decrease), wz_amount_shown(g.opening + g.increase - g.decrease),
           row_number() over (order by g.lvl = 3, g.l1, g.lvl = 0, g.l2)
      from g
      left join BM_WZSX00 s on g.lvl = 1 and s.WZSXBH = g.l1
      left join BM_WZYJFL f on g.lvl = 0 and trim(f.YJFLBH) = g.l2
     where g.lvl = 3
        or (((g.lvl = 1 and g.l1 is not null) or (g.lvl = 0 and g.l2 is not null))
            and (g.opening <> 0 or g.increase <> 0 or g.decrease <> 0))
    $$;

-- The formal close as 0922 made it, computing the month's figures once.
create or replace function SP_WZ_YJZSJZ(AN_KSBH00 bigint, AS_MONTH text, out AS_YHMSG0 text)
    language plpgsql volatile
    as $$
declare
    v_end     text;
    v_start   record;
    v_changed boolean;
begin
    AS_YHMSG0 := null;
    if AN_KSBH00 is null or coalesce(AS_MONTH, '') !~ '^[0-9]{6}$' then
        AS_YHMSG0 := '没有指定库房或月份，不能结转！';
        return;
    end if;
    perform wz_close_lock(AN_KSBH00, false);
    v_end := wz_month_end(AS_MONTH);
    if not exists (select 1 from WZ_ZJYB00 z
                    where z.YKBMBH = AN_KSBH00 and z.JZRQ00 = v_end::bpchar)
       or exists (select 1 from WZ_ZJYB00 z
                   where z.YKBMBH = AN_KSBH00 and substr(z.JZRQ00, 1, 6) = AS_MONTH
                     and z.ZTBZ00 <> '0')
       or wz_month_to_close(AN_KSBH00) is distinct from AS_MONTH then
        AS_YHMSG0 := '本月数据在预结后有变动，请重新预结！';
        return;
    end if;
    select * into v_start from wz_close_period_start(AN_KSBH00, v_end);
    with fresh as materialized (
        select left(trim(l.caption), 50) as caption, l.opening, l.increase, l.decrease,
               l.closing, case when l.code ~ '^[0-9]{1,18}$' then l.code::bigint end as code,
               l.ord::numeric as ord
          from wz_monthly_lines(AN_KSBH00, v_start.p_date, v_start.p_time, v_end,
                                '23:59:59') l
    ), stored as (
        select z.LB0000::text, z.QCJC00, z.BQZJ00, z.BQJS00, z.BQJC00, z.WZDMID, z.TJPX00
          from WZ_ZJYB00 z
         where z.YKBMBH = AN_KSBH00 and z.JZRQ00 = v_end::bpchar
    )
    select exists ((select * from fresh except select * from stored)
                   union all
                   (select * from stored except select * from fresh)) into v_changed;
    if v_changed then
        AS_YHMSG0 := '本月数据在预结后有变动，请重新预结！';
        return;
    end if;
    update WZ_ZJYB00 set ZTBZ00 = '1'
     where YKBMBH = AN_KSBH00 and substr(JZRQ00, 1, 6) = AS_MONTH;
    -- The balances first, from the previous month end; the month end itself counts
    -- from its header on.
    insert into WZ_YJKC00 (YKBMBH, JZRQ00, JZSJ00, WZID00, KCSL00, KCJE00, JQPJDJ)
    select AN_KSBH00, v_end, '23:59:59', s.WZID00, s.qty, s.amount,
           case when s.qty <> 0 then round(s.amount / s.qty, 4) end
      from wz_stock_at(AN_KSBH00, v_end, '23:59:59') s;
    insert into WZ_YJKCRQ (YKBMBH, JZRQ00, JZSJ00) values (AN_KSBH00, v_end, '23:59:59');
end
$$;

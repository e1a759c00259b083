-- The month close's cut-off without a gap.
--
-- A change of stock dated in the current month passed the cut-off guard without a lock
-- (no close covers the current month yet). A posting dated on a month's last day whose
-- transaction committed only after that month's formal close, started in the next
-- month, was counted neither by the close (it read the month before the posting
-- committed) nor refused by the cut-off (the guard had looked before the close
-- committed). Now such a change takes the lock of its month of the storeroom, shared,
-- and both closes of a month take that lock exclusively beside the storeroom's close
-- lock: a close waits for every transaction still moving stock in its month and counts
-- what it committed (the formal close then finds its month changed since the
-- preliminary one), and a change of the month that comes after the close waits for the
-- close and is refused by the cut-off. A change dated before the current month takes
-- the storeroom's close lock, shared, as before.

-- The lock of the storeroom's month p_month ('YYYYMM'): shared by every change of stock
-- dated in it while it is the current month, exclusive for its closes.
create function wz_close_month_lock(p_store bigint, p_month text, p_shared boolean)
    returns void
    language plpgsql volatile
    as $$
declare
    v_key integer := hashtext(concat(p_store, ':', p_month));
begin
    if p_shared then
        perform pg_advisory_xact_lock_shared(hashtext('WZ_YJJZ_MONTH'), v_key);
    else
        perform pg_advisory_xact_lock(hashtext('WZ_YJJZ_MONTH'), v_key);
    end if;
end
$$;

-- The cut-off as 0922 made it; a change dated in the current month (or later) takes its
-- month's lock instead of passing without one.
create or replace function wz_cutoff_guard(p_store bigint, p_date text, p_time text) returns void
    language plpgsql volatile
    as $$
begin
    if p_store is null or nullif(trim(p_date), '') is null then
        return;
    end if;
    if p_date >= to_char(clock_timestamp(), 'YYYYMM') || '01' then
        perform wz_close_month_lock(p_store, left(p_date, 6), true);
        return;
    end if;
    perform wz_close_lock(p_store, true);
    if p_date || coalesce(nullif(trim(p_time), ''), '00:00:00') <= wz_closed_until(p_store) then
        raise exception '单据已在结账日期之前，不能修改！' using errcode = 'WZ423';
    end if;
end
$$;

-- The preliminary close as 0922 made it, under its month's lock too.
create or replace function SP_WZ_YJYJ00(AN_KSBH00 bigint, out AS_MONTH text, out AS_YHMSG0 text)
    language plpgsql volatile
    as $$
declare
    v_end   text;
    v_start record;
begin
    AS_MONTH := null;
    AS_YHMSG0 := null;
    if AN_KSBH00 is null then
        AS_YHMSG0 := '没有指定库房，不能结转！';
        return;
    end if;
    perform wz_close_lock(AN_KSBH00, false);
    AS_MONTH := wz_month_to_close(AN_KSBH00);
    if AS_MONTH is null then
        AS_YHMSG0 := '请将出、入库单审核后再结转！';
        return;
    end if;
    if not to_char(clock_timestamp(), 'YYYYMM') > AS_MONTH then
        AS_YHMSG0 := '请到下月再结转本月报表！';
        return;
    end if;
    perform wz_close_month_lock(AN_KSBH00, AS_MONTH, false);
    v_end := wz_month_end(AS_MONTH);
    select * into v_start from wz_close_period_start(AN_KSBH00, v_end);
    if v_start.p_status = '0' then
        AS_YHMSG0 := '请将上月报表正式结转后，才能进行本月报表预结！';
        return;
    end if;
    delete from WZ_ZJYB00
     where YKBMBH = AN_KSBH00 and ZTBZ00 = '0' and JZRQ00 = v_end::bpchar;
    insert into WZ_ZJYB00 (JZRQ00, JZSJ00, ZTBZ00, YKBMBH, LB0000, QCJC00, BQZJ00, BQJS00,
                           BQJC00, WZDMID, TJPX00)
    select v_end, '23:59:59', '0', AN_KSBH00, left(trim(l.caption), 50), l.opening,
           l.increase, l.decrease, l.closing,
           case when l.code ~ '^[0-9]{1,18}$' then l.code::bigint end, l.ord
      from wz_monthly_lines(AN_KSBH00, v_start.p_date, v_start.p_time, v_end, '23:59:59') l;
end
$$;

-- The formal close as 0923 left it, under its month's lock too; a month that is no
-- month of the calendar ('202613') is refused with the routine's own message.
create or replace function SP_WZ_YJZSJZ(AN_KSBH00 bigint, AS_MONTH text, out AS_YHMSG0 text)
    language plpgsql volatile
    as $$
declare
    v_end     text;
    v_start   record;
    v_changed boolean;
begin
    AS_YHMSG0 := null;
    if AN_KSBH00 is null or coalesce(AS_MONTH, '') !~ '^[0-9]{4}(0[1-9]|1[0-2])$' then
        AS_YHMSG0 := '没有指定库房或月份，不能结转！';
        return;
    end if;
    perform wz_close_lock(AN_KSBH00, false);
    perform wz_close_month_lock(AN_KSBH00, AS_MONTH, false);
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

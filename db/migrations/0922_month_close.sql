-- The month close of a storeroom and the cut-off it sets.
--
-- Both closes run in the caller's transaction under an exclusive lock of the storeroom's
-- close (wz_close_lock); an in-place change of a document of a past month takes the same
-- lock shared (wz_cutoff_guard), so a close and such a change never overlap: a change
-- committed before the close is in its figures, one waiting behind it meets the new
-- cut-off.

create function wz_close_lock(p_store bigint, p_shared boolean) returns void
    language plpgsql volatile
    as $$
begin
    if p_shared then
        perform pg_advisory_xact_lock_shared(hashtext('WZ_YJJZ'), hashtext(p_store::text));
    else
        perform pg_advisory_xact_lock(hashtext('WZ_YJJZ'), hashtext(p_store::text));
    end if;
end
$$;

-- The instant of the storeroom's last formal close as 'YYYYMMDDHH24:MI:SS'; NULL when
-- it has none.
create function wz_closed_until(p_store bigint) returns text
    language sql stable
    as $$
    select max(JZRQ00::text || coalesce(nullif(trim(JZSJ00), ''), '23:59:59'))
      from WZ_ZJYB00
     where YKBMBH = p_store
       and ZTBZ00 = '1'
    $$;

-- The cut-off: stock that the storeroom p_store moved at the instant (p_date, p_time)
-- must not change once a formal close covers that instant. Every kind of document
-- calls this from its triggers for what it is about to add, change or remove (a new
-- kind of document does the same). Movements of the current month are never covered
-- (a month closes from the next month on), so they pass without a lock.
create function wz_cutoff_guard(p_store bigint, p_date text, p_time text) returns void
    language plpgsql volatile
    as $$
begin
    if p_store is null or nullif(trim(p_date), '') is null then
        return;
    end if;
    if p_date >= to_char(clock_timestamp(), 'YYYYMM') || '01' then
        return;
    end if;
    perform wz_close_lock(p_store, true);
    if p_date || coalesce(nullif(trim(p_time), ''), '00:00:00') <= wz_closed_until(p_store) then
        raise exception '单据已在结账日期之前，不能修改！' using errcode = 'WZ423';
    end if;
end
$$;

-- The storeroom whose stock a document's lines move: the sender of a loss, otherwise
-- the owning storeroom.
create function wz_moving_storeroom(p_type text, p_owner bigint, p_sender bigint)
    returns bigint
    language sql immutable
    as $$
    select case when p_type = '27' then coalesce(p_sender, p_owner) else p_owner end
    $$;

-- Whether the lines of a document in this state count as posted (VW_WZ_YDMX00).
create function wz_lines_count(p_direction text, p_status text) returns boolean
    language sql immutable
    as $$
    select p_direction = '1' or p_status in ('2', '3', '5')
    $$;

create function wz_cutoff_guard_document(p_doc bigint) returns void
    language plpgsql volatile
    as $$
declare
    v record;
begin
    select h.RCKLX0, h.KFBMBH, h.FHBMBH, h.QRRQ00, h.QRSJ00 into v
      from WZ_RCK000 h where h.RCKID0 = p_doc;
    if found and v.QRRQ00 is not null then
        perform wz_cutoff_guard(wz_moving_storeroom(v.RCKLX0, v.KFBMBH, v.FHBMBH),
                                v.QRRQ00, v.QRSJ00);
    end if;
end
$$;

-- Lines: what a posted line moved (quantity, amount, moved amount, batch, item row, its
-- document) stays as it is once closed; no line comes or goes.
create function TR_WZ_RCKMX0_CUTOFF() returns trigger
    language plpgsql
    as $$
begin
    if tg_op in ('UPDATE', 'DELETE') then
        perform wz_cutoff_guard_document(old.RCKID0);
    end if;
    if tg_op = 'INSERT' or (tg_op = 'UPDATE' and new.RCKID0 <> old.RCKID0) then
        perform wz_cutoff_guard_document(new.RCKID0);
    end if;
    return case when tg_op = 'DELETE' then old else new end;
end
$$;

create trigger TR_WZ_RCKMX0_CUTOFF_INS before insert on WZ_RCKMX0
    for each row execute function TR_WZ_RCKMX0_CUTOFF();
create trigger TR_WZ_RCKMX0_CUTOFF_DEL before delete on WZ_RCKMX0
    for each row execute function TR_WZ_RCKMX0_CUTOFF();
create trigger TR_WZ_RCKMX0_CUTOFF_UPD before update on WZ_RCKMX0
    for each row
    when (old.CRKSL0 is distinct from new.CRKSL0 or old.ZJE000 is distinct from new.ZJE000
          or old.JZJE00 is distinct from new.JZJE00 or old.KCID00 is distinct from new.KCID00
          or old.WZID00 is distinct from new.WZID00 or old.RCKID0 is distinct from new.RCKID0)
    execute function TR_WZ_RCKMX0_CUTOFF();

-- Documents: a closed document keeps its confirmation instant, its storeroom and whether
-- its lines count; none is confirmed into, moved into or removed from a closed month.
create function TR_WZ_RCK000_CUTOFF() returns trigger
    language plpgsql
    as $$
begin
    if tg_op = 'UPDATE' then
        if old.QRRQ00 is not distinct from new.QRRQ00
           and old.QRSJ00 is not distinct from new.QRSJ00
           and old.KFBMBH is not distinct from new.KFBMBH
           and old.RCKLB0 is not distinct from new.RCKLB0
           and (old.FHBMBH is not distinct from new.FHBMBH or '27' not in (old.RCKLX0, new.RCKLX0))
           and (old.RCKLX0 = new.RCKLX0 or '27' not in (old.RCKLX0, new.RCKLX0))
           and wz_lines_count(old.RCKLB0, old.ZTBZ00) = wz_lines_count(new.RCKLB0, new.ZTBZ00) then
            return new;
        end if;
    end if;
    if tg_op in ('UPDATE', 'DELETE') then
        perform wz_cutoff_guard(wz_moving_storeroom(old.RCKLX0, old.KFBMBH, old.FHBMBH),
                                old.QRRQ00, old.QRSJ00);
    end if;
    if tg_op in ('UPDATE', 'INSERT') then
        perform wz_cutoff_guard(wz_moving_storeroom(new.RCKLX0, new.KFBMBH, new.FHBMBH),
                                new.QRRQ00, new.QRSJ00);
    end if;
    return case when tg_op = 'DELETE' then old else new end;
end
$$;

create trigger TR_WZ_RCK000_CUTOFF before insert or update or delete on WZ_RCK000
    for each row execute function TR_WZ_RCK000_CUTOFF();

-- Price adjustments: a confirmed adjustment of a closed month keeps its lines' amounts,
-- batches and item rows, its instant and its storeroom.
create function TR_WZ_PCTJMX_CUTOFF() returns trigger
    language plpgsql
    as $$
declare
    v record;
begin
    select h.KCBMBH, h.QRRQ00, h.QRSJ00, h.ZT0000 into v
      from WZ_PCTJ00 h
     where h.TJLSH0 = case when tg_op = 'DELETE' then old.TJLSH0 else new.TJLSH0 end;
    if found and v.ZT0000 = '1' then
        perform wz_cutoff_guard(v.KCBMBH, v.QRRQ00, v.QRSJ00);
    end if;
    return case when tg_op = 'DELETE' then old else new end;
end
$$;

create trigger TR_WZ_PCTJMX_CUTOFF_INS before insert or delete on WZ_PCTJMX
    for each row execute function TR_WZ_PCTJMX_CUTOFF();
create trigger TR_WZ_PCTJMX_CUTOFF_UPD before update on WZ_PCTJMX
    for each row
    when (old.TJJE00 is distinct from new.TJJE00 or old.KCID00 is distinct from new.KCID00
          or old.WZID00 is distinct from new.WZID00 or old.TJLSH0 is distinct from new.TJLSH0)
    execute function TR_WZ_PCTJMX_CUTOFF();

create function TR_WZ_PCTJ00_CUTOFF() returns trigger
    language plpgsql
    as $$
begin
    if tg_op in ('UPDATE', 'DELETE') and old.ZT0000 = '1' then
        if tg_op = 'DELETE' or old.QRRQ00 is distinct from new.QRRQ00
           or old.QRSJ00 is distinct from new.QRSJ00 or old.KCBMBH <> new.KCBMBH
           or new.ZT0000 <> '1' then
            perform wz_cutoff_guard(old.KCBMBH, old.QRRQ00, old.QRSJ00);
        end if;
    end if;
    if tg_op in ('UPDATE', 'INSERT') and new.ZT0000 = '1' then
        perform wz_cutoff_guard(new.KCBMBH, new.QRRQ00, new.QRSJ00);
    end if;
    return case when tg_op = 'DELETE' then old else new end;
end
$$;

create trigger TR_WZ_PCTJ00_CUTOFF before insert or update or delete on WZ_PCTJ00
    for each row execute function TR_WZ_PCTJ00_CUTOFF();

-- The last day of a month 'YYYYMM' as 'YYYYMMDD'.
create function wz_month_end(p_month text) returns text
    language sql immutable
    as $$
    select to_char((to_date(p_month, 'YYYYMM') + interval '1 month' - interval '1 day')::date,
                   'YYYYMMDD')
    $$;

-- Where the period of the storeroom's month ending on p_end starts: the latest other
-- close line before it, or the start of all records.
create function wz_close_period_start(p_store bigint, p_end text,
                                      out p_date text, out p_time text, out p_status text)
    language sql stable
    as $$
    select coalesce(max(z.JZRQ00::text), '20021001'),
           coalesce((select coalesce(nullif(trim(y.JZSJ00), ''), '23:59:59') from WZ_ZJYB00 y
                      where y.YKBMBH = p_store and y.JZRQ00 = max(z.JZRQ00) limit 1),
                    '23:59:59'),
           (select y.ZTBZ00 from WZ_ZJYB00 y
             where y.YKBMBH = p_store and y.JZRQ00 = max(z.JZRQ00)
             order by y.ZTBZ00 limit 1)
      from WZ_ZJYB00 z
     where z.YKBMBH = p_store
       and z.JZRQ00 < p_end::bpchar
    $$;

-- The month after the storeroom's last formal close, or its first month of audited
-- documents; NULL when it has neither.
create function wz_month_to_close(p_store bigint) returns text
    language sql stable
    as $$
    select coalesce(
        (select to_char(to_date(max(substr(z.JZRQ00, 1, 6)), 'YYYYMM') + interval '1 month',
                        'YYYYMM')
           from WZ_ZJYB00 z
          where z.YKBMBH = p_store and z.ZTBZ00 = '1'
         having max(z.JZRQ00) is not null),
        (select min(substr(h.QRRQ00, 1, 6))
           from WZ_RCK000 h
          where h.KFBMBH = p_store and h.ZTBZ00 in ('3', '5')))
    $$;

-- The preliminary close of the storeroom's next month: its lines computed afresh
-- (replacing earlier preliminary ones) as preliminary lines of the month. AS_MONTH the
-- month closed; AS_YHMSG0 the refusal (nothing changed), NULL when done. The caller
-- commits.
create function SP_WZ_YJYJ00(AN_KSBH00 bigint, out AS_MONTH text, out AS_YHMSG0 text)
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

-- The formal close of the storeroom's month AS_MONTH ('YYYYMM'): its preliminary lines
-- become formal, provided they are still preliminary, the month still follows the last
-- formal close and a fresh computation gives the same figures; the month-end balances
-- of every item row holding stock are written. AS_YHMSG0 the refusal (nothing changed).
-- The caller commits.
create function SP_WZ_YJZSJZ(AN_KSBH00 bigint, AS_MONTH text, out AS_YHMSG0 text)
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
    select exists (
        (select left(trim(l.caption), 50), l.opening, l.increase, l.decrease, l.closing,
                case when l.code ~ '^[0-9]{1,18}$' then l.code::bigint end, l.ord::numeric
           from wz_monthly_lines(AN_KSBH00, v_start.p_date, v_start.p_time, v_end,
                                 '23:59:59') l
         except
         select z.LB0000::text, z.QCJC00, z.BQZJ00, z.BQJS00, z.BQJC00, z.WZDMID, z.TJPX00
           from WZ_ZJYB00 z
          where z.YKBMBH = AN_KSBH00 and z.JZRQ00 = v_end::bpchar)
        union all
        (select z.LB0000::text, z.QCJC00, z.BQZJ00, z.BQJS00, z.BQJC00, z.WZDMID, z.TJPX00
           from WZ_ZJYB00 z
          where z.YKBMBH = AN_KSBH00 and z.JZRQ00 = v_end::bpchar
         except
         select left(trim(l.caption), 50), l.opening, l.increase, l.decrease, l.closing,
                case when l.code ~ '^[0-9]{1,18}$' then l.code::bigint end, l.ord::numeric
           from wz_monthly_lines(AN_KSBH00, v_start.p_date, v_start.p_time, v_end,
                                 '23:59:59') l)) into v_changed;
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

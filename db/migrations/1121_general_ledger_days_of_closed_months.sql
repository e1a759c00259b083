-- The general ledger of all codes from the days of closed months: a month close keeps,
-- beside the month-end balances, the storeroom's increase and decrease of every day of
-- the period it closes, and a year's general ledger adds to those only the movements
-- after the storeroom's last month end, instead of adding up a year of lines.
--
-- Nothing is posted at or before a month end once it is recorded (a confirmation is
-- dated when it happens, and months close in order), which the month-end balances rely
-- on as well; the day sums of a month end are written with it, in the close's
-- transaction, and only then. Postings never touch them.

-- The increase (ZJJE00: receipts and price adjustments) and decrease (JSJE00: issues and
-- losses) of the storeroom's posted movements of the day QRRQ00 that belong to the
-- period of the month end (JZRQ00, JZSJ00): after the storeroom's month end before it,
-- up to it. A day the month end cuts holds one row for each side. The sums are null
-- where the day had no movement of that side, as the sums over the lines are.
create table WZ_ZZRHZ0 (
    YKBMBH  bigint   not null,
    JZRQ00  char(8)  not null,
    JZSJ00  char(8)  not null,
    QRRQ00  char(8)  not null,
    ZJJE00  numeric,
    JSJE00  numeric,
    primary key (YKBMBH, QRRQ00, JZRQ00, JZSJ00),
    constraint WZ_ZZRHZ0_YJKCRQ foreign key (YKBMBH, JZRQ00, JZSJ00)
        references WZ_YJKCRQ (YKBMBH, JZRQ00, JZSJ00) on delete cascade on update cascade
);

-- Writes anew the day sums of the month end (p_store, p_date, p_time): the movements after
-- the storeroom's month end before it (from the first movement when there is none) up
-- to it. None when the month end is not recorded.
create function wz_general_ledger_days_write(p_store bigint, p_date char(8), p_time char(8))
    returns void
    language plpgsql volatile
    set jit = off
    as $$
declare
    v_date char(8) := '';
    v_time char(8) := '';
begin
    delete from WZ_ZZRHZ0 s
     where s.YKBMBH = p_store and s.JZRQ00 = p_date and s.JZSJ00 = p_time;
    if not exists (select 1 from WZ_YJKCRQ r
                    where r.YKBMBH = p_store and r.JZRQ00 = p_date and r.JZSJ00 = p_time) then
        return;
    end if;
    select r.JZRQ00, r.JZSJ00 into v_date, v_time
      from WZ_YJKCRQ r
     where r.YKBMBH = p_store
       and (r.JZRQ00, r.JZSJ00) < (p_date, p_time)
     order by r.JZRQ00 desc, r.JZSJ00 desc
     limit 1;
    if not found then
        v_date := '';
        v_time := '';
    end if;
    -- QRRQ00 between the two days follows from the row values; it is there for the
    -- planner.
    execute
        'insert into WZ_ZZRHZ0 (YKBMBH, JZRQ00, JZSJ00, QRRQ00, ZJJE00, JSJE00)
         select $1, $4, $5, z.QRRQ00, sum(z.RKJE00), sum(z.CKJE00)
           from VW_WZ_ZYMX00 z
          where z.KCBMBH = $1
            and z.QRRQ00 between $2 and $4
            and (z.QRRQ00, z.QRSJ00) > ($2, $3)
            and (z.QRRQ00, z.QRSJ00) <= ($4, $5)
          group by z.QRRQ00'
        using p_store, v_date, v_time, p_date, p_time;
end
$$;

-- A month end recorded, removed or moved: its own day sums and those of the storeroom's
-- next month end, whose period it starts or ends.
create function wz_general_ledger_days_follow()
    returns trigger
    language plpgsql volatile
    as $$
declare
    r record;
begin
    for r in
        select k.YKBMBH, k.JZRQ00, k.JZSJ00
          from (select NEW.YKBMBH, NEW.JZRQ00, NEW.JZSJ00 where TG_OP <> 'DELETE'
                union
                select OLD.YKBMBH, OLD.JZRQ00, OLD.JZSJ00 where TG_OP <> 'INSERT') k
    loop
        perform wz_general_ledger_days_write(r.YKBMBH, r.JZRQ00, r.JZSJ00);
        perform wz_general_ledger_days_write(n.YKBMBH, n.JZRQ00, n.JZSJ00)
           from (select e.YKBMBH, e.JZRQ00, e.JZSJ00
                   from WZ_YJKCRQ e
                  where e.YKBMBH = r.YKBMBH
                    and (e.JZRQ00, e.JZSJ00) > (r.JZRQ00, r.JZSJ00)
                  order by e.JZRQ00, e.JZSJ00
                  limit 1) n;
    end loop;
    return null;
end
$$;

create trigger WZ_YJKCRQ_DAYS
    after insert or delete or update of YKBMBH, JZRQ00, JZSJ00 on WZ_YJKCRQ
    for each row execute function wz_general_ledger_days_follow();

-- The month ends recorded so far.
select wz_general_ledger_days_write(r.YKBMBH, r.JZRQ00, r.JZSJ00)
  from WZ_YJKCRQ r
 order by r.YKBMBH, r.JZRQ00, r.JZSJ00;

analyze WZ_ZZRHZ0;

-- The general ledger as 1010 made it; of all codes, the days of the storeroom's closed
-- periods come from their day sums and only the movements after the last month end are
-- read. The rows stay as they were.
create or replace function SP_WZ_WZZZ00(AS_KSBH00 bigint, AS_NF0000 text, as_YF0000 text,
                             AS_WZDMBM text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    -- A year of the storeroom's lines is read through indexes; compiling the
    -- statement would take longer than running it.
    set jit = off
    as $$
declare
    v_year text := trim(AS_NF0000);
    v_month text := trim(as_YF0000);
    v_prefix text := coalesce(nullif(AS_WZDMBM, ''), '%');
    v_monthly boolean;
    v_start char(8);
    v_end char(8);
    v_me_date char(8) := '';
    v_me_time char(8) := '';
    v_lines text;
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AS_KSBH00 is null then
        AS_YHMSG0 := '没有指定库房，不能查询总帐！';
        return;
    end if;
    if v_year is null or v_year !~ '^[0-9]{4}$' then
        AS_YHMSG0 := '年份无效！';
        AS_SYSMSG := format('年份[%s]', coalesce(AS_NF0000, ''));
        return;
    end if;
    v_monthly := coalesce((select upper(trim(c.VALUE0)) from XT_XTCS00 c
                            where upper(c.NAME00) = 'WZ_WZZZSFYFCX'
                            order by c.CSID00 desc limit 1), 'N') = 'Y';
    if v_monthly then
        if v_month is null or v_month !~ '^(0[1-9]|1[0-2])$' then
            AS_YHMSG0 := '月份无效！';
            AS_SYSMSG := format('月份[%s]', coalesce(as_YF0000, ''));
            return;
        end if;
        v_start := v_year || v_month || '01';
        v_end := v_year || v_month || '31';
    else
        v_start := v_year || '0101';
        v_end := v_year || '1231';
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    if v_prefix = '%' then
        -- The storeroom's movements are its closed periods' day sums and its lines after
        -- the last month end: each movement in one of them.
        select r.JZRQ00, r.JZSJ00 into v_me_date, v_me_time
          from WZ_YJKCRQ r
         where r.YKBMBH = AS_KSBH00
         order by r.JZRQ00 desc, r.JZSJ00 desc
         limit 1;
        if not found then
            v_me_date := '';
            v_me_time := '';
        end if;
        v_lines := $l$
            select s.QRRQ00, s.ZJJE00 as RKJE00, s.JSJE00 as CKJE00
              from WZ_ZZRHZ0 s
             where s.YKBMBH = $1
               and s.QRRQ00 between %1$s and %2$s
            union all
            select z.QRRQ00, z.RKJE00, z.CKJE00
              from VW_WZ_ZYMX00 z
             where z.KCBMBH = $1
               and z.QRRQ00 between greatest(%1$s, $7) and %2$s
               and (z.QRRQ00, z.QRSJ00) > ($7, $8)$l$;
    else
        v_lines := $l$
            select z.QRRQ00, z.RKJE00, z.CKJE00
              from VW_WZ_ZYMX00 z
             where z.KCBMBH = $1
               and z.QRRQ00 between %1$s and %2$s
               and coalesce(z.WZDMBM, '') like $3$l$;
    end if;
    -- Planned for the values of the call: for all codes the statement reads no material
    -- rows.
    execute format($q$
    insert into WZ_TEMP00 (TJID00, TJPX00, QRRQ00, WZMC00, SZJJE0, SJSJE0, SJCJE0)
    with open_ as (
        select coalesce(sum(o.amount), 0) as amount
          from wz_ledger_opening($1, null, $4) o
          join WZ_WZXX00 x on x.WZID00 = o.WZID00
          join BM_WZDM00 d on d.WZDMID = x.WZDMID
         where coalesce(d.WZDMBM, '') like $3
    ), before_ as (
        -- The year's movements before the period (a month after January).
        select coalesce(sum(z.RKJE00), 0) as up, coalesce(sum(z.CKJE00), 0) as down
          from (%1$s) z
         where z.QRRQ00 < $4
    ), days as (
        select z.QRRQ00::text as day, coalesce(sum(z.RKJE00), 0) as up,
               coalesce(sum(z.CKJE00), 0) as down
          from (%2$s) z
         group by z.QRRQ00
    ), run_ as (
        select d.day, d.up, d.down, row_number() over (order by d.day) as n,
               open_.amount + sum(d.up - d.down) over (order by d.day) as balance,
               sum(d.up) over (partition by left(d.day, 6) order by d.day) as m_up,
               sum(d.down) over (partition by left(d.day, 6) order by d.day) as m_down,
               sum(d.up) over (order by d.day) + before_.up as y_up,
               sum(d.down) over (order by d.day) + before_.down as y_down,
               d.day = max(d.day) over (partition by left(d.day, 6)) as month_end
          from days d, open_, before_
    ), rows_ as (
        select 0 as k, null::text as day, '期初结存'::text as text_, null::numeric as up,
               null::numeric as down, open_.amount as balance
          from open_
        union all
        select r.n * 3, r.day, '本日合计', r.up, r.down,
               r.balance
          from run_ r
        union all
        select r.n * 3 + 1, null, '本月合计', r.m_up, r.m_down,
               r.balance
          from run_ r
         where r.month_end
        union all
        select r.n * 3 + 2, null, '本年累计', r.y_up, r.y_down,
               r.balance
          from run_ r
         where r.month_end
    )
    select $6, row_number() over (order by k), day, text_, up, down, balance
      from rows_
    $q$, format(v_lines, $v$($2 || '0101')::char(8)$v$, '$4'), format(v_lines, '$4', '$5'))
    using AS_KSBH00, v_year, v_prefix, v_start, v_end, AD_ID0000, v_me_date, v_me_time;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '总帐查询失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- The opening of one item row (the quantity ledger, the opening of a detail ledger whose
-- start has no month end in its year) from the storeroom's last month end before the day:
-- that month end's balance of the item row and its movements since, instead of every
-- line of the item row since the storeroom's first day. Without a month end it stays the
-- item row's movements before the day, and so it stays where the month end holds no
-- balance of the item row (it held nothing then): that sum is zero, but carries the
-- decimals of the lines, which the balances after it show. The opening of a whole
-- storeroom is unchanged.
create or replace function wz_ledger_opening(p_store bigint, p_wzid bigint, p_date text)
    returns table (WZID00 bigint, qty numeric, amount numeric)
    language plpgsql stable
    as $$
declare
    v_date char(8);
    v_time char(8);
begin
    if p_wzid is null then
        return query
            select s.WZID00, s.qty, s.amount
              from wz_stock_at(p_store,
                               to_char(to_date(p_date, 'YYYYMMDD') - 1, 'YYYYMMDD'),
                               '23:59:59') s;
        return;
    end if;
    select r.JZRQ00, r.JZSJ00 into v_date, v_time
      from WZ_YJKCRQ r
     where r.YKBMBH = p_store
       and r.JZRQ00 < p_date::char(8)
     order by r.JZRQ00 desc, r.JZSJ00 desc
     limit 1;
    if not found
       or not exists (select 1 from WZ_YJKC00 b
                       where b.YKBMBH = p_store and b.JZRQ00 = v_date and b.JZSJ00 = v_time
                         and b.WZID00 = p_wzid) then
        return query execute
            'select y.WZID00, sum(y.YDSL00), sum(y.YDJE00)
               from VW_WZ_YDMX00 y
              where y.KCBMBH = $1
                and y.WZID00 = $2
                and y.QRRQ00 < $3
              group by y.WZID00'
            using p_store, p_wzid, p_date::char(8);
        return;
    end if;
    -- The movements since the month end lie between its day and the day before p_date;
    -- those of the month end's own day up to its instant are in its balance.
    return query execute
        'select $2, sum(s.qty), sum(s.amount)
           from (select b.KCSL00 as qty, b.KCJE00 as amount
                   from WZ_YJKC00 b
                  where b.YKBMBH = $1
                    and b.JZRQ00 = $3
                    and b.JZSJ00 = $4
                    and b.WZID00 = $2
                 union all
                 select z.YDSL00, z.YDJE00
                   from wz_item_movements($1, $2, $3, $5) z
                  where (z.QRRQ00, z.QRSJ00) > ($3, $4)) s
         having count(*) > 0'
        using p_store, p_wzid, v_date, v_time,
              to_char(to_date(p_date, 'YYYYMMDD') - 1, 'YYYYMMDD');
end
$$;

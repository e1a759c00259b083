-- The opening of a whole storeroom (the general ledger, the journal) starts from the last
-- month-end balance before the day plus the movements since, as the stock at an instant
-- does, instead of adding up the storeroom's whole history. The opening of one item row
-- stays a read of that item row's movements, which its index answers faster than the
-- storeroom's balance would.
create or replace function wz_ledger_opening(p_store bigint, p_wzid bigint, p_date text)
    returns table (WZID00 bigint, qty numeric, amount numeric)
    language plpgsql stable
    as $$
begin
    if p_wzid is null then
        return query
            select s.WZID00, s.qty, s.amount
              from wz_stock_at(p_store,
                               to_char(to_date(p_date, 'YYYYMMDD') - 1, 'YYYYMMDD'),
                               '23:59:59') s;
    else
        return query execute
            'select y.WZID00, sum(y.YDSL00), sum(y.YDJE00)
               from VW_WZ_YDMX00 y
              where y.KCBMBH = $1
                and y.WZID00 = $2
                and y.QRRQ00 < $3
              group by y.WZID00'
            using p_store, p_wzid, p_date::char(8);
    end if;
end
$$;

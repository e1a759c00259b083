-- The ledgers of one item row find its documents by storeroom and confirmation day.
--
-- A line carries neither its storeroom nor its day: both are in its document. To find
-- an item row's lines of one storeroom and year the ledgers looked up the document of
-- every line the item row ever had (thousands over a few years, in every storeroom), one
-- index lookup each. WZ_YDSY00 holds, for every dated document, the item rows of its
-- lines with each storeroom the document names and its confirmation day, so those
-- documents are one range of one index.
--
-- The rows only narrow the search: the posted-movement view still decides which lines
-- moved stock, where and when. So a row may stand for more than a movement (a document
-- dated but not posted, both storerooms of a transfer, a line deleted later, a day
-- changed later) but never less: the rows are written whenever a document gets its day
-- or storerooms and whenever a line is added to or moved onto a dated document, in the
-- same transaction, and are never changed or deleted. Insert-only, keyed by the document,
-- so concurrent postings share no row.
create table WZ_YDSY00 (
    WZID00 bigint not null,
    KCBMBH bigint not null,
    QRRQ00 char(8) not null,
    RCKID0 bigint not null
);

-- The rows of the documents and item rows given (documents without a day give none).
create function wz_ydsy_add(p_docs bigint[], p_items bigint[])
    returns void
    language plpgsql volatile
    as $$
begin
    insert into WZ_YDSY00 (WZID00, KCBMBH, QRRQ00, RCKID0)
    select distinct i.wzid, s.store, h.QRRQ00, h.RCKID0
      from unnest(p_docs, p_items) as i(doc, wzid)
      join WZ_RCK000 h on h.RCKID0 = i.doc
     cross join lateral (values (h.KFBMBH), (h.FHBMBH)) as s(store)
     where h.QRRQ00 is not null
       and s.store is not null
    on conflict do nothing;
end
$$;

-- A document gets its day or another storeroom: the item rows of all its lines.
create function tr_wz_rck000_ydsy()
    returns trigger
    language plpgsql
    as $$
begin
    perform wz_ydsy_add(array_agg(m.RCKID0), array_agg(m.WZID00))
       from WZ_RCKMX0 m
      where m.RCKID0 = new.RCKID0;
    return null;
end
$$;

create trigger tr_wz_rck000_ydsy
    after update on WZ_RCK000
    for each row
    when (new.QRRQ00 is not null
          and (old.QRRQ00 is distinct from new.QRRQ00
               or old.KFBMBH is distinct from new.KFBMBH
               or old.FHBMBH is distinct from new.FHBMBH))
    execute function tr_wz_rck000_ydsy();

-- Lines added to documents (one statement for a whole set of them, as a generator or an
-- audit writes them): those whose document is already dated.
create function tr_wz_rckmx0_ydsy_ins()
    returns trigger
    language plpgsql
    as $$
begin
    -- Both arrays from one pass, so that each document stays paired with its item row.
    perform wz_ydsy_add(array_agg(n.RCKID0), array_agg(n.WZID00))
       from new_lines n;
    return null;
end
$$;

create trigger tr_wz_rckmx0_ydsy_ins
    after insert on WZ_RCKMX0
    referencing new table as new_lines
    for each statement
    execute function tr_wz_rckmx0_ydsy_ins();

-- A line moved to another item row or document.
create function tr_wz_rckmx0_ydsy_upd()
    returns trigger
    language plpgsql
    as $$
begin
    perform wz_ydsy_add(array[new.RCKID0], array[new.WZID00]);
    return null;
end
$$;

create trigger tr_wz_rckmx0_ydsy_upd
    after update of WZID00, RCKID0 on WZ_RCKMX0
    for each row
    when (old.WZID00 is distinct from new.WZID00 or old.RCKID0 is distinct from new.RCKID0)
    execute function tr_wz_rckmx0_ydsy_upd();

-- The documents there are, as wz_ydsy_add names them, in one pass before the key is built.
insert into WZ_YDSY00 (WZID00, KCBMBH, QRRQ00, RCKID0)
select distinct m.WZID00, s.store, h.QRRQ00, h.RCKID0
  from WZ_RCK000 h
  join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
 cross join lateral (values (h.KFBMBH), (h.FHBMBH)) as s(store)
 where h.QRRQ00 is not null
   and s.store is not null;
alter table WZ_YDSY00 add primary key (WZID00, KCBMBH, QRRQ00, RCKID0);

-- The posted movements of the item row p_wzid in the storeroom p_store from p_from to
-- p_to ('YYYYMMDD', included), as VW_WZ_ZYMX00 gives them, with the columns the ledgers
-- read: the documents named for them in WZ_YDSY00 and the storeroom's price adjustments
-- of the range, the view's own conditions deciding. Only these columns, so that the
-- view's lines come from the item row's covering index and the material and code tables
-- are not joined at all.
drop function wz_item_movements(bigint, bigint, text, text);
create function wz_item_movements(p_store bigint, p_wzid bigint, p_from text, p_to text)
    returns table (WZID00 bigint, QRRQ00 char(8), QRSJ00 char(8), RCKID0 bigint,
                   RCKMXH bigint, KCID00 bigint, YDLY00 varchar(2), RCKBMC varchar(20),
                   RCKDH0 varchar(20), DFMC00 text, YDSL00 numeric, YDJE00 numeric,
                   RKSL00 numeric, RKJE00 numeric, CKSL00 numeric, CKJE00 numeric,
                   DJ0000 numeric)
    language plpgsql stable
    as $f$
begin
    return query execute $q$
    select z.WZID00, z.QRRQ00, z.QRSJ00, z.RCKID0, z.RCKMXH, z.KCID00, z.YDLY00, z.RCKBMC,
           z.RCKDH0, z.DFMC00, z.YDSL00, z.YDJE00, z.RKSL00, z.RKJE00, z.CKSL00, z.CKJE00,
           z.DJ0000
      from VW_WZ_ZYMX00 z
     where z.KCBMBH = $1
       and z.WZID00 = $2
       and z.QRRQ00 between $3 and $4
       and z.RCKID0 = any (array(
               select s.RCKID0
                 from WZ_YDSY00 s
                where s.WZID00 = $2
                  and s.KCBMBH = $1
                  and s.QRRQ00 between $3 and $4)
           || array(
               select a.TJLSH0
                 from WZ_PCTJ00 a
                where a.KCBMBH = $1
                  and a.QRRQ00 between $3 and $4))
    $q$ using p_store, p_wzid, p_from::char(8), p_to::char(8);
end
$f$;

-- As before (1120), with the item row's movements before the day, where the month end
-- cannot give them, found the same way.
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
        return query
            select z.WZID00, sum(z.YDSL00), sum(z.YDJE00)
              from wz_item_movements(p_store, p_wzid, '00000000',
                                     to_char(to_date(p_date, 'YYYYMMDD') - 1, 'YYYYMMDD')) z
             group by z.WZID00;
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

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

-- The posted movements carry their document's audit day (SHRQ00; none for a price
-- adjustment) and status, which the detail ledger shows: read with the document's row,
-- not looked up again.
create or replace view VW_WZ_YDMX00 as
select h.KFBMBH as KCBMBH, m.KCID00, h.RCKID0, m.RCKMXH, h.RCKLB0, h.RCKLX0,
       t.RCKBMC::varchar(20) as RCKBMC, h.RCKDH0::varchar(20) as RCKDH0, h.ZTBZ00,
       m.CXBZ00, h.QRRQ00, h.QRSJ00, h.FHBMBH, h.FHBMMC::varchar(60) as FHBMMC, h.SHBMBH,
       h.SHBMMC::varchar(60) as SHBMMC, m.WZID00, x.WZDMID, d.WZDMBM, m.WZMC00, m.WZSXMC,
       m.GG0000, m.PH0000, m.CRKSL0, m.ZJE000, m.JZJE00,
       case when h.RCKLB0 = '1' then m.CRKSL0 else -m.CRKSL0 end as YDSL00,
       case when h.RCKLB0 = '1' then m.JZJE00 else -m.JZJE00 end as YDJE00,
       (case when h.RCKLB0 = '1' then 'RK' else 'CK' end)::varchar(2) as YDLY00,
       h.SHRQ00
  from WZ_RCK000 h
  join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
  left join BM_RCKLB0 t on t.RCKBBH = h.RCKLX0
  left join WZ_WZXX00 x on x.WZID00 = m.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where m.KCID00 is not null
   and m.JZJE00 is not null
   and h.RCKLX0 <> '27'
   and (h.RCKLB0 = '1' or h.ZTBZ00 in ('2', '3', '5'))
union all
select coalesce(h.FHBMBH, h.KFBMBH), m.KCID00, h.RCKID0, m.RCKMXH, h.RCKLB0, h.RCKLX0,
       t.RCKBMC::varchar(20), h.RCKDH0::varchar(20), h.ZTBZ00, m.CXBZ00, h.QRRQ00, h.QRSJ00,
       h.FHBMBH, h.FHBMMC::varchar(60), h.SHBMBH, h.SHBMMC::varchar(60), m.WZID00, x.WZDMID,
       d.WZDMBM, m.WZMC00, m.WZSXMC, m.GG0000, m.PH0000, m.CRKSL0, m.ZJE000, m.JZJE00,
       -m.CRKSL0, -m.JZJE00, 'BS'::varchar(2), h.SHRQ00
  from WZ_RCK000 h
  join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
  left join BM_RCKLB0 t on t.RCKBBH = h.RCKLX0
  left join WZ_WZXX00 x on x.WZID00 = m.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where h.RCKLB0 = '2'
   and h.RCKLX0 = '27'
   and m.JZJE00 is not null
union all
select h.KCBMBH, m.KCID00, h.TJLSH0, null::bigint, null::char(1), null::char(2),
       '调价'::varchar(20), h.TJDH00::varchar(20), '2'::char(1), 'Z'::char(1), h.QRRQ00,
       h.QRSJ00, null::bigint, null::varchar(60), null::bigint, null::varchar(60),
       coalesce(m.WZID00, k.WZID00), x.WZDMID, d.WZDMBM, m.WZMC00, null::varchar(60),
       m.GG0000, m.PH0000, 0::numeric, m.TJJE00, m.TJJE00, 0::numeric, m.TJJE00,
       'TJ'::varchar(2), null::char(8)
  from WZ_PCTJMX m
  join WZ_PCTJ00 h on h.TJLSH0 = m.TJLSH0
  left join WZ_KC0000 k on k.KCID00 = m.KCID00
  left join WZ_WZXX00 x on x.WZID00 = coalesce(m.WZID00, k.WZID00)
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where h.ZT0000 = '1'
   and m.TJJE00 is not null;

create or replace view VW_WZ_ZYMX00 as
select y.KCBMBH, y.WZID00, y.WZDMBM, y.QRRQ00, y.QRSJ00, y.RCKID0, y.RCKMXH, y.KCID00,
       y.YDLY00, y.RCKLB0, y.RCKLX0, y.RCKBMC, y.RCKDH0, y.FHBMMC, y.SHBMMC, y.WZMC00,
       y.GG0000, y.PH0000, y.YDSL00, y.YDJE00,
       case when y.YDLY00 = 'RK' then y.YDSL00 end as RKSL00,
       case when y.YDLY00 in ('RK', 'TJ') then y.YDJE00 end as RKJE00,
       case when y.YDLY00 in ('CK', 'BS') then -y.YDSL00 end as CKSL00,
       case when y.YDLY00 in ('CK', 'BS') then -y.YDJE00 end as CKJE00,
       case when y.YDSL00 <> 0 then abs(round(y.YDJE00 / y.YDSL00, 4)) end as DJ0000,
       -- The counterpart: the sender of what came in, the receiver of what went out.
       trim(case when y.YDLY00 = 'RK' then y.FHBMMC else y.SHBMMC end) as DFMC00,
       y.SHRQ00, y.ZTBZ00
  from VW_WZ_YDMX00 y;

-- The posted movements of the item row p_wzid in the storeroom p_store from p_from to
-- p_to ('YYYYMMDD', included), as VW_WZ_ZYMX00 gives them, with the columns the ledgers
-- read: the documents named for them in WZ_YDSY00 and the storeroom's price adjustments
-- of the range, the view's own conditions deciding. Only these columns, so that the
-- view's lines come from the item row's covering index and the material and code tables
-- are not joined at all. With p_amounts_only only the day, instant, quantities and
-- amounts, which the indexes of the lines and the documents hold: no document row is read.
--
-- Static statements, planned once for the session (plan_cache_mode): with the documents'
-- ids in an array the planner's estimate is the same for every call, and planning each
-- call anew for its values cost more on an item row with few movements than reading
-- them, most of it in the memory the planner takes for the view's three parts. The
-- planner cannot know how many documents the index names and expects one or two: it
-- would then join the transaction types by reading their whole table again for every
-- movement; without sequential scans it sorts the movements by type and reads the types
-- once.
drop function wz_item_movements(bigint, bigint, text, text);
create function wz_item_movements(p_store bigint, p_wzid bigint, p_from text, p_to text,
                                  p_amounts_only boolean default false)
    returns table (WZID00 bigint, QRRQ00 char(8), QRSJ00 char(8), RCKID0 bigint,
                   RCKMXH bigint, KCID00 bigint, YDLY00 varchar(2), RCKBMC varchar(20),
                   RCKDH0 varchar(20), DFMC00 text, YDSL00 numeric, YDJE00 numeric,
                   RKSL00 numeric, RKJE00 numeric, CKSL00 numeric, CKJE00 numeric,
                   DJ0000 numeric, SHRQ00 char(8), ZTBZ00 char(1))
    language plpgsql stable
    set enable_seqscan = off
    set plan_cache_mode = force_generic_plan
    as $f$
#variable_conflict use_column
declare
    v_from char(8) := p_from;
    v_to char(8) := p_to;
    v_docs bigint[];
begin
    v_docs := array(select s.RCKID0
                      from WZ_YDSY00 s
                     where s.WZID00 = p_wzid
                       and s.KCBMBH = p_store
                       and s.QRRQ00 between v_from and v_to)
              || array(select a.TJLSH0
                         from WZ_PCTJ00 a
                        where a.KCBMBH = p_store
                          and a.QRRQ00 between v_from and v_to);
    if p_amounts_only then
        return query
        select z.WZID00, z.QRRQ00, z.QRSJ00, z.RCKID0, null::bigint, null::bigint, z.YDLY00,
               null::varchar(20), null::varchar(20), null::text, z.YDSL00, z.YDJE00,
               z.RKSL00, z.RKJE00, z.CKSL00, z.CKJE00, null::numeric, null::char(8), null::char(1)
          from VW_WZ_ZYMX00 z
         where z.KCBMBH = p_store
           and z.WZID00 = p_wzid
           and z.QRRQ00 between v_from and v_to
           and z.RCKID0 = any (v_docs);
        return;
    end if;
    return query
    select z.WZID00, z.QRRQ00, z.QRSJ00, z.RCKID0, z.RCKMXH, z.KCID00, z.YDLY00, z.RCKBMC,
           z.RCKDH0, z.DFMC00, z.YDSL00, z.YDJE00, z.RKSL00, z.RKJE00, z.CKSL00, z.CKJE00,
           z.DJ0000, z.SHRQ00, z.ZTBZ00
      from VW_WZ_ZYMX00 z
     where z.KCBMBH = p_store
       and z.WZID00 = p_wzid
       and z.QRRQ00 between v_from and v_to
       and z.RCKID0 = any (v_docs);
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

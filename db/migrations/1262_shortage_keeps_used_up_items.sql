-- The shortage list shows every item row a storeroom keeps with its stock, and an item
-- row it has used up shows with none. It took the item rows a storeroom keeps from its
-- products (BM_WZDM00.KFBMBH) and from the batches it holds; a batch is deleted when
-- its last unit goes, so an item row of another storeroom's product that came in by
-- transfer or purchase and was then used up left the list altogether, just when it
-- was short.
--
-- WZ_KCWZ00 holds each storeroom and item row that ever had a batch there: written when
-- a batch is first made (by the statement that makes it, in its transaction), never
-- changed or deleted. The first batch of an item row in a storeroom is made under the
-- item's lock, so two postings never write the same row at once; later batches find it
-- there and write nothing.
create table WZ_KCWZ00 (
    KCBMBH bigint not null,
    WZID00 bigint not null,
    primary key (KCBMBH, WZID00)
);

insert into WZ_KCWZ00 (KCBMBH, WZID00)
select KCBMBH, WZID00 from WZ_KC0000 where KCBMBH is not null and WZID00 is not null
union
select KCBMBH, WZID00 from VW_WZ_YDMX00 where KCBMBH is not null and WZID00 is not null;

create function tr_wz_kc0000_kcwz()
    returns trigger
    language plpgsql
    as $$
begin
    insert into WZ_KCWZ00 (KCBMBH, WZID00)
    select distinct n.KCBMBH, n.WZID00
      from new_batches n
     where n.KCBMBH is not null
       and n.WZID00 is not null
       and not exists (select 1 from WZ_KCWZ00 w
                        where w.KCBMBH = n.KCBMBH and w.WZID00 = n.WZID00)
     order by 1, 2
    on conflict do nothing;
    return null;
end
$$;

create trigger tr_wz_kc0000_kcwz
    after insert on WZ_KC0000
    referencing new table as new_batches
    for each statement
    execute function tr_wz_kc0000_kcwz();

-- As 0802 made it, the item rows a storeroom keeps now also those it has held.
create or replace view VW_WZ_KQYJ00 as
select i.KCBMBH, i.WZID00, x.WZDMID, d.WZDMBM as WZEJBM, d.WZDMBM, s.WZSXMC,
       left(d.WZMC00, 50)::varchar(50) as WZMC00, x.WZGG00 as GG0000, x.WZXH00, x.BZDW00,
       coalesce(nullif(x.BZBHSL, 0), 1) as BZBHSL,
       trim_scale(coalesce(k.KCZSL0, 0) / coalesce(nullif(x.BZBHSL, 0), 1)) as KCSL00,
       coalesce(k.KCZJE0, 0) as KCZJE0, x.KCSX00, x.KCXX00, x.HGH000
  from (select d.KFBMBH as KCBMBH, x.WZID00
          from BM_WZDM00 d
          join WZ_WZXX00 x on x.WZDMID = d.WZDMID
         where d.KFBMBH is not null
           and d.SFYX00 = 'Y'
           and x.SFYX00 = 'Y'
        union
        select w.KCBMBH, w.WZID00
          from WZ_KCWZ00 w) i
  join WZ_WZXX00 x on x.WZID00 = i.WZID00
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join BM_WZSX00 s on s.WZSXBH = coalesce(d.WZSX00, substr(d.WZDMBM, 1, 1))
  left join (select k.KCBMBH, k.WZID00, sum(k.KCZSL0) as KCZSL0, sum(k.KCZJE0) as KCZJE0
               from WZ_KC0000 k
              group by k.KCBMBH, k.WZID00) k on k.KCBMBH = i.KCBMBH and k.WZID00 = i.WZID00;

-- The retail amount of a line, LSJE00, is stored with the line instead of worked out by
-- VW_WZ_RCKMX0 (CKLSJ0 x CRKSL0, unrounded): the stock-out window stores it rounded as
-- amounts are (WZ_SYDJJEBLSWXS), so that list footers add up what the documents show.
-- A line written without one (by the other windows and the database's own routines)
-- gets the same rounded product when it is inserted; the stored lines get it now.
alter table WZ_RCKMX0 add column LSJE00 numeric;

create function wz_amount_decimals() returns integer
    language sql stable
    as $$
    select case wz_parameter('WZ_SYDJJEBLSWXS', '2') when '4' then 4 when '3' then 3 else 2 end
    $$;

update WZ_RCKMX0 set LSJE00 = wz_round_amount(CKLSJ0 * CRKSL0, wz_amount_decimals())
 where CKLSJ0 is not null;

create function TR_WZ_RCKMX0_LSJE00() returns trigger
    language plpgsql
    as $$
begin
    if new.LSJE00 is null and new.CKLSJ0 is not null then
        new.LSJE00 := wz_round_amount(new.CKLSJ0 * new.CRKSL0, wz_amount_decimals());
    end if;
    return new;
end
$$;

create trigger TR_WZ_RCKMX0_LSJE00 before insert on WZ_RCKMX0
    for each row execute function TR_WZ_RCKMX0_LSJE00();

-- The views over the lines take the stored column in place of the worked-out one; those
-- built on VW_WZ_RCKMX0 are made again as they were.
drop view VW_WZ_RCK000_DSQL_BS;
drop view VW_WZ_RCK000_DSQL_CK;
drop view VW_WZ_RCK000_DSQL_RK;
drop view VW_WZ_RCKCX0;
drop view VW_WZ_RCKMX0;

create view VW_WZ_RCKMX0 as
    select m.*,
           left(nullif(concat(trim(m.GG0000), trim(x.WZXH00)), ''), 100) as GGXH00,
           x.WZXH00,
           trim_scale(m.CRKSL0 / k.z) as BZSL00,
           coalesce(m.BZDJ00, m.CGJ000 * k.z) as CGJBZ0,
           m.CKPFJ0 * k.z as CKJBZ0,
           x.WZJCL0,
           m.CKLSJ0 as LSJ000,
           k.z as BZBHSL,
           c.WZLBMC,
           c.WZEJFL,
           c.WZSXBH,
           q.BMMC00 as QGKSMC,
           x.ZBDW00,
           x.ZBDJ00,
           coalesce(h.QRRQBC, h.QRRQ00) as QRRQBS
      from WZ_RCKMX0 m
      join WZ_RCK000 h on h.RCKID0 = m.RCKID0
      left join WZ_WZXX00 x on x.WZID00 = m.WZID00
      cross join lateral (select coalesce(nullif(m.ZHL000, 0), nullif(x.BZBHSL, 0), 1) as z) k
      left join VW_WZ_WZDMLB c on c.WZDMID = coalesce(m.WZDMID, x.WZDMID)
      left join BM_BMBM00 q on q.BMBH00 = m.QGKSBH;

create view VW_WZ_RCKCX0 as
    select v.*,
           v.CRKSL0 + coalesce((select sum(r.CRKSL0) from WZ_RCKMX0 r
                                 where r.CXMXID = v.RCKMXH and r.RCKMXH <> v.RCKMXH), 0)
               as CXSL00,
           v.CKPFJ0 * v.CRKSL0 as CKZJE0
      from VW_WZ_RCKMX0 v;

create view VW_WZ_RCK000_DSQL_RK as
    select v.*, l.WZLBBH, l.WZLB00
      from VW_WZ_RCKMX0 v
      left join VW_WZ_WZLB00 l on l.WZDMID = v.WZDMID;

create view VW_WZ_RCK000_DSQL_CK as
    select v.*, l.WZLBBH, l.WZLB00, v.CKPFJ0 * v.CRKSL0 as CKZJE0
      from VW_WZ_RCKMX0 v
      left join VW_WZ_WZLB00 l on l.WZDMID = v.WZDMID;

create view VW_WZ_RCK000_DSQL_BS as
    select v.*, l.WZLBBH, l.WZLB00, v.BZ0000 as BSYY00
      from VW_WZ_RCKMX0 v
      left join VW_WZ_WZLB00 l on l.WZDMID = v.WZDMID;

-- Total stocktakes (物资总量盘点) and department stocktakes (科室盘点).
--
-- A total stocktake counts a storeroom's stock per item row in packages. Starting it sets
-- the storeroom's state '3' and writes a sheet of kind '1' whose lines keep, beside the
-- book quantity in packages, the book quantity in measuring units (ZMJLSL). Its audit
-- (SP_WZ_ZLPDSH) posts the differences as two ordinary documents: the gains as a stock-in
-- of type '04' 盘盈入库, the losses as an out-document of type '28' 盘亏出库 whose lines
-- are cut over the item's batches. Both are counted by the ledger check through
-- VW_WZ_KCYD_RK and VW_WZ_KCYD_CK and seen by every report like any other document.
--
-- Department stocktakes are sheets of kind '2' of a clinical department: what it holds of
-- the low-value consumables issued to it, counted in measuring units. They move no stock.

-- The loss of a stocktake leaves the storeroom like an issue, to the storeroom itself:
-- not a loss report ('27', with an audit and a ledger view of its own) and not one of the
-- issue types '21'-'25' that the department holdings count.
insert into BM_RCKLB0 (RCKBBH, RCKBMC, RCKBZ0) values ('28', '盘亏出库', '2');

alter table WZ_PDMX00 add column ZMJLSL numeric check (ZMJLSL <> 'NaN'); -- book, measuring units
alter table WZ_PD0000 add column RKDID0 bigint;  -- the audit's gain stock-in (WZ_RCK000)
alter table WZ_PD0000 add column CKDID0 bigint;  -- the audit's loss out-document
alter table WZ_PD0000 add constraint WZ_PD0000_PDLX00 check (PDLX00 in ('1', '2'));

-- At most one total stocktake open per storeroom, at most one department sheet open per
-- department: two workstations starting at once get one sheet.
create unique index WZ_PD0000_OPEN_KIND on WZ_PD0000 (PDBMBH, PDLX00)
    where PDBZ00 = '0' and PDLX00 in ('1', '2');

-- ---------------------------------------------------------------------------------
-- The stock of a storeroom per item row, in packages (ZHL000 measuring units each, the
-- item row's BZBHSL, 1 without one): the book quantity BZKCSL (to 4 places; KCZSL0 the
-- exact quantity in measuring units), the book amount KCZJE0 (the batches' own amounts),
-- the package purchase and retail prices BZDJ00 and BZLSDJ of the item row's latest
-- batch, and the book amount at retail price LSKCJE. Item rows with stock only.
create view VW_WZ_ZLPD00 as
select g.KCBMBH, g.WZID00, x.WZDMID, d.WZDMBM, d.WZMC00, c.WZSXMC,
       nullif(trim(x.WZGG00), '') as GG0000, x.WZXH00, x.BZDW00, x.JLDW00,
       u.n as ZHL000,
       trim_scale(round(g.KCZSL0 / u.n, 4)) as BZKCSL, g.KCZSL0,
       trim_scale(coalesce(l.CGJ000, x.RKDJ00 / u.n, 0) * u.n) as BZDJ00, g.KCZJE0,
       trim_scale(coalesce(l.CKLSJ0, x.LSJ000, 0) * u.n) as BZLSDJ,
       wz_round_amount(g.LSJE00, p.dec) as LSKCJE,
       l.XZZD01, l.XZZD02, l.XZZD03, l.XZZD04,
       coalesce(nullif(trim(l.HGH000), ''), x.HGH000) as HGH000, d.PYSM00, d.WBSM00
  from (select k.KCBMBH, k.WZID00, sum(k.KCZSL0) as KCZSL0, sum(k.KCZJE0) as KCZJE0,
               sum(k.KCZSL0 * coalesce(k.CKLSJ0, 0)) as LSJE00, max(k.KCID00) as last
          from WZ_KC0000 k
         group by k.KCBMBH, k.WZID00
        having sum(k.KCZSL0) > 0) g
  join WZ_KC0000 l on l.KCID00 = g.last
  join WZ_WZXX00 x on x.WZID00 = g.WZID00
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join BM_WZSX00 c on c.WZSXBH = coalesce(x.SXDM00, d.WZSX00)
 cross join lateral (select coalesce(nullif(x.BZBHSL, 0), 1) as n) u
 cross join (select wz_amount_decimals() as dec) p;

-- The lines of a total stocktake as its count window shows them.
create view VW_WZ_ZLPDMX as
select m.*, m.WZDW00 as BZDW00,
       left(nullif(concat(trim(m.WZGG00), trim(m.WZXH00)), ''), 100) as GGXH00,
       d.WZDMBM, d.PYSM00, d.WBSM00
  from WZ_PDMX00 m
  left join WZ_WZXX00 x on x.WZID00 = m.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID;

-- What a clinical department holds of the low-value consumables (category "低值易耗…")
-- issued to it, per item row, as its stocktake starts from: the holdings of VW_WZ_KSWZXZ
-- (issues less returns and audited losses) at the item row's issue price. The counted
-- columns start at the book values, so a line nobody counts shows no difference.
create view VW_WZ_KCPDMX as
select s.SHBMBH, s.WZID00, s.WZMC00, s.GG0000, s.WZXH00, c.WZSXMC,
       s.WZDW00 as JLDW00, s.CKPFJ0,
       s.SL0000 as KCZSL0,
       wz_round_amount(s.SL0000 * coalesce(s.CKPFJ0, 0), wz_amount_decimals()) as KCZJE0,
       s.SL0000 as SWS000,
       wz_round_amount(s.SL0000 * coalesce(s.CKPFJ0, 0), wz_amount_decimals()) as SWJE00,
       0::numeric as YKS000, 0::numeric as YKJE00,
       x.HGH000, s.PYSM00, s.WBSM00, s.WZDMBM
  from VW_WZ_KSWZXZ s
  join WZ_WZXX00 x on x.WZID00 = s.WZID00
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
  join BM_WZSX00 c on c.WZSXBH = coalesce(x.SXDM00, d.WZSX00)
 where c.WZSXMC like '低值易耗%';

-- ---------------------------------------------------------------------------------
-- A total stocktake is confirmed only by its audit, which posts it: a sheet of kind '1'
-- confirmed any other way would leave its differences unposted.
create function TR_WZ_PD0000_ZLPD() returns trigger
    language plpgsql
    as $$
begin
    if old.PDLX00 = '1' and old.PDBZ00 = '0' and new.PDBZ00 = '1'
       and coalesce(current_setting('wz.zlpdsh', true), '') <> old.PDID00::text then
        raise exception '物资总量盘点单只能在总量盘点审核中确认！'
            using errcode = 'check_violation';
    end if;
    return new;
end
$$;
create trigger TR_WZ_PD0000_ZLPD before update of PDBZ00 on WZ_PD0000
    for each row execute function TR_WZ_PD0000_ZLPD();

-- The out-type of a posted out-document cannot change into or out of the stocktake's
-- loss '28' either: as an issue '21'-'25' it would count as held by a department.
create or replace function TR_WZ_RCK000_RCKLX0_CK() returns trigger
    language plpgsql
    as $$
begin
    if new.RCKLB0 = '2' and old.ZTBZ00 in ('2', '3', '5')
       and new.RCKLX0 is distinct from old.RCKLX0
       and (old.RCKLX0 in ('27', '28', '29', '32', '36')
            or new.RCKLX0 in ('27', '28', '29', '32', '36')) then
        raise exception '不能在报损、还回出库、退库、调拨出库和其他出库类型之间修改类型！'
            using errcode = 'check_violation';
    end if;
    return new;
end
$$;

-- The lines of a total stocktake that move stock at its audit: those whose difference
-- (YKS000) is not 0, with the quantity they move in measuring units (qty: the counted
-- quantity SWS000 x ZHL000 less the line's book ZMJLSL), none that would move nothing.
create function wz_zlpd_diff(p_pdid bigint)
    returns table (PDMXID bigint, WZID00 bigint, qty numeric, DJ0000 numeric, DJ0001 numeric,
                   ZHL000 numeric, name text)
    language sql stable
    as $$
    select * from (
        select m.PDMXID, m.WZID00,
               coalesce(m.SWS000, 0) * coalesce(nullif(m.ZHL000, 0), 1)
                   - coalesce(m.ZMJLSL, coalesce(m.ZMS000, 0) * coalesce(nullif(m.ZHL000, 0), 1)),
               coalesce(m.DJ0000, 0), coalesce(m.DJ0001, 0), coalesce(nullif(m.ZHL000, 0), 1),
               concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.WZGG00), ''))
          from WZ_PDMX00 m
         where m.PDID00 = p_pdid
           and coalesce(m.YKS000, 0) <> 0) d (PDMXID, WZID00, qty, DJ0000, DJ0001, ZHL000, name)
     where d.qty <> 0
    $$;

-- ---------------------------------------------------------------------------------
-- The audit of a total stocktake, in the caller's transaction.
--
-- SP_WZ_ZLPDSH(sheet, user) locks the sheet and its storeroom's state and refuses a sheet
-- that is not an open total stocktake of a storeroom being counted ('3') with
-- "单据已被其他用户修改，请刷新后重试！". Every line whose difference (YKS000) is not 0
-- moves the counted quantity in measuring units (SWS000 x ZHL000) less the line's own
-- book in measuring units (ZMJLSL): what was posted while the sheet was counted stays in
-- the stock, and a line nobody counted moves nothing.
--   - Gains: one stock-in '04' 盘盈入库 at the sheet's price (DJ0000 / ZHL000 a unit),
--     into the item row's latest batch of that price (its batch number, expiry and free
--     fields), or a new batch; confirmed, posted by SP_WZ_RKDTJ0, audited.
--   - Losses: one out-document '28' 盘亏出库 to the storeroom itself, each line's loss cut
--     over the item row's batches by earliest expiry, then oldest batch, confirmed (the
--     out-document posting takes the stock at the batches' cost) and audited. More than
--     the item row holds now refuses the whole audit: "物资【…】库存不足，不能出库！".
-- Both are numbered by the commit (WZ_DJHDQ0); the sheet keeps their ids (RKDID0,
-- CKDID0), is confirmed with the total of its lines' YKJE00, and the storeroom goes back
-- to '0'. The item locks of every line that moves are taken first, in key order.
create function SP_WZ_ZLPDSH(ad_PDID00 text, ad_QRRBH0 text)
    returns void
    language plpgsql volatile
    as $$
declare
    v_stale   constant text := '单据已被其他用户修改，请刷新后重试！';
    v_id      bigint;
    v_user    bigint;
    v_sheet   record;
    v_state   text;
    v_store   text;
    v_dec     integer := wz_amount_decimals();
    v_today   text := to_char(clock_timestamp(), 'YYYYMMDD');
    v_now     text := to_char(clock_timestamp(), 'HH24:MI:SS');
    v_short   record;
    v_in      bigint;
    v_out     bigint;
    v_remark  text;
begin
    if trim(coalesce(ad_PDID00, '')) !~ '^[0-9]{1,18}$' then
        raise exception '%', v_stale using errcode = 'check_violation';
    end if;
    v_id := trim(ad_PDID00)::bigint;
    if trim(coalesce(ad_QRRBH0, '')) ~ '^[0-9]{1,18}$' then
        v_user := trim(ad_QRRBH0)::bigint;
    end if;

    select h.PDID00, h.PDBMBH, h.PDBZ00, h.PDLX00, h.PDRQ00
      into v_sheet
      from WZ_PD0000 h
     where h.PDID00 = v_id
       for update;
    if not found or v_sheet.PDBZ00 <> '0' or coalesce(v_sheet.PDLX00, '0') <> '1' then
        raise exception '%', v_stale using errcode = 'check_violation';
    end if;
    select coalesce(b.FYBZ00, '0'), trim(b.BMMC00) into v_state, v_store
      from BM_BMBM00 b
     where b.BMBH00 = v_sheet.PDBMBH
       for update;
    if not found or v_state <> '3' then
        raise exception '%', v_stale using errcode = 'check_violation';
    end if;
    v_remark := left('总量盘点' || coalesce(v_sheet.PDRQ00, '')
                     || case when v_id < 1000000 then lpad(v_id::text, 6, '0') else v_id::text end, 30);

    perform wz_kc_lock_items(v_sheet.PDBMBH, array(select d.WZID00 from wz_zlpd_diff(v_id) d));

    -- Losses first checked against what the item rows hold now, all lines at once.
    select f.name, f.need, f.have into v_short
      from (select d.name, sum(-d.qty) as need,
                   (select coalesce(sum(k.KCZSL0), 0) from WZ_KC0000 k
                     where k.KCBMBH = v_sheet.PDBMBH and k.WZID00 = d.WZID00) as have
              from wz_zlpd_diff(v_id) d
             where d.qty < 0
             group by d.WZID00, d.name) f
     where f.need > f.have
     limit 1;
    if found then
        raise exception '物资【%】库存不足，不能出库！', v_short.name
            using errcode = 'check_violation',
                  detail = format('库存%s，盘亏%s', v_short.have, v_short.need);
    end if;

    if exists (select 1 from wz_zlpd_diff(v_id) where qty > 0) then
        v_in := nextval('SQ_WZ_RCK000_RCKID0');
        insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                               KDRQ00, KDSJ00, RKYGBH, BZ0000)
        values (v_in, '1', '04', v_sheet.PDBMBH, v_sheet.PDBMBH, v_store, v_sheet.PDBMBH,
                v_store, v_today, v_now, v_user, v_remark);
        insert into WZ_DJHDQ0 (RCKID0, DJHLX0, CRKBZ0)
        values (v_in, SF_WZ_DJHXL0('WZ_RCK000', v_sheet.PDBMBH), '1');
        insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, GJMC00,
                               PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                               CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000, BZ0000,
                               XZZD01, XZZD02, XZZD03, XZZD04)
        select v_in, d.WZID00, x.WZDMID, dm.WZMC00, coalesce(b.WZSXMC, m.WZSXMC),
               coalesce(b.GG0000, m.WZGG00), coalesce(b.CJID00, x.CJID00), b.GJMC00,
               b.PH0000, b.YXQ000, b.SXRQ00, x.JLDW00, x.BZDW00, d.ZHL000, d.qty,
               coalesce(b.BZDJ00, d.DJ0000), p.unit,
               coalesce(b.CKPFJ0, x.CKDJ00, p.unit), coalesce(b.CKLSJ0, d.DJ0001 / d.ZHL000),
               1, wz_round_amount(d.qty * p.unit, v_dec), '盘盈',
               b.XZZD01, b.XZZD02, b.XZZD03, b.XZZD04
          from wz_zlpd_diff(v_id) d
          join WZ_PDMX00 m on m.PDMXID = d.PDMXID
          join WZ_WZXX00 x on x.WZID00 = d.WZID00
          join BM_WZDM00 dm on dm.WZDMID = x.WZDMID
         cross join lateral (select trim_scale(d.DJ0000 / d.ZHL000) as unit) p
          left join lateral (select k.*
                               from WZ_KC0000 k
                              where k.KCBMBH = v_sheet.PDBMBH
                                and k.WZID00 = d.WZID00
                                and k.CGJ000 = p.unit
                              order by k.KCID00 desc
                              limit 1) b on true
         where d.qty > 0
         order by d.PDMXID;
        update WZ_RCK000
           set ZTBZ00 = '2', QRJSR0 = v_user, QRRQ00 = v_today, QRSJ00 = v_now
         where RCKID0 = v_in;
        perform SP_WZ_RKDTJ0(v_in, 0, v_user, v_sheet.PDBMBH, '0');
        update WZ_RCK000
           set ZTBZ00 = '3', SHJSR0 = v_user, SHRQ00 = v_today, SHSJ00 = v_now
         where RCKID0 = v_in;
    end if;

    if exists (select 1 from wz_zlpd_diff(v_id) where qty < 0) then
        v_out := nextval('SQ_WZ_RCK000_RCKID0');
        insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                               KDRQ00, KDSJ00, RKYGBH, BZ0000)
        values (v_out, '2', '28', v_sheet.PDBMBH, v_sheet.PDBMBH, v_store, v_sheet.PDBMBH,
                v_store, v_today, v_now, v_user, v_remark);
        insert into WZ_DJHDQ0 (RCKID0, DJHLX0, CRKBZ0)
        values (v_out, SF_WZ_DJHXL0('WZ_RCK000', v_sheet.PDBMBH), '2');
        -- Each loss over the item row's batches, earliest expiry first, then oldest: a
        -- batch gives what is still missing after the batches before it, at most all it
        -- holds.
        insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, GJMC00,
                               PH0000, YXQ000, SXRQ00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00,
                               CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000, BZ0000, KCID00,
                               XZZD01, XZZD02, XZZD03, XZZD04)
        select v_out, c.WZID00, c.WZDMID, c.WZMC00, c.WZSXMC, c.GG0000, c.CJID00, c.GJMC00,
               c.PH0000, c.YXQ000, c.SXRQ00, c.JLDW00, c.BZDW00, c.ZHL000, c.take, c.BZDJ00,
               c.CGJ000, c.CKPFJ0, c.CKLSJ0, 1, wz_round_amount(c.take * coalesce(c.CGJ000, 0), v_dec),
               '盘亏', c.KCID00, c.XZZD01, c.XZZD02, c.XZZD03, c.XZZD04
          from (select k.*, x.JLDW00, x.BZDW00, d.PDMXID, n.rn,
                       least(k.KCZSL0, -d.qty - (n.before)) as take
                  from wz_zlpd_diff(v_id) d
                  join WZ_WZXX00 x on x.WZID00 = d.WZID00
                  join WZ_KC0000 k on k.KCBMBH = v_sheet.PDBMBH and k.WZID00 = d.WZID00
                                  and k.KCZSL0 > 0
                 cross join lateral (
                        select coalesce(sum(o.KCZSL0), 0) as before, count(*) as rn
                          from WZ_KC0000 o
                         where o.KCBMBH = k.KCBMBH and o.WZID00 = k.WZID00 and o.KCZSL0 > 0
                           and (coalesce(o.SXRQ00, '99999999'), o.KCID00)
                               < (coalesce(k.SXRQ00, '99999999'), k.KCID00)) n
                 where d.qty < 0) c
         where c.take > 0
         order by c.PDMXID, c.rn;
        update WZ_RCK000
           set ZTBZ00 = '2', QRJSR0 = v_user, QRRQ00 = v_today, QRSJ00 = v_now
         where RCKID0 = v_out;
        update WZ_RCK000
           set ZTBZ00 = '3', SHJSR0 = v_user, SHRQ00 = v_today, SHSJ00 = v_now
         where RCKID0 = v_out;
    end if;

    perform set_config('wz.zlpdsh', v_id::text, true);
    update WZ_PD0000
       set PDBZ00 = '1', QRRQ00 = v_today, QRSJ00 = v_now, QRRBH0 = v_user,
           YKJE00 = (select coalesce(sum(m.YKJE00), 0) from WZ_PDMX00 m where m.PDID00 = v_id),
           RKDID0 = v_in, CKDID0 = v_out
     where PDID00 = v_id;
    perform set_config('wz.zlpdsh', '', true);
    update BM_BMBM00 set FYBZ00 = '0' where BMBH00 = v_sheet.PDBMBH;
end
$$;

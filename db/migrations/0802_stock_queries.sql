-- Stock queries: stock on hand (SP_WZ_KCCX00, SP_WZ_KCCXJY over VW_WZ_WZKCCX), stock at a
-- past instant (SP_WZ_GWKCCX1), the shortage list (VW_WZ_KQYJ00) and the suppliers the
-- stock query offers (VW_WZ_KCGHDW).
--
-- Report routines return the run id of the rows they wrote into WZ_TEMP00 (from
-- SQ_WZ_TEMP00_TJID00), AS_YHMSG0 (blank: done; otherwise the message for the user and
-- nothing to read) and AS_SYSMSG (detail).

-- The supplier of a batch: the sender of the stock-in that posted into it first
-- (returns, receipts from other storerooms and transfers name no supplier).
create function wz_batch_supplier(p_kcid bigint) returns bigint
    language sql stable
    as $$
        select h.FHBMBH
          from WZ_RCKMX0 m
          join WZ_RCK000 h on h.RCKID0 = m.RCKID0
         where m.KCID00 = p_kcid
           and h.RCKLB0 = '1'
           and h.RCKLX0 not in ('03', '07', '35')
         order by m.RCKMXH
         limit 1
    $$;

-- The rows of a stock-on-hand run: the storeroom's batches with stock, one row per batch
-- (p_split) or per item row, of the codes like p_prefix, of the manufacturer p_cj and
-- the supplier p_ghdw (ids as text, '%' for any: compared as whole ids, never as
-- patterns), of valid ('Y') or voided ('N') materials or both (NULL). Quantities and
-- prices per measuring unit; a row of several batches takes the price its amount makes.
-- With p_loans ZKC000 is the stock plus what is lent out: posted loans ('23') less
-- their returns ('29'), per item row.
create function wz_kccx_fill(p_run bigint, p_store bigint, p_prefix text, p_cj text,
                             p_ghdw text, p_split boolean, p_valid text, p_loans boolean)
    returns void
    language sql volatile
    as $$
    insert into WZ_TEMP00 (TJID00, TJPX00, WZID00, WZSXMC, WZMC00, WZGG00, WZXH00, WZDW00,
                           JSJE00, JCS000, ZKC000, JSSL00, ZJJE00, KSMC00, SHBMMC, PH0000,
                           PZDE00, HGH000, TEMP00, XZZD01, XZZD02, XZZD03, XZZD04, LSKCJE,
                           SHRQ00)
    with b as (
        select k.KCID00, k.WZID00, k.WZSXMC, k.GG0000, k.PH0000, k.YXQ000, k.SXRQ00,
               k.HGH000, k.CGJ000, k.CKLSJ0, k.KCZSL0, k.KCZJE0, k.XZZD01, k.XZZD02,
               k.XZZD03, k.XZZD04
          from WZ_KC0000 k
          join WZ_WZXX00 x on x.WZID00 = k.WZID00
          join BM_WZDM00 d on d.WZDMID = x.WZDMID
         where k.KCBMBH = p_store
           and k.KCZSL0 > 0
           and coalesce(d.WZDMBM, '') like p_prefix
           and (p_cj = '%' or k.CJID00::text = p_cj)
           and (p_ghdw = '%' or wz_batch_supplier(k.KCID00)::text = p_ghdw)
           and (p_valid is null
                or (case when x.SFYX00 = 'Y' and d.SFYX00 = 'Y' then 'Y' else 'N' end) = p_valid)
    ), g as (
        -- A row of a batch shows its number, dates, shelf and free fields.
        select b.WZID00, case when p_split then b.KCID00 end as KCID00,
               min(b.KCID00) as first_batch, count(*) as batches,
               min(b.WZSXMC) as WZSXMC, min(b.GG0000) as GG0000,
               sum(b.KCZSL0) as qty, sum(b.KCZJE0) as amount,
               min(b.CGJ000) as low_price, max(b.CGJ000) as high_price,
               min(b.CKLSJ0) as low_retail, max(b.CKLSJ0) as high_retail,
               round(sum(b.KCZSL0 * coalesce(b.CKLSJ0, 0)), 2) as retail_amount,
               case when p_split then min(b.PH0000) end as PH0000,
               case when p_split then min(b.YXQ000) end as YXQ000,
               case when p_split then min(b.SXRQ00) end as SXRQ00,
               case when p_split then min(nullif(trim(b.HGH000), '')) end as HGH000,
               case when p_split then min(b.XZZD01) end as XZZD01,
               case when p_split then min(b.XZZD02) end as XZZD02,
               case when p_split then min(b.XZZD03) end as XZZD03,
               case when p_split then min(b.XZZD04) end as XZZD04
          from b
         group by b.WZID00, case when p_split then b.KCID00 end
    ), lent as (
        select y.WZID00, -sum(y.YDSL00) as qty
          from VW_WZ_YDMX00 y
         where p_loans
           and y.KCBMBH = p_store
           and y.RCKLX0 in ('23', '29')
         group by y.WZID00
    )
    select p_run,
           row_number() over (order by d.WZDMBM, g.WZID00, g.SXRQ00, g.first_batch),
           g.WZID00,
           coalesce(nullif(trim(g.WZSXMC), ''), s.WZSXMC),
           left(d.WZMC00, 30),
           coalesce(nullif(trim(g.GG0000), ''), x.WZGG00),
           x.WZXH00,
           x.JLDW00,
           case when g.low_price = g.high_price then trim_scale(round(g.low_price, 4))
                else round(g.amount / g.qty, 4) end,
           case when g.low_retail = g.high_retail then trim_scale(round(g.low_retail, 4))
                else round(g.retail_amount / g.qty, 4) end,
           case when p_loans then g.qty + coalesce(l.qty, 0) end,
           g.qty,
           g.amount,
           left(d.PYSM00, 60),
           left(d.WBSM00, 30),
           g.PH0000,
           g.YXQ000,
           coalesce(g.HGH000, x.HGH000),
           left(concat_ws('/', nullif(trim(s.WZSXMC), ''), nullif(trim(f.YJFLMC), '')), 80),
           g.XZZD01, g.XZZD02, g.XZZD03, g.XZZD04,
           g.retail_amount,
           g.SXRQ00
      from g
      join WZ_WZXX00 x on x.WZID00 = g.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join BM_WZSX00 s on s.WZSXBH = coalesce(d.WZSX00, substr(d.WZDMBM, 1, 1))
      left join BM_WZYJFL f on f.YJFLBH = substr(d.WZDMBM, 1, 3)
      left join lent l on l.WZID00 = g.WZID00
    $$;

-- A stock-on-hand run of wz_kccx_fill, its inputs as the routines take them (blank
-- filters: any), the refusal and the failure as the routines report them.
create function wz_kccx(p_store bigint, p_prefix text, p_cj text, p_ghdw text, p_split boolean,
                        p_valid text, p_loans boolean,
                        out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if p_store is null then
        AS_YHMSG0 := '没有指定库房，不能查询库存！';
        return;
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    perform wz_kccx_fill(AD_ID0000, p_store, coalesce(nullif(p_prefix, ''), '%'),
                         coalesce(nullif(trim(p_cj), ''), '%'),
                         coalesce(nullif(trim(p_ghdw), ''), '%'), p_split, p_valid, p_loans);
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '库存查询失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- Stock on hand of the storeroom AS_KSBH00: the code prefix pattern AS_WZLX00 ('A01%',
-- '%' for all), manufacturer AS_CJID00 and supplier AS_GHDWID ('%' for any), AS_QFPH00
-- '1' one row per batch (else batches merged per item row), AS_SFYX00 'Y' valid, 'N'
-- voided materials (else both). Called with four, five or six inputs.
create function SP_WZ_KCCX00(AS_KSBH00 bigint, AS_WZLX00 text, AS_CJID00 text,
                             AS_GHDWID text, AS_QFPH00 text default '0',
                             AS_SFYX00 text default null,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language sql volatile
    as $$
        select * from wz_kccx(AS_KSBH00, AS_WZLX00, AS_CJID00, AS_GHDWID,
                              trim(coalesce(AS_QFPH00, '')) = '1',
                              case upper(trim(coalesce(AS_SFYX00, ''))) when 'Y' then 'Y'
                                                                       when 'N' then 'N' end,
                              false)
    $$;

-- The same rows, batches merged, with ZKC000 the stock plus what is lent out.
create function SP_WZ_KCCXJY(AS_KSBH00 bigint, AS_WZLX00 text, AS_CJID00 text,
                             AS_GHDWID text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language sql volatile
    as $$
        select * from wz_kccx(AS_KSBH00, AS_WZLX00, AS_CJID00, AS_GHDWID, false, null, true)
    $$;

-- The rows of a stock query run as the stock query grid reads them: the code WZDMBM of
-- the item row and GGXH00, size and model together.
create view VW_WZ_WZKCCX as
select t.TJID00, t.TJPX00, t.WZID00, t.WZSXMC, d.WZDMBM, t.WZMC00,
       left(nullif(concat(trim(t.WZGG00), trim(t.WZXH00)), ''), 100) as GGXH00,
       t.WZGG00, t.WZXH00, t.WZDW00, t.JSJE00, t.JCS000, t.ZKC000, t.JSSL00, t.ZJJE00,
       t.KSMC00, t.SHBMMC, t.PH0000, t.PZDE00, t.HGH000, t.TEMP00, t.XZZD01, t.XZZD02,
       t.XZZD03, t.XZZD04, t.LSKCJE, t.SHRQ00
  from WZ_TEMP00 t
  left join WZ_WZXX00 x on x.WZID00 = t.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID;

-- The suppliers the stock query offers, with the department they belong to.
create view VW_WZ_KCGHDW as
select GHDWID, GHDWBH, GHDWMC, PYSM00, WBSM00, BMBH00
  from BM_WZGHDW
 where ZFBZ00 <> '1';

-- Stock of the storeroom AS_KSBH00 at the instant as_KCCXRQ ('YYYYMMDD') as_KCCXSJ
-- ('HH24:MI:SS'), per item row of the codes like AS_WZLX00: the quantity and amount of
-- every posted movement up to that instant, the price the amount makes. Items with
-- nothing left are left out.
create function SP_WZ_GWKCCX1(AS_KSBH00 bigint, AS_WZLX00 text, as_KCCXRQ text,
                              as_KCCXSJ text,
                              out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_time text := coalesce(nullif(trim(as_KCCXSJ), ''), '23:59:59');
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AS_KSBH00 is null then
        AS_YHMSG0 := '没有指定库房，不能查询库存！';
        return;
    end if;
    if wz_date8(as_KCCXRQ) is null then
        AS_YHMSG0 := '库存日期无效！';
        AS_SYSMSG := format('库存日期[%s]', coalesce(as_KCCXRQ, ''));
        return;
    end if;
    if v_time !~ '^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$' then
        AS_YHMSG0 := '库存时间无效！';
        AS_SYSMSG := format('库存时间[%s]', v_time);
        return;
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, WZID00, WZSXMC, WZMC00, WZGG00, WZXH00, WZDW00,
                           JSJE00, JSSL00, ZJJE00, KSMC00, SHBMMC)
    select AD_ID0000,
           row_number() over (order by d.WZDMBM, g.WZID00),
           g.WZID00, s.WZSXMC, left(d.WZMC00, 30), x.WZGG00, x.WZXH00, x.JLDW00,
           case when g.qty <> 0 then round(g.amount / g.qty, 4) end,
           g.qty, g.amount, left(d.PYSM00, 60), left(d.WBSM00, 30)
      from (select y.WZID00, sum(y.YDSL00) as qty, sum(y.YDJE00) as amount
              from VW_WZ_YDMX00 y
             where y.KCBMBH = AS_KSBH00
               and (y.QRRQ00, y.QRSJ00) <= (as_KCCXRQ, v_time)
               and coalesce(y.WZDMBM, '') like coalesce(nullif(AS_WZLX00, ''), '%')
             group by y.WZID00) g
      join WZ_WZXX00 x on x.WZID00 = g.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join BM_WZSX00 s on s.WZSXBH = coalesce(d.WZSX00, substr(d.WZDMBM, 1, 1))
     where g.qty <> 0 or g.amount <> 0;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '过往库存查询失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- The shortage list's rows: per storeroom, every item row of its valid products
-- (BM_WZDM00.KFBMBH) and every item row it holds stock of, with the stock KCSL00 in
-- packages, as the limits KCSX00 and KCXX00 are kept, and its amount KCZJE0. WZEJBM is
-- the material code the class prefix is matched on.
create view VW_WZ_KQYJ00 as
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
        select k.KCBMBH, k.WZID00
          from WZ_KC0000 k
         where k.KCZSL0 > 0) i
  join WZ_WZXX00 x on x.WZID00 = i.WZID00
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join BM_WZSX00 s on s.WZSXBH = coalesce(d.WZSX00, substr(d.WZDMBM, 1, 1))
  left join (select k.KCBMBH, k.WZID00, sum(k.KCZSL0) as KCZSL0, sum(k.KCZJE0) as KCZJE0
               from WZ_KC0000 k
              group by k.KCBMBH, k.WZID00) k on k.KCBMBH = i.KCBMBH and k.WZID00 = i.WZID00;

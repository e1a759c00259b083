-- Views of the stock-in queries and of the stock batches.

-- Suppliers of the stock-in query's supplier box: the valid suppliers, and the void ones
-- that stock-ins were received from, so that past documents of a supplier voided since
-- can still be found. XZBMBH is the department a supplier is kept for (empty: every
-- department), which the box filters on when suppliers are kept per department.
create index WZ_RCK000_FHBMBH on WZ_RCK000 (FHBMBH);

create view VW_WZ_RKGHDW as
    select g.GHDWID, g.GHDWBH, g.GHDWMC, g.PYSM00, g.WBSM00, g.BMBH00 as XZBMBH,
           g.ZFBZ00, g.ZDTJBZ
      from BM_WZGHDW g
     where g.ZFBZ00 <> '1'
        or exists (select 1
                     from WZ_RCK000 h
                    where h.FHBMBH = g.GHDWID
                      and h.RCKLB0 = '1');

-- Stock batches with names. The package columns use the batch's own units per package
-- (the item row's when the batch has none):
--   BZBHSL  units per package         KCSL00  stock in packages (KCZSL0 / BZBHSL)
--   CGJBZ0  purchase price per package (BZDJ00, or CGJ000 x BZBHSL without it)
--   CKJBZ0  issue price per package    LSJBZ0  retail price per package
-- The name, size and category come from the batch as posted; the model,
-- units, markup and codes from its item row and product. SFYX00 is 'Y' when
-- both the item row and its product are valid. BMMC00 names the storeroom.
create view VW_WZ_KC0000 as
    select k.*,
           d.WZDMBM,
           d.PYSM00,
           d.WBSM00,
           x.WZXH00,
           x.JLDW00,
           x.BZDW00,
           z.z as BZBHSL,
           trim_scale(k.KCZSL0 / z.z) as KCSL00,
           coalesce(k.BZDJ00, k.CGJ000 * z.z) as CGJBZ0,
           k.CKPFJ0 * z.z as CKJBZ0,
           k.CKLSJ0 * z.z as LSJBZ0,
           x.WZJCL0,
           left(nullif(concat(trim(k.GG0000), trim(x.WZXH00)), ''), 100) as GGXH00,
           c.WZLBMC,
           c.WZEJFL,
           c.WZSXBH,
           j.SCCJZW as CJMC00,
           case when x.SFYX00 = 'Y' and d.SFYX00 = 'Y' then 'Y' else 'N' end as SFYX00,
           b.BMMC00
      from WZ_KC0000 k
      left join WZ_WZXX00 x on x.WZID00 = k.WZID00
      left join BM_WZDM00 d on d.WZDMID = coalesce(k.WZDMID, x.WZDMID)
      cross join lateral (select coalesce(nullif(k.ZHL000, 0), nullif(x.BZBHSL, 0), 1) as z) z
      left join VW_WZ_WZDMLB c on c.WZDMID = d.WZDMID
      left join BM_WZSCCJ j on j.CJID00 = k.CJID00
      left join BM_BMBM00 b on b.BMBH00 = k.KCBMBH;

-- Views of the documents and the material lookups.

-- Category names of every product, found through its material code: the first
-- character is the level-1 code (or the product's WZSX00), the first three the level-2
-- code, the next two the level-3 code within it ('00' for a product filed directly
-- under its level-2 category). WZLBMC is the most detailed name there is.
create view VW_WZ_WZDMLB as
    select d.WZDMID,
           s.WZSXBH, s.WZSXMC,
           y.YJFLID, y.YJFLBH, y.YJFLMC as WZEJFL,
           l.EJFLID, l.EJFLMC,
           coalesce(l.EJFLMC, y.YJFLMC, s.WZSXMC) as WZLBMC
      from BM_WZDM00 d
      left join BM_WZSX00 s on s.WZSXBH = coalesce(d.WZSX00, substr(d.WZDMBM, 1, 1))
      left join lateral (select f.YJFLID, f.YJFLBH, f.YJFLMC
                           from BM_WZYJFL f
                          where f.YJFLBH = substr(d.WZDMBM, 1, 3)
                          limit 1) y on true
      left join lateral (select w.EJFLID, w.EJFLMC
                           from BM_WZLB00 w
                          where w.YJFLID = y.YJFLID
                            and concat(trim(w.SJFLBH), trim(w.EJFLBH)) = substr(d.WZDMBM, 4, 2)
                          order by w.EJFLID
                          limit 1) l on true;

-- Document headers with names: storeroom BMMC00, type RCKBMC and family RCKBZ0, the
-- document amount RCKJE0 (sum of the lines) and the staff names of buyer, maker,
-- confirmer and auditor, up to 10 characters.
create view VW_WZ_RCK000 as
    select h.*,
           b.BMMC00,
           t.RCKBMC,
           t.RCKBZ0,
           coalesce((select sum(m.ZJE000) from WZ_RCKMX0 m where m.RCKID0 = h.RCKID0), 0)
               as RCKJE0,
           (select left(trim(y.ZWXM00), 10) from BM_YGBM00 y where y.YGBH00 = h.CGYGBH)
               as CGYGXM,
           (select left(trim(y.ZWXM00), 10) from BM_YGBM00 y where y.YGBH00 = h.RKYGBH)
               as RKYGXM,
           (select left(trim(y.ZWXM00), 10) from BM_YGBM00 y where y.YGBH00 = h.QRJSR0)
               as QRYGXM,
           (select left(trim(y.ZWXM00), 10) from BM_YGBM00 y where y.YGBH00 = h.SHJSR0)
               as SHYGXM
      from WZ_RCK000 h
      left join BM_BMBM00 b on b.BMBH00 = h.KFBMBH
      left join BM_RCKLB0 t on t.RCKBBH = h.RCKLX0;

-- Document lines in packages, as the document windows edit them. The package columns
-- are derived so that saving a loaded line again stores what was stored:
--   z       = the line's own units per package ZHL000 (the item row's BZBHSL
--             when the line has none), shown as BZBHSL
--   BZSL00  = CRKSL0 / z, signed like CRKSL0       (CRKSL0 = BZSL00 x BZBHSL)
--   CGJBZ0  = BZDJ00, or CGJ000 x z without it       (BZDJ00 = |CGJBZ0|)
--   CKJBZ0  = CKPFJ0 x z
--   LSJ000  = CKLSJ0, retail price per measuring unit (CKLSJ0 = |LSJ000|)
--   LSJE00  = CKLSJ0 x CRKSL0
-- The model WZXH00 is the item row's; GGXH00 is size and model
-- together, as the item matching of a save compares them. WZJCL0 (markup),
-- ZBDW00 and ZBDJ00 (tender company and price) come from the item row,
-- WZLBMC / WZEJFL / WZSXBH from the product's categories, QGKSMC is the requesting
-- department's name and QRRQBS the document's stock-in date (the chosen date, else the
-- confirmation date).
create view VW_WZ_RCKMX0 as
    select m.*,
           left(nullif(concat(trim(m.GG0000), trim(x.WZXH00)), ''), 100) as GGXH00,
           x.WZXH00,
           trim_scale(m.CRKSL0 / k.z) as BZSL00,
           coalesce(m.BZDJ00, m.CGJ000 * k.z) as CGJBZ0,
           m.CKPFJ0 * k.z as CKJBZ0,
           x.WZJCL0,
           m.CKLSJ0 as LSJ000,
           m.CKLSJ0 * m.CRKSL0 as LSJE00,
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

-- Item rows with their product, names and prices: the material lookups of the
-- other windows (filter "SFYX00='Y'"). CKDJBZ is the issue price per package.
create view VW_WZ_WZXX00 as
    select x.*,
           d.WZDMBM, d.WZMC00, d.WZDW00, d.PYSM00, d.WBSM00, d.KFBMBH, d.BH0000,
           d.SFYX00 as DMSFYX,
           c.WZSXMC, c.WZEJFL, c.WZLBMC,
           x.CKDJ00 * x.BZBHSL as CKDJBZ,
           left(nullif(concat(trim(x.WZGG00), trim(x.WZXH00)), ''), 100) as GGXH00,
           j.SCCJZW,
           g.GHDWMC
      from WZ_WZXX00 x
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join VW_WZ_WZDMLB c on c.WZDMID = d.WZDMID
      left join BM_WZSCCJ j on j.CJID00 = x.CJID00
      left join BM_WZGHDW g on g.GHDWID = x.GHDWID;

-- The material lookup of stock-in line entry: the 30 fields in the order the lookup
-- takes them, then the filter columns. One row per item row; a row counts as
-- valid (SFYX00 'Y') when both it and its product are. Stock and batch are those of the
-- product's storeroom (every storeroom when the product has none): KCSLBZ the stock in
-- packages (0 without any), PH0000 the batch number of the newest batch that still
-- holds stock.
create view VW_WZ_WZXZ00 as
    select d.WZMC00,                                            --  1
           x.GJMC00,                                            --  2
           x.BZDW00,                                            --  3
           x.BZBHSL,                                            --  4
           c.WZSXMC,                                            --  5
           x.WZGG00,                                            --  6
           x.WZXH00,                                            --  7
           x.RKDJ00 as RKDJBZ,                                  --  8 stock-in price per package
           d.PYSM00,                                            --  9
           d.WBSM00,                                            -- 10
           x.WZID00,                                            -- 11
           d.WZDMBM,                                            -- 12
           x.CKDJ00 as CKPFJ0,                                  -- 13 issue price per unit
           x.CKDJ00,                                            -- 14
           c.WZLBMC,                                            -- 15
           x.ZBXH00,                                            -- 16
           x.ZBQNM0,                                            -- 17
           coalesce((select trim_scale(sum(k.KCZSL0) / coalesce(nullif(x.BZBHSL, 0), 1))
                       from WZ_KC0000 k
                      where k.WZID00 = x.WZID00
                        and (d.KFBMBH is null or k.KCBMBH = d.KFBMBH)), 0) as KCSLBZ, -- 18
           x.CJID00,                                            -- 19
           j.SCCJZW as CJMC00,                                  -- 20
           (select k.PH0000
              from WZ_KC0000 k
             where k.WZID00 = x.WZID00
               and (d.KFBMBH is null or k.KCBMBH = d.KFBMBH)
               and k.KCZSL0 > 0
             order by k.KCID00 desc
             limit 1) as PH0000,                                -- 21
           x.WZJCL0,                                            -- 22
           left(nullif(concat(trim(x.WZGG00), trim(x.WZXH00)), ''), 100) as GGXH00, -- 23
           x.JLDW00,                                            -- 24
           x.XZZD01,                                            -- 25
           x.XZZD02,                                            -- 26
           x.XZZD03,                                            -- 27
           x.XZZD04,                                            -- 28
           x.ZBDJ00,                                            -- 29
           x.ZBDW00,                                            -- 30
           case when x.SFYX00 = 'Y' and d.SFYX00 = 'Y' then 'Y' else 'N' end as SFYX00,
           d.KFBMBH,
           x.WZDMID,
           x.SXDM00,
           x.GZHC00,
           x.TSFWN0,
           x.ZTBZ00,
           x.RKDJ00,
           x.LSJ000 as WZLSJ0
      from WZ_WZXX00 x
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join VW_WZ_WZDMLB c on c.WZDMID = d.WZDMID
      left join BM_WZSCCJ j on j.CJID00 = x.CJID00;

-- The lookup when batch and markup are hidden: the same fields, without looking up a
-- batch for every row.
create view VW_WZ_WZXZ00_HGLJG0 as
    select v.WZMC00, v.GJMC00, v.BZDW00, v.BZBHSL, v.WZSXMC, v.WZGG00, v.WZXH00, v.RKDJBZ,
           v.PYSM00, v.WBSM00, v.WZID00, v.WZDMBM, v.CKPFJ0, v.CKDJ00, v.WZLBMC, v.ZBXH00,
           v.ZBQNM0, v.KCSLBZ, v.CJID00, v.CJMC00, null::varchar(40) as PH0000, v.WZJCL0,
           v.GGXH00, v.JLDW00, v.XZZD01, v.XZZD02, v.XZZD03, v.XZZD04, v.ZBDJ00, v.ZBDW00,
           v.SFYX00, v.KFBMBH, v.WZDMID, v.SXDM00, v.GZHC00, v.TSFWN0, v.ZTBZ00, v.RKDJ00,
           v.WZLSJ0
      from VW_WZ_WZXZ00 v;

-- The lookup of the stock-in switch that takes the tender fields along: the same rows
-- and fields.
create view VW_WZ_WZRKXX as
    select * from VW_WZ_WZXZ00;

-- The posted movements (VW_WZ_YDMX00, 0800) with the confirmed price adjustments: one
-- row per line of a confirmed adjustment that moved an amount (TJJE00), at its
-- confirmation instant, with no quantity and the amount the batch gained, exactly as
-- VW_WZ_KCYD_TJ counts them for the ledger check. YDLY00 'TJ'; the document columns
-- name the adjustment (RCKID0 its number TJLSH0, RCKDH0 its TJDH00, RCKBMC "调价").
create or replace view VW_WZ_YDMX00 as
select h.KFBMBH as KCBMBH, m.KCID00, h.RCKID0, m.RCKMXH, h.RCKLB0, h.RCKLX0,
       t.RCKBMC::varchar(20) as RCKBMC, h.RCKDH0::varchar(20) as RCKDH0, h.ZTBZ00,
       m.CXBZ00, h.QRRQ00, h.QRSJ00, h.FHBMBH, h.FHBMMC::varchar(60) as FHBMMC, h.SHBMBH,
       h.SHBMMC::varchar(60) as SHBMMC, m.WZID00, x.WZDMID, d.WZDMBM, m.WZMC00, m.WZSXMC,
       m.GG0000, m.PH0000, m.CRKSL0, m.ZJE000, m.JZJE00,
       case when h.RCKLB0 = '1' then m.CRKSL0 else -m.CRKSL0 end as YDSL00,
       case when h.RCKLB0 = '1' then m.JZJE00 else -m.JZJE00 end as YDJE00,
       (case when h.RCKLB0 = '1' then 'RK' else 'CK' end)::varchar(2) as YDLY00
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
       -m.CRKSL0, -m.JZJE00, 'BS'::varchar(2)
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
       'TJ'::varchar(2)
  from WZ_PCTJMX m
  join WZ_PCTJ00 h on h.TJLSH0 = m.TJLSH0
  left join WZ_KC0000 k on k.KCID00 = m.KCID00
  left join WZ_WZXX00 x on x.WZID00 = coalesce(m.WZID00, k.WZID00)
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where h.ZT0000 = '1'
   and m.TJJE00 is not null;

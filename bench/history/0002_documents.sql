-- Five years of documents of the hospital (1 Jan 2021 - 31 Dec 2025), written as the
-- saves, confirmations, audits, reversals and postings write them, about 1,000,000
-- posted lines a year:
--
--   stock-ins    every item row is received now and then from its supplier (popular
--                rows every few days, rare ones a few times a year), on working days;
--                a day's receipts of one supplier into one storeroom make documents of
--                up to 12 lines. Each line is a batch of its own. Confirmed the same day
--                (one in ten the next), audited within a week; one in 300 voided before
--                confirmation, one in 300 reversed whole a few days after it.
--   stock-outs   each batch is issued in two to four parts until its next receipt (one
--                batch in 30 keeps a rest); a day's issues of a storeroom make documents
--                of 5 to 12 lines for one department each. Confirmed when made, seven in
--                ten audited within ten days; a few voided, and some of the last day's
--                still entered.
--   requisitions 85 % of the issues ('21') were made from a requisition of their
--                department a day or two before (processed, lines linked to the issue's
--                lines); a few more requisitions were voided or returned, and the last
--                days' are entered or approved.
--
-- What the postings leave is written with them: the lines' batches (KCID00), moved
-- amounts (JZJE00) and the item row's balance after each line (JCS000, JCJE00); the
-- batches that still hold stock with what they hold (emptied ones are gone); the reversal
-- documents; the number series at its last number. Quantities are whole units and unit
-- prices have two decimals, so every amount is exact in cents and the ledger check holds.
--
-- The custom setting wz_history.scale (default 1) scales the number of receipts, for a
-- small history while trying things out:  alter database x set wz_history.scale = 0.02.

set local work_mem = '512MB';

create or replace function pg_temp.u(k bigint, salt integer) returns double precision
    language sql immutable
    as $$ select (hashint8extended(k, salt) & 9007199254740991)::double precision
                 / 9007199254740992.0 $$;

create or replace function pg_temp.ymd(d0 date, day integer) returns char(8)
    language sql immutable
    as $$ select to_char(d0 + day, 'YYYYMMDD')::char(8) $$;

create or replace function pg_temp.hms(secs integer) returns char(8)
    language sql immutable
    as $$ select to_char(make_interval(secs => least(secs, 86399)), 'HH24:MI:SS')::char(8) $$;

create temp table g_param on commit drop as
select date '2021-01-01' as d0, 1826 as ndays,
       coalesce(nullif(current_setting('wz_history.scale', true), '')::numeric, 1) as scale;

-- Item rows of the hospital and how often they move.
create temp table g_item on commit drop as
select x.WZID00 as wzid, x.WZDMID as wzdmid, d.KFBMBH as store,
       round(x.RKDJ00 / x.BZBHSL, 2) as price0, x.BZBHSL as units, x.WZJCL0 as markup,
       greatest(2, round(case c.pc when 1 then 620 when 2 then 205 else 72 end * p.scale))::integer
           as n,
       case c.pc when 1 then 4 when 2 then 3 else 2 end as k,
       case c.pc when 1 then 20 when 2 then 5 else 1 end as packlo,
       case c.pc when 1 then 60 when 2 then 30 else 10 end as packhi,
       x.GHDWID as supplier
  from WZ_WZXX00 x
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
 cross join g_param p
 cross join lateral (select case when pg_temp.u(x.WZID00, 101) < 0.05 then 1
                                 when pg_temp.u(x.WZID00, 101) < 0.30 then 2
                                 else 3 end as pc) c
 where x.WZID00 between 20001 and 30000;

-- Receipts: n per item row over the five years, evenly spread with some jitter, moved
-- off weekends to the Friday before.
create temp table g_rec on commit drop as
select i.wzid, i.store, i.supplier, s.j, r.day,
       i.wzid * 100000 + s.j as bkey,
       (i.packlo + floor(pg_temp.u(i.wzid * 100000 + s.j, 103) * (i.packhi - i.packlo + 1)))::integer
           * i.units as qty,
       greatest(0.01, round(i.price0 * (1 + 0.03 * (r.day / 365)), 2)) as price
  from g_item i
 cross join g_param p
 cross join generate_series(0, i.n - 1) s(j)
 cross join lateral (select floor((s.j + pg_temp.u(i.wzid * 100000 + s.j, 102)) * p.ndays / i.n)::integer
                                as raw) w
 cross join lateral (select w.raw - case extract(isodow from p.d0 + w.raw)
                                        when 6 then 1 when 7 then 2 else 0 end as day) r;

create temp table g_rec2 on commit drop as
select r.*, (r.rn - 1) / 12 as seq, (r.rn - 1) % 12 + 1 as ord
  from (select g.*, row_number() over (partition by g.store, g.day, g.supplier
                                       order by pg_temp.u(g.bkey, 104), g.bkey) as rn
          from g_rec g) r;

-- Stock-in documents: a storeroom, a day, a supplier, up to 12 lines.
create temp table g_indoc on commit drop as
select k.store, k.day, k.supplier, k.seq, k.hkey,
       case when pg_temp.u(k.hkey, 201) < 0.94 then '01'
            when pg_temp.u(k.hkey, 201) < 0.97 then '06' else '05' end as typ,
       k.kdsj, k.void, k.qday, k.qsec, k.sday, k.ssec,
       k.reversed, k.rday, k.rsec,
       case when k.void then '4'
            when k.qday > k.last then '1'
            when k.reversed then '5'
            when k.sday <= k.last then '3'
            else '2' end as status,
       not k.void and k.qday <= k.last as posted,
       9101 + (k.store - 900) * 10 + floor(pg_temp.u(k.hkey, 207) * 4)::integer as maker,
       9101 + (k.store - 900) * 10 + floor(pg_temp.u(k.hkey, 208) * 4)::integer as confirmer,
       9105 + (k.store - 900) * 10 + floor(pg_temp.u(k.hkey, 209) * 2)::integer as auditor,
       9107 + (k.store - 900) * 10 + floor(pg_temp.u(k.hkey, 210) * 2)::integer as buyer
  from (select d.*,
               not d.void and d.qday + 3 <= d.last and pg_temp.u(d.hkey, 206) < 0.003 as reversed,
               d.qday + 1 + floor(pg_temp.u(d.hkey, 211) * 3)::integer as rday,
               9 * 3600 + floor(pg_temp.u(d.hkey, 212) * 28800)::integer as rsec
          from (select c.*,
                       pg_temp.u(c.hkey, 204) < 0.003 as void,
                       case when pg_temp.u(c.hkey, 203) < 0.9 then c.day else c.day + 1 end as qday,
                       case when pg_temp.u(c.hkey, 203) < 0.9
                            then c.kdsj + 300 + floor(pg_temp.u(c.hkey, 213) * 3300)::integer
                            else 8 * 3600 + floor(pg_temp.u(c.hkey, 213) * 28800)::integer end
                           as qsec,
                       case when pg_temp.u(c.hkey, 203) < 0.9 then c.day else c.day + 1 end
                           + 1 + floor(pg_temp.u(c.hkey, 205) * 7)::integer as sday,
                       8 * 3600 + floor(pg_temp.u(c.hkey, 214) * 30000)::integer as ssec
                  from (select b.*, p.ndays - 1 as last,
                               8 * 3600 + floor(pg_temp.u(b.hkey, 202) * 30600)::integer as kdsj
                          from (select distinct store, day, supplier, seq,
                                       ((store::bigint * 2000 + day) * 3000 + supplier) * 1000 + seq
                                           as hkey
                                  from g_rec2) b
                         cross join g_param p) c) d) k;
alter table g_indoc add primary key (hkey);

create temp table g_inline on commit drop as
select r.bkey, r.wzid, r.store, r.day, r.j, r.qty, r.price, r.ord, d.hkey,
       d.posted, d.reversed, d.qday, d.qsec, d.rday, d.rsec
  from g_rec2 r
  join g_indoc d on d.hkey = ((r.store::bigint * 2000 + r.day) * 3000 + r.supplier) * 1000 + r.seq;
alter table g_inline add primary key (bkey);

-- Issues: the parts of each posted batch that was not reversed, until its next receipt.
create temp table g_share on commit drop as
select x.bkey, x.store, x.i, x.pday, x.qty
  from (select l.bkey, l.store, s.i,
               l.qday + ceil(s.i * sp.span::numeric / i.k)::integer as pday,
               case when s.i < i.k then floor(l.qty / i.k)
                    else l.qty - (i.k - 1) * floor(l.qty / i.k) end as qty
          from g_inline l
          join g_item i on i.wzid = l.wzid
         cross join g_param p
         cross join lateral (select greatest(i.k, round(p.ndays::numeric / i.n
                                                        * (0.8 + 0.4 * pg_temp.u(l.bkey, 301))))::integer
                                        as span) sp
         cross join lateral generate_series(1, i.k - case when pg_temp.u(l.bkey, 302) < 0.03
                                                          then 1 else 0 end) s(i)
         where l.posted and not l.reversed) x
 cross join g_param p
 where x.pday <= p.ndays - 1
   and x.qty > 0;

create temp table g_share2 on commit drop as
select c.*, (c.rn - 1) / c.size as seq, (c.rn - 1) % c.size + 1 as ord
  from (select p.*,
               row_number() over (partition by p.store, p.pday
                                  order by pg_temp.u(p.bkey * 10 + p.i, 402), p.bkey, p.i) as rn,
               5 + floor(pg_temp.u(p.store * 2000 + p.pday, 401) * 8)::integer as size
          from g_share p) c;

-- Stock-out documents: a storeroom, a day, one department, 5 to 12 lines.
create temp table g_outdoc on commit drop as
select k.*,
       case when k.void then '4'
            when k.entered then '1'
            when k.sday <= k.last and pg_temp.u(k.hkey, 505) < 0.7 then '3'
            else '2' end as status,
       not k.void and not k.entered as posted,
       k.typ = '21' and not k.void and pg_temp.u(k.hkey, 506) < 0.85 as fromreq
  from (select c.*,
               1001 + floor(pg_temp.u(c.hkey, 501) * 200)::integer as dept,
               case when pg_temp.u(c.hkey, 502) < 0.95 then '21'
                    when pg_temp.u(c.hkey, 502) < 0.99 then '25' else '24' end as typ,
               pg_temp.u(c.hkey, 503) < 0.002 as void,
               c.day = c.last and pg_temp.u(c.hkey, 504) < 0.25 as entered,
               c.kdsj + 120 + floor(pg_temp.u(c.hkey, 507) * 1680)::integer as qsec,
               c.day + 1 + floor(pg_temp.u(c.hkey, 508) * 10)::integer as sday,
               8 * 3600 + floor(pg_temp.u(c.hkey, 509) * 30000)::integer as ssec,
               9101 + (c.store - 900) * 10 + floor(pg_temp.u(c.hkey, 510) * 4)::integer as maker,
               9101 + (c.store - 900) * 10 + floor(pg_temp.u(c.hkey, 511) * 4)::integer as confirmer,
               9105 + (c.store - 900) * 10 + floor(pg_temp.u(c.hkey, 512) * 2)::integer as auditor,
               floor(pg_temp.u(c.hkey, 513) * 2)::integer as recipient
          from (select b.*, p.ndays - 1 as last,
                       7 * 3600 + 1800 + floor(pg_temp.u(b.hkey, 514) * 36000)::integer as kdsj
                  from (select distinct store, pday as day, seq,
                               (store::bigint * 2000 + pday) * 10000 + seq as hkey
                          from g_share2) b
                 cross join g_param p) c) k;
alter table g_outdoc add primary key (hkey);

-- Every document header, numbered in the order the documents were saved.
create temp table g_doc on commit drop as
select d.*,
       (select greatest(coalesce(max(h.RCKID0), 0), (select last_value from SQ_WZ_RCK000_RCKID0))
          from WZ_RCK000 h)
       + row_number() over (order by d.kday, d.kdsj, d.kind, d.hkey) as id,
       d.dir || to_char(p.d0 + d.kday, 'YYMMDD')
       || lpad((row_number() over (partition by d.kday order by d.kdsj, d.kind, d.hkey))::text, 5, '0')
           as number
  from (select 'I' as kind, hkey, '1' as dir, store, day as kday, kdsj, typ, status,
               case when status <> '4' and status <> '1' then qday end as qday,
               case when status <> '4' and status <> '1' then qsec end as qsec,
               case when status = '3' or (status = '5' and sday < rday) then sday end as sday,
               ssec, maker, confirmer, auditor, buyer as person, supplier as other
          from g_indoc
        union all
        select 'R', hkey, '1', store, rday, rsec, typ, '3', rday, rsec, rday, rsec,
               auditor, auditor, auditor, buyer, supplier
          from g_indoc
         where reversed
        union all
        select 'O', hkey, '2', store, day, kdsj, typ, status,
               case when posted then day end, case when posted then qsec end,
               case when status = '3' then sday end, ssec,
               maker, confirmer, auditor, 30000 + 2 * (dept - 1000) - 1 + recipient, dept
          from g_outdoc) d
 cross join g_param p;
alter table g_doc add primary key (kind, hkey);

-- Every line: stock-in lines, issue lines (one per issued part of a batch) and reversal
-- lines, in the order each document's lines were saved.
create temp table g_line on commit drop as
select l.*,
       (select greatest(coalesce(max(m.RCKMXH), 0), (select last_value from SQ_WZ_RCKMX0_RCKMXH))
          from WZ_RCKMX0 m)
       + row_number() over (order by d.id, l.ord) as id,
       d.id as docid
  from (select 'I' as kind, hkey, ord, bkey, qty, posted, case when reversed then 'F' else 'Z' end as cx
          from g_inline
        union all
        select 'R', hkey, ord, bkey, -qty, true, 'F'
          from g_inline
         where reversed
        union all
        select 'O', o.hkey, p.ord, p.bkey, p.qty, o.posted, 'Z'
          from g_share2 p
          join g_outdoc o on o.hkey = (p.store::bigint * 2000 + p.pday) * 10000 + p.seq) l
  join g_doc d on d.kind = l.kind and d.hkey = l.hkey;

-- Batches: one per posted stock-in line, numbered in posting order, holding what its
-- posted issues and its reversal left.
create temp table g_batch on commit drop as
select l.bkey,
       (select greatest(coalesce(max(k.KCID00), 0), (select last_value from SQ_WZ_KC0000_KCID00))
          from WZ_KC0000 k)
       + row_number() over (order by d.qday, d.qsec, d.id, l.ord) as kcid,
       i.qty - coalesce(o.issued, 0) - case when i.reversed then i.qty else 0 end as left
  from g_line l
  join g_doc d on d.kind = l.kind and d.hkey = l.hkey
  join g_inline i on i.bkey = l.bkey
  left join (select bkey, sum(qty) as issued
               from g_line
              where kind = 'O' and posted
              group by bkey) o on o.bkey = l.bkey
 where l.kind = 'I' and l.posted;
alter table g_batch add primary key (bkey);

-- The item row's balance after each posted line, in posting order.
create temp table g_balance on commit drop as
select l.id,
       sum(case l.kind when 'I' then l.qty else -abs(l.qty) end)
           over w as jcs,
       sum(case l.kind when 'I' then l.qty else -abs(l.qty) end * i.price)
           over w as jcje
  from g_line l
  join g_doc d on d.kind = l.kind and d.hkey = l.hkey
  join g_inline i on i.bkey = l.bkey
 where l.posted
window w as (partition by i.store, i.wzid order by d.qday, d.qsec, d.id, l.id);
alter table g_balance add primary key (id);

-- Requisitions: the processed ones of the issues made from them, then the others.
create temp table g_req on commit drop as
select r.*,
       (select greatest(coalesce(max(q.KSQLDH), 0), (select last_value from SQ_WZ_QLD000_KSQLDH))
          from WZ_QLD000 q)
       + row_number() over (order by r.qlday, r.qlsec, r.kind, r.rkey) as id
  from (select 'P' as kind, o.hkey as rkey, o.store, o.dept,
               greatest(0, o.day - 1 - floor(pg_temp.u(o.hkey, 701) * 2)::integer) as qlday,
               8 * 3600 + floor(pg_temp.u(o.hkey, 702) * 28800)::integer as qlsec,
               '2' as state, d.id as outid, o.posted
          from g_outdoc o
          join g_doc d on d.kind = 'O' and d.hkey = o.hkey
         where o.fromreq
        union all
        select 'E', e.rkey, e.store, e.dept, e.day,
               8 * 3600 + floor(pg_temp.u(e.rkey, 703) * 28800)::integer,
               case when e.day >= e.last - 2 then
                         case when pg_temp.u(e.rkey, 704) < 0.5 then '0' else '1' end
                    when pg_temp.u(e.rkey, 704) < 0.7 then '4' else '3' end,
               null, false
          from (select t.dept * 1000 + t.week as rkey, t.dept, t.week * 7 + t.dow as day,
                       901 + floor(pg_temp.u(t.dept * 1000 + t.week, 705) * 3)::integer as store,
                       p.ndays - 1 as last
                  from (select dept, week,
                               floor(pg_temp.u(dept * 1000 + week, 706) * 5)::integer as dow
                          from generate_series(1001, 1200) dept,
                               generate_series(0, 260) week
                         where pg_temp.u(dept * 1000 + week, 707) < 0.04) t
                 cross join g_param p
                 where t.week * 7 + t.dow <= p.ndays - 1) e) r;

-- Headers.
insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC, RCKDH0,
                       KDRQ00, KDSJ00, RKYGBH, CGYGBH, ZTBZ00, QRRQ00, QRSJ00, QRJSR0, SHRQ00,
                       SHSJ00, SHJSR0, BZ0000, KSQLDH, CXBZ00, GZKID0)
select d.id, d.dir, d.typ, d.store,
       case d.dir when '1' then d.other else d.store end,
       case d.dir when '1' then g.GHDWMC else s.BMMC00 end,
       case d.dir when '1' then d.store else d.other end,
       case d.dir when '1' then s.BMMC00 else b.BMMC00 end,
       d.number, pg_temp.ymd(p.d0, d.kday), pg_temp.hms(d.kdsj), d.maker, d.person, d.status,
       case when d.qday is not null then pg_temp.ymd(p.d0, d.qday) end,
       case when d.qday is not null then pg_temp.hms(d.qsec) end,
       case when d.qday is not null then d.confirmer end,
       case when d.sday is not null then pg_temp.ymd(p.d0, d.sday) end,
       case when d.sday is not null then pg_temp.hms(d.ssec) end,
       case when d.sday is not null then d.auditor end,
       case when d.kind = 'R' then left('冲销' || o.number, 30) end,
       r.id::text,
       case when d.kind = 'R' then 'F' else 'Z' end,
       o.id
  from g_doc d
 cross join g_param p
  join BM_BMBM00 s on s.BMBH00 = d.store
  left join BM_WZGHDW g on d.dir = '1' and g.GHDWID = d.other
  left join BM_BMBM00 b on d.dir = '2' and b.BMBH00 = d.other
  left join g_doc o on d.kind = 'R' and o.kind = 'I' and o.hkey = d.hkey
  left join g_req r on d.kind = 'O' and r.kind = 'P' and r.outid = d.id
 order by d.id;

-- Batches as the postings made them (the emptied ones go once the lines are in).
create temp table g_batchvalue on commit drop as
select i.bkey,
       to_char(p.d0 + i.day, 'YYMMDD') || '-' || lpad(i.j::text, 3, '0') as ph,
       v.yxq, v.issue, to_char(v.made, 'YYYYMMDD') as scrq,
       to_char(v.made + make_interval(months => v.yxq), 'YYYYMMDD') as sxrq
  from g_inline i
  join WZ_WZXX00 x on x.WZID00 = i.wzid
 cross join g_param p
 cross join lateral (select case when pg_temp.u(i.bkey, 601) < 0.5 then 24 else 36 end as yxq,
                            p.d0 + i.day - 30 - floor(pg_temp.u(i.bkey, 602) * 300)::integer as made,
                            round(i.price * (1 + x.WZJCL0), 2) as issue) v;
alter table g_batchvalue add primary key (bkey);

insert into WZ_KC0000 (KCID00, KCBMBH, WZDMID, WZID00, WZMC00, WZSXMC, CJID00, GJMC00, GG0000,
                       HGH000, PH0000, YXQ000, SXRQ00, CGJ000, CKPFJ0, CKLSJ0, KCZSL0, ZHL000,
                       BZKCSL, BZDJ00, KCZJE0)
select b.kcid, i.store, x.WZDMID, i.wzid, d.WZMC00, s.WZSXMC, x.CJID00, '中国', x.WZGG00,
       x.HGH000, v.ph, v.yxq, v.sxrq, i.price, v.issue, v.issue, b.left, x.BZBHSL,
       trim_scale(b.left / x.BZBHSL), i.price * x.BZBHSL, b.left * i.price
  from g_batch b
  join g_inline i on i.bkey = b.bkey
  join g_batchvalue v on v.bkey = b.bkey
  join WZ_WZXX00 x on x.WZID00 = i.wzid
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join BM_WZSX00 s on s.WZSXBH = d.WZSX00
 order by b.kcid;

-- Lines. Issue lines keep their batch whatever became of the document; stock-in lines
-- have one once posted.
insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, CJMC00,
                       GJMC00, PH0000, SCRQ00, YXQ000, SXRQ00, FPH000, FPRQ00, FPDWQK, WZDW00,
                       BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000,
                       ZBXH00, KCID00, CXBZ00, CXMXID, JCS000, JCJE00, JZJE00)
select l.id, l.docid, i.wzid, x.WZDMID, d.WZMC00, s.WZSXMC, x.WZGG00, x.CJID00,
       case when l.kind <> 'O' then j.SCCJZW end,
       '中国', v.ph,
       case when l.kind <> 'O' then v.scrq end,
       v.yxq, v.sxrq,
       case when l.kind <> 'O' then 'FP' || lpad((l.hkey % 100000000)::text, 8, '0') end,
       case when l.kind <> 'O' then pg_temp.ymd(p.d0, i.day) end,
       case when l.kind <> 'O' then
                 case when pg_temp.u(l.hkey, 603) < 0.9 then '1' else '0' end end,
       x.JLDW00, x.BZDW00, x.BZBHSL, l.qty,
       i.price * x.BZBHSL, i.price, v.issue, v.issue,
       case when l.kind <> 'O' then 1 end,
       case l.kind when 'O' then round(l.qty * v.issue, 2) else l.qty * i.price end,
       case when l.kind <> 'O' then x.ZBXH00 end,
       case when l.kind = 'O' or l.posted then b.kcid end,
       l.cx, c.id, g.jcs, g.jcje,
       case when l.posted then l.qty * i.price end
  from g_line l
  join g_inline i on i.bkey = l.bkey
  join g_batchvalue v on v.bkey = l.bkey
  join WZ_WZXX00 x on x.WZID00 = i.wzid
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join BM_WZSX00 s on s.WZSXBH = d.WZSX00
  left join BM_WZSCCJ j on j.CJID00 = x.CJID00
  left join g_batch b on b.bkey = l.bkey
  left join g_balance g on g.id = l.id
  left join g_line c on l.kind = 'R' and c.kind = 'I' and c.bkey = l.bkey
 cross join g_param p
 order by l.id;

delete from WZ_KC0000 k
 using g_batch b
 where k.KCID00 = b.kcid
   and b.left = 0;

insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLRQ00, QLSJ00, QLRBH0, QLZT00, QRRQ00,
                       QRSJ00, QRRBH0, WZRCID, RCKID0)
select r.id, '1', r.store, r.dept, pg_temp.ymd(p.d0, r.qlday), pg_temp.hms(r.qlsec),
       30000 + 2 * (r.dept - 1000) - 1, r.state,
       case when r.state <> '0' and r.state <> '4' then pg_temp.ymd(p.d0, r.qlday) end,
       case when r.state <> '0' and r.state <> '4'
            then pg_temp.hms(r.qlsec + 600 + floor(pg_temp.u(r.rkey, 708) * 3000)::integer) end,
       case when r.state <> '0' and r.state <> '4' then 30000 + 2 * (r.dept - 1000) end,
       r.outid, case when r.posted then r.outid end
  from g_req r
 cross join g_param p
 order by r.id;

-- Requisition lines: an issued one per issue line; the other requisitions ask for three
-- to six item rows of their storeroom.
create temp table g_storeitem on commit drop as
select store, wzid, units, row_number() over (partition by store order by wzid) as n,
       count(*) over (partition by store) as cnt
  from g_item;
alter table g_storeitem add primary key (store, n);

insert into WZ_QLDMX0 (QLMXID, KSQLDH, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00, WZDW00, WZDJ00,
                       WZSL00, SFSL00, RCKMXH)
select (select greatest(coalesce(max(q.QLMXID), 0), (select last_value from SQ_WZ_QLDMX0_QLMXID))
          from WZ_QLDMX0 q)
       + row_number() over (order by a.reqid, a.ord),
       a.reqid, a.wzid, d.WZMC00, s.WZSXMC, x.WZGG00, x.WZXH00, x.JLDW00,
       coalesce(a.price, x.CKDJ00), a.asked, a.issued, a.lineid
  from (select r.id as reqid, l.ord, i.wzid,
               l.qty + case when pg_temp.u(l.id, 709) < 0.1 then x.BZBHSL else 0 end as asked,
               l.qty as issued, l.id as lineid, v.issue as price
          from g_req r
          join g_line l on l.kind = 'O' and l.docid = r.outid
          join g_inline i on i.bkey = l.bkey
          join g_batchvalue v on v.bkey = l.bkey
          join WZ_WZXX00 x on x.WZID00 = i.wzid
         where r.kind = 'P'
        union all
        select r.id, n.ord, c.wzid, c.units * (1 + floor(pg_temp.u(r.rkey * 10 + n.ord, 711) * 5)),
               null, null, null
          from g_req r
         cross join lateral generate_series(1, 3 + floor(pg_temp.u(r.rkey, 710) * 4)::integer) n(ord)
          join (select store, count(*) as cnt from g_storeitem group by store) t on t.store = r.store
          join g_storeitem c
            on c.store = r.store
           and c.n = 1 + floor(pg_temp.u(r.rkey * 10 + n.ord, 712) * t.cnt)::integer
         where r.kind = 'E') a
  join WZ_WZXX00 x on x.WZID00 = a.wzid
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join BM_WZSX00 s on s.WZSXBH = d.WZSX00
 order by 1;

-- Sequences past every id written, the number series at its last number.
select setval('SQ_WZ_RCK000_RCKID0', greatest((select max(RCKID0) from WZ_RCK000),
                                              (select last_value from SQ_WZ_RCK000_RCKID0))),
       setval('SQ_WZ_RCKMX0_RCKMXH', greatest((select max(RCKMXH) from WZ_RCKMX0),
                                              (select last_value from SQ_WZ_RCKMX0_RCKMXH))),
       setval('SQ_WZ_KC0000_KCID00', greatest((select max(kcid) from g_batch),
                                              (select last_value from SQ_WZ_KC0000_KCID00))),
       setval('SQ_WZ_QLD000_KSQLDH', greatest((select max(KSQLDH) from WZ_QLD000),
                                              (select last_value from SQ_WZ_QLD000_KSQLDH))),
       setval('SQ_WZ_QLDMX0_QLMXID', greatest((select max(QLMXID) from WZ_QLDMX0),
                                              (select last_value from SQ_WZ_QLDMX0_QLMXID)));
insert into WZ_DJHKZ0 as k (DJHLX0, RQ0000, XH0000)
select 'WZ_RCK000', pg_temp.ymd(p.d0, d.kday), count(*)::integer
  from g_doc d
 cross join g_param p
 where d.kday = (select max(kday) from g_doc)
 group by d.kday, p.d0
on conflict (DJHLX0) do update
   set RQ0000 = excluded.RQ0000, XH0000 = excluded.XH0000
 where k.RQ0000 <= excluded.RQ0000;

analyze WZ_RCK000;
analyze WZ_RCKMX0;
analyze WZ_KC0000;
analyze WZ_QLD000;
analyze WZ_QLDMX0;

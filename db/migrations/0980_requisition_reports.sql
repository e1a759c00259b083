-- The requisition reports and the low-value ledgers by department.
--
-- The routines read the dates as char(8), as QRRQ00 is, so that its indexes serve; they
-- sort a month of the hospital's issues in memory and compile nothing at run time.
--
-- An issue, in every report here, is a posted line of an out-document of the types '21'
-- to '25' addressed to a department: the lines VW_WZ_KSWZYD counts as what a
-- department gains (a reversal, its lines negated, nets its document out). Returns,
-- losses, transfers and supplier returns are other kinds and are not listed; the
-- low-value ledgers read VW_WZ_KSWZYD itself, returns and losses included.

-- One row per issue line: the storeroom that issued it (KFBMBH), the department that
-- received it (SHBMBH), the date it was posted, the line's item, quantity, prices and
-- amounts.
create view VW_WZ_KSLYMX0 as
select h.RCKID0, m.RCKMXH, m.KCID00, h.RCKDH0, h.QRRQ00, h.KFBMBH,
       h.FHBMBH, trim(h.FHBMMC) as FHBMMC, h.SHBMBH, trim(h.SHBMMC) as SHBMMC, h.CGYGBH,
       m.WZID00, x.WZDMID, m.WZMC00, m.WZSXMC, m.GG0000, x.WZXH00, m.WZDW00, m.CJID00,
       m.CRKSL0, m.CKPFJ0, m.CKLSJ0, m.ZJE000, m.LSJE00
  from WZ_RCK000 h
  join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
  join WZ_WZXX00 x on x.WZID00 = m.WZID00
 where h.RCKLB0 = '2'
   and h.RCKLX0 in ('21', '22', '23', '24', '25')
   and h.ZTBZ00 in ('2', '3', '5')
   and m.JZJE00 is not null
   and h.SHBMBH is not null
   and not exists (select 1 from BM_WZKFB0 k where k.KFBMBH = h.SHBMBH);

-- The departments as the requisition reports' lookups list them.
create view vw_wz_bmbm00 as
select b.BMMC00, b.BH0000, b.PYSM00, b.WBSM00, b.BMBH00
  from BM_BMBM00 b
 where b.FLAG00 = '1';

-- The issues as the report with subtotals reads them: the date, the issuing storeroom,
-- the receiving department, the product (wzdmid), names, unit, quantity, price and
-- amount.
create view vw_wz_kslymx_BB as
select l.QRRQ00, l.KFBMBH, l.SHBMBH, l.SHBMMC::varchar(60) as SHBMMC, l.WZDMID as wzdmid,
       l.WZMC00, l.GG0000, l.WZXH00, l.WZDW00, l.CRKSL0, l.CKPFJ0, l.ZJE000
  from VW_WZ_KSLYMX0 l;

-- The card of an issued item: per issue line (RCKID0, WZID00) the category, code, name,
-- the date its batch came in (GZRQ00), size, model, unit, manufacturer, price, the
-- receiving department, the buyer of the batch's stock-in and the issue date (SYRQ00).
create view VW_WZ_WZKP00 as
select l.RCKID0, l.WZID00, l.RCKMXH, l.WZSXMC, d.WZDMBM, l.WZMC00, r.QRRQ00 as GZRQ00,
       l.GG0000, l.WZXH00, l.WZDW00, coalesce(c.SCCJZW, r.CJMC00) as CJMC00,
       l.CKPFJ0 as SCJ000, l.SHBMMC, g.ZWXM00 as CGYGXM, l.QRRQ00 as SYRQ00
  from VW_WZ_KSLYMX0 l
  left join BM_WZDM00 d on d.WZDMID = l.WZDMID
  left join BM_WZSCCJ c on c.CJID00 = l.CJID00
  left join lateral (select h.QRRQ00, h.CGYGBH, m.CJMC00
                       from WZ_RCKMX0 m
                       join WZ_RCK000 h on h.RCKID0 = m.RCKID0
                      where m.KCID00 = l.KCID00
                        and h.RCKLB0 = '1'
                        and m.JZJE00 is not null
                        and m.CRKSL0 > 0
                      order by h.QRRQ00, h.QRSJ00, m.RCKMXH
                      limit 1) r on true
  left join BM_YGBM00 g on g.YGBH00 = r.CGYGBH;

-- The two dates of a report ('YYYYMMDD', either order) in ascending order, as char(8)
-- as QRRQ00 is, so that its indexes serve; for a text that is no date, no dates and the
-- messages the report routines return.
create function wz_report_dates(p_start text, p_end text, out v_start char(8),
                                out v_end char(8), out v_yhmsg text, out v_sysmsg text)
    language sql immutable
    as $$
    select to_char(least(wz_date8(p_start), wz_date8(p_end)), 'YYYYMMDD'),
           to_char(greatest(wz_date8(p_start), wz_date8(p_end)), 'YYYYMMDD'),
           case when wz_date8(p_start) is null or wz_date8(p_end) is null then '日期无效！' end,
           case when wz_date8(p_start) is null or wz_date8(p_end) is null
                then format('开始日期[%s]，结束日期[%s]', coalesce(p_start, ''), coalesce(p_end, ''))
           end
    $$;

-- ---------------------------------------------------------------------------------
-- SP_WZ_KSLYMX(department id or "%", storeroom, start, end): the storeroom's issues
-- between the dates (either order, both included) to the department or to every one,
-- one row per line and after each department's lines one row "小计:" with its sums.
-- Columns: RCKDH0 document number, QRRQ00 date, KSMC00 issuing department, WZMC00,
-- WZGG00, WZXH00, WZDW00, JSSL00 quantity, JSJE00 price, ZJSL00 amount, TEMP00 the
-- requester, SHBMMC receiving department, LSKCJE retail amount, ZJJE00 retail less
-- amount, DJ0000 retail price, PZDE00 the item row, JCS000 the document id. Departments
-- by code, lines by date and document.
create function SP_WZ_KSLYMX(AS_KSBH00 text, AS_DLKSBH bigint, AS_KSRQ00 text, AS_JSRQ00 text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    set jit = off
    set work_mem = '64MB'
    as $$
declare
    v_start char(8);
    v_end   char(8);
    v_dept  bigint;
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    select d.* into v_start, v_end, AS_YHMSG0, AS_SYSMSG
      from wz_report_dates(AS_KSRQ00, AS_JSRQ00) d;
    if AS_YHMSG0 is not null then
        return;
    end if;
    if trim(coalesce(AS_KSBH00, '')) <> '%' then
        if trim(coalesce(AS_KSBH00, '')) !~ '^[0-9]{1,18}$' then
            AS_YHMSG0 := '请选择领用科室！';
            AS_SYSMSG := format('领用科室[%s]', coalesce(AS_KSBH00, ''));
            return;
        end if;
        v_dept := trim(AS_KSBH00)::bigint;
    end if;

    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, RCKDH0, QRRQ00, KSMC00, WZMC00, WZGG00, WZXH00,
                           WZDW00, JSSL00, JSJE00, ZJSL00, TEMP00, SHBMMC, LSKCJE, ZJJE00,
                           DJ0000, PZDE00, JCS000, WZID00)
    with lines as (
        select l.*
          from VW_WZ_KSLYMX0 l
         where l.KFBMBH = AS_DLKSBH
           and l.QRRQ00 between v_start and v_end
           and (v_dept is null or l.SHBMBH = v_dept)
    ), rows as (
        select l.SHBMBH, 0 as k, l.QRRQ00 as d, l.RCKDH0::text as no, l.RCKMXH,
               l.QRRQ00, l.FHBMMC as KSMC00, l.WZMC00, l.GG0000, l.WZXH00, l.WZDW00,
               l.CRKSL0, l.CKPFJ0, l.ZJE000, g.ZWXM00 as TEMP00, l.SHBMMC,
               l.LSJE00, l.LSJE00 - l.ZJE000 as diff, l.CKLSJ0, l.WZID00, l.RCKID0
          from lines l
          left join BM_YGBM00 g on g.YGBH00 = l.CGYGBH
        union all
        select l.SHBMBH, 1, null, '小计:', null, null, null, null, null, null, null,
               sum(l.CRKSL0), null, sum(l.ZJE000), null, max(l.SHBMMC),
               sum(l.LSJE00), sum(l.LSJE00 - l.ZJE000), null, null, null
          from lines l
         group by l.SHBMBH
    )
    select AD_ID0000,
           row_number() over (order by b.BH0000, r.SHBMBH, r.k, r.d, r.no, r.RCKMXH),
           left(r.no, 20), r.QRRQ00, left(r.KSMC00, 60), left(r.WZMC00, 30),
           left(r.GG0000, 50), left(r.WZXH00, 50), left(r.WZDW00, 10), r.CRKSL0, r.CKPFJ0,
           r.ZJE000, left(r.TEMP00, 80), left(coalesce(r.SHBMMC, b.BMMC00), 30), r.LSJE00,
           r.diff, r.CKLSJ0, r.WZID00, r.RCKID0, r.WZID00
      from rows r
      left join BM_BMBM00 b on b.BMBH00 = r.SHBMBH;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '科室领用明细统计失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- ---------------------------------------------------------------------------------
-- SP_WZ_LYFBB(item row, start, end): every issue line of the item row between the
-- dates (either order, both included), from every storeroom, by date and document:
-- RCKDH0, QRRQ00, KSMC00 the receiving department, WZDW00, JSSL00 quantity, JSJE00
-- price, ZJSL00 amount.
create function SP_WZ_LYFBB(AS_WZID00 text, AS_KSRQ00 text, AS_JSRQ00 text,
                            out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    set jit = off
    set work_mem = '64MB'
    as $$
declare
    v_start char(8);
    v_end   char(8);
    v_wzid  bigint;
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if trim(coalesce(AS_WZID00, '')) !~ '^[0-9]{1,18}$' then
        AS_YHMSG0 := '请选择物资！';
        AS_SYSMSG := format('物资[%s]', coalesce(AS_WZID00, ''));
        return;
    end if;
    v_wzid := trim(AS_WZID00)::bigint;
    select d.* into v_start, v_end, AS_YHMSG0, AS_SYSMSG
      from wz_report_dates(AS_KSRQ00, AS_JSRQ00) d;
    if AS_YHMSG0 is not null then
        return;
    end if;

    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, RCKDH0, QRRQ00, KSMC00, WZMC00, WZGG00, WZXH00,
                           WZDW00, JSSL00, JSJE00, ZJSL00, WZID00, JCS000)
    select AD_ID0000,
           row_number() over (order by l.QRRQ00, l.RCKDH0, l.RCKMXH),
           left(l.RCKDH0, 20), l.QRRQ00, left(l.SHBMMC, 60), left(l.WZMC00, 30),
           left(l.GG0000, 50), left(l.WZXH00, 50), left(l.WZDW00, 10), l.CRKSL0, l.CKPFJ0,
           l.ZJE000, l.WZID00, l.RCKID0
      from VW_WZ_KSLYMX0 l
     where l.WZID00 = v_wzid
       and l.QRRQ00 between v_start and v_end;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '领用分布统计失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- ---------------------------------------------------------------------------------
-- SP_WZ_KSFBZ0(department, item row, start, end): the department's ledger of one item
-- row from VW_WZ_KSWZYD. A first row "上期结存" (dated the start) carries the balance
-- before the start; then one row per movement between the dates (either order, both
-- included) by time: QRRQ00, RCKDH0, KSMC00 the kind (领用, 退库, 报损 ...), SDJ000 the
-- line's price, SZJSL0/SZJJE0 what came in, SJSSL0/SJSJE0 what went out (each empty
-- when nothing), SJCS00/SJCJE0 the balance after it. Amounts are quantity x price.
create function SP_WZ_KSFBZ0(AN_KSMC00 bigint, AN_WZID00 bigint, AS_KSRQ00 text, AS_JSRQ00 text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    set jit = off
    set work_mem = '64MB'
    as $$
declare
    v_start char(8);
    v_end   char(8);
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AN_KSMC00 is null then
        AS_YHMSG0 := '请选择科室！';
        return;
    end if;
    if AN_WZID00 is null then
        AS_YHMSG0 := '请选择物资！';
        return;
    end if;
    select d.* into v_start, v_end, AS_YHMSG0, AS_SYSMSG
      from wz_report_dates(AS_KSRQ00, AS_JSRQ00) d;
    if AS_YHMSG0 is not null then
        return;
    end if;

    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, QRRQ00, RCKDH0, KSMC00, SDJ000, SZJSL0, SZJJE0,
                           SJSSL0, SJSJE0, SJCS00, SJCJE0, WZID00)
    with moved as (
        select y.*, round(y.ZJSL00 * coalesce(y.CKPFJ0, 0), 2) as gainedAmount,
               round(y.JSSL00 * coalesce(y.CKPFJ0, 0), 2) as givenAmount
          from VW_WZ_KSWZYD y
         where y.KSBMBH = AN_KSMC00
           and y.WZID00 = AN_WZID00
           and y.QRRQ00 <= v_end
    ), rows as (
        select 0 as k, v_start as QRRQ00, ''::text as QRSJ00, 0::bigint as RCKMXH,
               null::text as RCKDH0, '上期结存'::text as what, null::numeric as price,
               null::numeric as gained, null::numeric as gainedAmount,
               null::numeric as given, null::numeric as givenAmount,
               coalesce(sum(m.ZJSL00 - m.JSSL00), 0) as change,
               coalesce(sum(m.gainedAmount - m.givenAmount), 0) as changeAmount
          from moved m
         where m.QRRQ00 < v_start
        union all
        select 1, m.QRRQ00, m.QRSJ00, m.RCKMXH, h.RCKDH0, coalesce(t.RCKBMC, m.RCKLX0),
               m.CKPFJ0, nullif(m.ZJSL00, 0), nullif(m.gainedAmount, 0),
               nullif(m.JSSL00, 0), nullif(m.givenAmount, 0),
               m.ZJSL00 - m.JSSL00, m.gainedAmount - m.givenAmount
          from moved m
          join WZ_RCK000 h on h.RCKID0 = m.RCKID0
          left join BM_RCKLB0 t on t.RCKBBH = m.RCKLX0
         where m.QRRQ00 >= v_start
    )
    select AD_ID0000,
           row_number() over w,
           r.QRRQ00, left(r.RCKDH0, 20), left(r.what, 60), r.price, r.gained, r.gainedAmount,
           r.given, r.givenAmount,
           sum(r.change) over (w rows between unbounded preceding and current row),
           sum(r.changeAmount) over (w rows between unbounded preceding and current row),
           AN_WZID00
      from rows r
    window w as (order by r.k, r.QRRQ00, r.QRSJ00, r.RCKMXH);
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '低值易耗品科室明细帐统计失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- ---------------------------------------------------------------------------------
-- SP_WZ_DHKSFB(department, start, end, display kind): the distribution ledger of one
-- department, as SP_WZ_DHPMFB is that of one item row: for every item row the
-- department held or moved, one row per day ("1"), month ("2") or year ("3") with
-- movements between the dates (either order, both included), with what it gained
-- (ZJSL00), gave up (JSSL00) and held after the period (JCS000), from its balance
-- before the start, which a first row "上期结存" shows where it is not zero. Items by
-- code, periods in time order; KSMC00 is the item's name and size.
create function SP_WZ_DHKSFB(AN_KSID00 text, AS_KSRQ00 text, AS_JSRQ00 text, AS_XSLX00 text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    set jit = off
    set work_mem = '64MB'
    as $$
declare
    v_len   integer;
    v_start char(8);
    v_end   char(8);
    v_dept  bigint;
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if trim(coalesce(AN_KSID00, '')) !~ '^[0-9]{1,18}$' then
        AS_YHMSG0 := '请选择科室！';
        AS_SYSMSG := format('科室[%s]', coalesce(AN_KSID00, ''));
        return;
    end if;
    v_dept := trim(AN_KSID00)::bigint;
    v_len := case trim(coalesce(AS_XSLX00, '')) when '1' then 8 when '2' then 6 when '3' then 4 end;
    if v_len is null then
        AS_YHMSG0 := '显示类别无效！';
        AS_SYSMSG := format('显示类别[%s]只能是1(日)、2(月)或3(年)', coalesce(AS_XSLX00, ''));
        return;
    end if;
    select d.* into v_start, v_end, AS_YHMSG0, AS_SYSMSG
      from wz_report_dates(AS_KSRQ00, AS_JSRQ00) d;
    if AS_YHMSG0 is not null then
        return;
    end if;

    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, KSMC00, QRRQ00, ZJSL00, JSSL00, JCS000, WZID00)
    with moved as (
        select y.WZID00, y.QRRQ00, y.ZJSL00, y.JSSL00
          from VW_WZ_KSWZYD y
         where y.KSBMBH = v_dept
           and y.QRRQ00 <= v_end
    ), rows as (
        select o.WZID00, 0 as k, '上期结存'::text as period, 0::numeric as gained,
               0::numeric as given, o.balance as change
          from (select m.WZID00, sum(m.ZJSL00 - m.JSSL00) as balance
                  from moved m
                 where m.QRRQ00 < v_start
                 group by m.WZID00) o
         where o.balance <> 0
        union all
        select m.WZID00, 1, substr(m.QRRQ00, 1, v_len), sum(m.ZJSL00), sum(m.JSSL00),
               sum(m.ZJSL00 - m.JSSL00)
          from moved m
         where m.QRRQ00 >= v_start
         group by m.WZID00, substr(m.QRRQ00, 1, v_len)
    )
    select AD_ID0000,
           row_number() over (order by d.WZDMBM, r.WZID00, r.k, r.period),
           left(concat_ws(' ', trim(d.WZMC00), nullif(trim(x.WZGG00), '')), 60), r.period,
           r.gained, r.given,
           sum(r.change) over (partition by r.WZID00 order by r.k, r.period
                               rows between unbounded preceding and current row),
           r.WZID00
      from rows r
      join WZ_WZXX00 x on x.WZID00 = r.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '低值易耗品分布帐统计失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- The monthly increase/decrease report: the month-close lines (WZ_ZJYB00) with numbers,
-- the summary by category (SP_WZ_ZJHZB0), the decrease by receiving department
-- (SP_WZ_JSMXB0) and by second-level category (SP_WZ_JSEJMX into WZ_EJJSXB), and the
-- increase movements the increase detail lists (VW_WZ_ZJMXB0).

-- The four amounts were text, which a sorted grid orders "100" before "9"; a numeric
-- keeps the scale it was written with, so the figures show as they were written.
create function wz_numeric_or_null(p text) returns numeric
    language sql immutable
    as $$
        select case when trim(p) ~ '^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)$' then trim(p)::numeric end
    $$;

alter table WZ_ZJYB00
    alter column QCJC00 type numeric using wz_numeric_or_null(QCJC00),
    alter column BQZJ00 type numeric using wz_numeric_or_null(BQZJ00),
    alter column BQJS00 type numeric using wz_numeric_or_null(BQJS00),
    alter column BQJC00 type numeric using wz_numeric_or_null(BQJC00);

drop function wz_numeric_or_null(text);

-- One line per storeroom, month and place in the report: a second set of lines for a
-- month cannot come in beside the first.
create unique index WZ_ZJYB00_MONTH_LINE on WZ_ZJYB00 (YKBMBH, (substr(JZRQ00, 1, 6)), TJPX00);

-- The class of material a level-1 category counts under in the decrease by department:
-- '1' 卫生材料 (SZJSL0), '2' 低值易耗 (SJSSL0), '3' 其他材料 (SJCS00), '4' 加工材料
-- (SJCJE0). A category without a row counts as 其他材料.
create table WZ_JSLBDZ (
    WZSXBH  varchar(10)  primary key,       -- level-1 category code
    JSLB00  char(1)      not null check (JSLB00 in ('1', '2', '3', '4'))
);
insert into WZ_JSLBDZ (WZSXBH, JSLB00) values ('1', '1'), ('2', '2'), ('3', '4');

-- The decrease by second-level category: one row per receiving department of a run
-- (EJJSID, from SQ_WZ_TEMP00_TJID00), EJFL01 ... EJFL20 the amounts of the level-2
-- categories 01 ... 20 of one level-1 category. Scratch rows as in WZ_TEMP00: unlogged,
-- purged after a day.
create unlogged table WZ_EJJSXB (
    EJJSID  bigint       not null,
    TJPX00  numeric,
    BH0000  varchar(20),                    -- department code
    KSMC00  varchar(30),
    HJ0000  numeric,
    EJFL01 numeric, EJFL02 numeric, EJFL03 numeric, EJFL04 numeric, EJFL05 numeric,
    EJFL06 numeric, EJFL07 numeric, EJFL08 numeric, EJFL09 numeric, EJFL10 numeric,
    EJFL11 numeric, EJFL12 numeric, EJFL13 numeric, EJFL14 numeric, EJFL15 numeric,
    EJFL16 numeric, EJFL17 numeric, EJFL18 numeric, EJFL19 numeric, EJFL20 numeric,
    CJSJ00  timestamp(0) not null default clock_timestamp()::timestamp(0)
);
create index WZ_EJJSXB_EJJSID on WZ_EJJSXB (EJJSID, TJPX00);

-- The storerooms that have stock or movements: the whole hospital (9999) is their sum.
create function wz_movement_storerooms() returns setof bigint
    language sql stable
    as $$
    with recursive s(b) as (
        select min(KFBMBH) from WZ_RCK000
        union all
        select (select min(h.KFBMBH) from WZ_RCK000 h where h.KFBMBH > s.b) from s where s.b is not null
    )
    select b from s where b is not null
    union
    select coalesce(h.FHBMBH, h.KFBMBH) from WZ_RCK000 h where h.RCKLX0 = '27'
    union
    select KCBMBH from WZ_PCTJ00
    union
    select YKBMBH from WZ_YJKCRQ
    $$;

-- The storerooms a report covers: the one given, or every one for 9999.
create function wz_report_storerooms(p_store bigint) returns bigint[]
    language sql stable
    as $$
    select case when p_store = 9999 then array(select wz_movement_storerooms())
                else array[p_store] end
    $$;

-- An amount as a report shows it: at least two decimals (0 -> 0.00), never fewer than
-- it has.
create function wz_amount_shown(p numeric) returns numeric
    language sql immutable
    as $$ select round(p, greatest(2, scale(p))) $$;

-- The monthly report's lines of the storeroom (9999: all) between two instants: the
-- stock amount at the start (opening), the amounts moved in (increase: in-lines and
-- price adjustments) and out (decrease: out-lines and losses) after the start up to the
-- end, closing = opening + increase - decrease. One line for all categories (code '9',
-- last), one per level-1 category (the material code's first character) followed by its
-- level-2 categories (its first three characters); categories with nothing to show are
-- left out.
create function wz_monthly_lines(p_store bigint, p_sd text, p_st text, p_ed text, p_et text)
    returns table (code text, caption text, opening numeric, increase numeric,
                   decrease numeric, closing numeric, ord bigint)
    language sql stable
    as $$
    with stores as (
        select unnest(wz_report_storerooms(p_store)) as s
    ), items as (
        select o.WZID00, o.amount as opening, 0::numeric as increase, 0::numeric as decrease
          from stores, lateral wz_stock_at(stores.s, p_sd, p_st) o
        union all
        select y.WZID00,
               0,
               sum(case when y.YDLY00 in ('RK', 'TJ') then y.YDJE00 else 0 end),
               -sum(case when y.YDLY00 in ('CK', 'BS') then y.YDJE00 else 0 end)
          from VW_WZ_YDMX00 y
         where y.KCBMBH = any(wz_report_storerooms(p_store))
           and (y.QRRQ00, y.QRSJ00) > (p_sd::bpchar, p_st::bpchar)
           and (y.QRRQ00, y.QRSJ00) <= (p_ed::bpchar, p_et::bpchar)
         group by y.WZID00
    ), coded as (
        select coalesce(d.WZDMBM, '') as WZDMBM, i.opening, i.increase, i.decrease
          from items i
          left join WZ_WZXX00 x on x.WZID00 = i.WZID00
          left join BM_WZDM00 d on d.WZDMID = x.WZDMID
    ), g as (
        select grouping(c.l1, c.l2) as lvl, c.l1, c.l2,
               sum(c.opening) as opening, sum(c.increase) as increase,
               sum(c.decrease) as decrease
          from (select substr(WZDMBM, 1, 1) as l1,
                       case when length(WZDMBM) >= 3 then substr(WZDMBM, 1, 3) end as l2,
                       opening, increase, decrease
                  from coded) c
         group by grouping sets ((), (c.l1), (c.l1, c.l2))
    )
    select case g.lvl when 3 then '9' when 1 then g.l1 else g.l2 end,
           case g.lvl when 3 then '合计'
                      when 1 then coalesce(trim(s.WZSXMC), nullif(g.l1, ''), '未分类')
                      else coalesce(trim(f.YJFLMC), g.l2) end,
           wz_amount_shown(g.opening), wz_amount_shown(g.increase),
           wz_amount_shown(g.decrease), wz_amount_shown(g.opening + g.increase - g.decrease),
           row_number() over (order by g.lvl = 3, g.l1, g.lvl = 0, g.l2)
      from g
      left join BM_WZSX00 s on g.lvl = 1 and s.WZSXBH = g.l1
      left join BM_WZYJFL f on g.lvl = 0 and trim(f.YJFLBH) = g.l2
     where g.lvl = 3
        or (((g.lvl = 1 and g.l1 is not null) or (g.lvl = 0 and g.l2 is not null))
            and (g.opening <> 0 or g.increase <> 0 or g.decrease <> 0))
    $$;

-- Checks the dates and times of a report; the user's message when one is none.
create function wz_report_period_error(p_sd text, p_st text, p_ed text, p_et text)
    returns text
    language sql immutable
    as $$
    select case
        when wz_date8(p_sd) is null or wz_date8(p_ed) is null then '统计日期无效！'
        when coalesce(p_st, '') !~ '^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$'
          or coalesce(p_et, '') !~ '^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$'
            then '统计时间无效！'
        end
    $$;

-- The increase/decrease summary of the storeroom AN_KSMC00 (9999: the whole hospital)
-- from AS_KSRQ00 AS_KSSJ00 to AS_JSRQ00 AS_JSSJ00: TEMP00 caption, SDJ000 opening,
-- SZJSL0 increase, SJSSL0 decrease, SJCS00 closing, HGH000 category code.
create function SP_WZ_ZJHZB0(AN_KSMC00 bigint, AS_KSRQ00 text, AS_KSSJ00 text,
                             AS_JSRQ00 text, AS_JSSJ00 text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AN_KSMC00 is null then
        AS_YHMSG0 := '没有指定库房，不能统计！';
        return;
    end if;
    AS_YHMSG0 := wz_report_period_error(AS_KSRQ00, AS_KSSJ00, AS_JSRQ00, AS_JSSJ00);
    if AS_YHMSG0 is not null then
        AS_SYSMSG := format('[%s %s]-[%s %s]', AS_KSRQ00, AS_KSSJ00, AS_JSRQ00, AS_JSSJ00);
        return;
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, TEMP00, SDJ000, SZJSL0, SJSSL0, SJCS00, HGH000)
    select AD_ID0000, l.ord, l.caption, l.opening, l.increase, l.decrease, l.closing, l.code
      from wz_monthly_lines(AN_KSMC00, AS_KSRQ00, AS_KSSJ00, AS_JSRQ00, AS_JSSJ00) l;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '增减汇总统计失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- The decrease movements (out-lines and losses) of a storeroom (9999: all) confirmed
-- between two dates, with the receiving department (a loss: its type's name) and the
-- material code.
create function wz_decrease_lines(p_store bigint, p_sd text, p_ed text)
    returns table (SHBMBH bigint, BH0000 text, KSMC00 text, WZDMBM text, amount numeric)
    language sql stable
    as $$
    select y.SHBMBH,
           coalesce(nullif(trim(b.BH0000), ''), y.SHBMBH::text),
           coalesce(nullif(trim(b.BMMC00), ''), nullif(trim(y.SHBMMC), ''), trim(y.RCKBMC), ''),
           coalesce(y.WZDMBM, ''),
           -y.YDJE00
      from VW_WZ_YDMX00 y
      left join BM_BMBM00 b on b.BMBH00 = y.SHBMBH
     where y.KCBMBH = any(wz_report_storerooms(p_store))
       and y.YDLY00 in ('CK', 'BS')
       and y.QRRQ00 >= p_sd::bpchar
       and y.QRRQ00 <= p_ed::bpchar
    $$;

-- The decrease by receiving department of the storeroom AN_KSMC00 (9999: all) from
-- AS_KSRQ00 to AS_JSRQ00: KSMC00 department, SDJ000 its total, SZJSL0 卫生材料,
-- SJSSL0 低值易耗, SJCS00 其他材料, SJCJE0 加工材料 (classes of WZ_JSLBDZ), TEMP00 the
-- department's code; a last line "合计".
create function SP_WZ_JSMXB0(AN_KSMC00 bigint, AS_KSRQ00 text, AS_JSRQ00 text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AN_KSMC00 is null then
        AS_YHMSG0 := '没有指定库房，不能统计！';
        return;
    end if;
    AS_YHMSG0 := wz_report_period_error(AS_KSRQ00, '00:00:00', AS_JSRQ00, '23:59:59');
    if AS_YHMSG0 is not null then
        AS_SYSMSG := format('[%s]-[%s]', AS_KSRQ00, AS_JSRQ00);
        return;
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, KSMC00, TEMP00, SDJ000, SZJSL0, SJSSL0, SJCS00,
                           SJCJE0)
    select AD_ID0000,
           row_number() over (order by grouping(l.SHBMBH, l.BH0000, l.KSMC00), l.BH0000,
                                       l.KSMC00),
           case when grouping(l.SHBMBH) = 1 then '合计' else left(min(l.KSMC00), 60) end,
           case when grouping(l.SHBMBH) = 0 then left(min(l.BH0000), 80) end,
           sum(l.amount),
           sum(l.amount) filter (where l.cls = '1'),
           sum(l.amount) filter (where l.cls = '2'),
           sum(l.amount) filter (where l.cls = '3'),
           sum(l.amount) filter (where l.cls = '4')
      from (select d.SHBMBH, d.BH0000, d.KSMC00, d.amount,
                   coalesce(m.JSLB00, '3') as cls
              from wz_decrease_lines(AN_KSMC00, AS_KSRQ00, AS_JSRQ00) d
              left join WZ_JSLBDZ m on m.WZSXBH = substr(d.WZDMBM, 1, 1)) l
     group by grouping sets ((l.SHBMBH, l.BH0000, l.KSMC00), ());
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '减少明细统计失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- The decrease of the level-1 category AN_WZLB00 by receiving department and level-2
-- category, from AS_KSRQ00 to AS_JSRQ00, into WZ_EJJSXB under the run id: EJFLnn the
-- level-2 category whose code is the level-1 code and nn, HJ0000 the department's
-- total, a last line "合计". A level-2 code that has no column (beyond 20, or not two
-- digits) is the user's message and nothing is written.
create function SP_WZ_JSEJMX(AN_KSMC00 bigint, AN_WZLB00 text, AS_KSRQ00 text,
                             AS_JSRQ00 text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_code text := trim(coalesce(AN_WZLB00, ''));
    v_beyond text;
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AN_KSMC00 is null or v_code = '' then
        AS_YHMSG0 := '没有指定库房或类别，不能统计！';
        return;
    end if;
    AS_YHMSG0 := wz_report_period_error(AS_KSRQ00, '00:00:00', AS_JSRQ00, '23:59:59');
    if AS_YHMSG0 is not null then
        AS_SYSMSG := format('[%s]-[%s]', AS_KSRQ00, AS_JSRQ00);
        return;
    end if;
    create temporary table if not exists wz_ejjs_lines (
        SHBMBH bigint, BH0000 text, KSMC00 text, nn text, amount numeric
    ) on commit drop;
    truncate wz_ejjs_lines;
    insert into wz_ejjs_lines
    select d.SHBMBH, d.BH0000, d.KSMC00, substr(d.WZDMBM, 2, 2), d.amount
      from wz_decrease_lines(AN_KSMC00, AS_KSRQ00, AS_JSRQ00) d
     where substr(d.WZDMBM, 1, 1) = v_code;
    select string_agg(distinct v_code || l.nn, ',') into v_beyond
      from wz_ejjs_lines l
     where l.nn !~ '^[0-9]{2}$' or l.nn::int not between 1 and 20;
    if v_beyond is not null then
        AS_YHMSG0 := format('二级类别[%s]超出报表的20列，不能统计！', v_beyond);
        AS_SYSMSG := '二级类别的编号须为 01 至 20';
        return;
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_EJJSXB (EJJSID, TJPX00, BH0000, KSMC00, HJ0000, EJFL01, EJFL02, EJFL03,
                           EJFL04, EJFL05, EJFL06, EJFL07, EJFL08, EJFL09, EJFL10, EJFL11,
                           EJFL12, EJFL13, EJFL14, EJFL15, EJFL16, EJFL17, EJFL18, EJFL19,
                           EJFL20)
    select AD_ID0000,
           row_number() over (order by grouping(l.SHBMBH, l.BH0000, l.KSMC00), l.BH0000,
                                       l.KSMC00),
           case when grouping(l.SHBMBH) = 0 then left(min(l.BH0000), 20) end,
           case when grouping(l.SHBMBH) = 1 then '合计' else left(min(l.KSMC00), 30) end,
           sum(l.amount),
           sum(l.amount) filter (where l.nn = '01'), sum(l.amount) filter (where l.nn = '02'),
           sum(l.amount) filter (where l.nn = '03'), sum(l.amount) filter (where l.nn = '04'),
           sum(l.amount) filter (where l.nn = '05'), sum(l.amount) filter (where l.nn = '06'),
           sum(l.amount) filter (where l.nn = '07'), sum(l.amount) filter (where l.nn = '08'),
           sum(l.amount) filter (where l.nn = '09'), sum(l.amount) filter (where l.nn = '10'),
           sum(l.amount) filter (where l.nn = '11'), sum(l.amount) filter (where l.nn = '12'),
           sum(l.amount) filter (where l.nn = '13'), sum(l.amount) filter (where l.nn = '14'),
           sum(l.amount) filter (where l.nn = '15'), sum(l.amount) filter (where l.nn = '16'),
           sum(l.amount) filter (where l.nn = '17'), sum(l.amount) filter (where l.nn = '18'),
           sum(l.amount) filter (where l.nn = '19'), sum(l.amount) filter (where l.nn = '20')
      from wz_ejjs_lines l
     group by grouping sets ((l.SHBMBH, l.BH0000, l.KSMC00), ());
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '减少二级明细统计失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- The increase movements the increase detail lists: every posted in-line and price
-- adjustment with the amount it moved, so that a detail totals the increase it opens.
create view VW_WZ_ZJMXB0 as
select y.QRRQ00, h.SHRQ00, y.KCBMBH as KSBM00, coalesce(s.WZSXMC, y.WZSXMC) as WZLB00,
       y.WZDMBM, coalesce(s.WZSXMC, y.WZSXMC) as WZSXMC, d.WZMC00, x.JLDW00 as WZDW00,
       y.YDSL00 as ZJSL00, y.YDJE00 as ZJJE00
  from VW_WZ_YDMX00 y
  left join WZ_RCK000 h on y.YDLY00 = 'RK' and h.RCKID0 = y.RCKID0
  left join WZ_WZXX00 x on x.WZID00 = y.WZID00
  left join BM_WZDM00 d on d.WZDMID = x.WZDMID
  left join BM_WZSX00 s on s.WZSXBH = substr(y.WZDMBM, 1, 1)
 where y.YDLY00 in ('RK', 'TJ');

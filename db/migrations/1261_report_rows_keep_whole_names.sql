-- Names in the report result table whole. WZ_TEMP00 kept a material's name in 30
-- characters and the report routines cut names to fit, so the requisition detail, the
-- distribution of an item, the stock on hand and the stock at a past instant lost what
-- a name had past its 30th character, where the dictionary allows 50; the receiving
-- department of the requisition detail lost what it had past 30 of its 60. The columns
-- now hold what the routines write into them, and the routines write the names whole.
-- The views over the table are made again as they were, since a column they read
-- cannot change its type under them.

drop view VW_WZ_WZMXZ0_WZZY_JV_MSQL, VW_WZ_WZMXZ0_WZZY_MSQL, VW_WZ_WZMXZ0_WZXX_MSQL,
          VW_WZ_WZMXZ0_WZZY, VW_WZ_WZKCCX;

alter table WZ_TEMP00
    alter column WZMC00 type varchar(50),
    alter column SHBMMC type varchar(60);

-- As 1031 made it.
create view VW_WZ_WZKCCX as
select t.TJID00, t.TJPX00, t.WZID00, t.WZSXMC, t.WZDMBM, t.WZMC00,
       left(nullif(concat(trim(t.WZGG00), trim(t.WZXH00)), ''), 100) as GGXH00,
       t.WZGG00, t.WZXH00, t.WZDW00, t.JSJE00, t.JCS000, t.ZKC000, t.JSSL00, t.ZJJE00,
       t.KSMC00, t.SHBMMC, t.PH0000, t.PZDE00, t.HGH000, t.TEMP00, t.XZZD01, t.XZZD02,
       t.XZZD03, t.XZZD04, t.LSKCJE, t.SHRQ00
  from WZ_TEMP00 t;

-- As 1161 made it.
create view VW_WZ_WZMXZ0_WZZY as
select t.TJID00, t.TJPX00, t.WZID00, t.QRRQ00, t.SHRQ00, t.RCKDH0, t.RCKMXH,
       nullif(substr(t.QRRQ00, 1, 4), '') as QRN000,
       nullif(substr(t.QRRQ00, 5, 2), '') as QRY000,
       nullif(substr(t.QRRQ00, 7, 2), '') as QRR000,
       case when t.DJ0000 = 0 then null
            when nullif(nullif(trim(t.PH0000), ''), '0') is not null then trim(t.PH0000)
            else trim_scale(t.SJSJE0)::text end as DJ0000,
       case when t.DJ0000 = 0 then null
            when nullif(trim(t.PH0000), '') is not null then '入-' || trim(t.RCKDH0)
            else '出-' || trim(t.RCKDH0) end as RCKDH1,
       case when t.DJ0000 = 0 then trim(t.WZMC00) else trim(t.SHBMMC) end as WZMC00,
       t.WZSXMC::numeric as RKSL00, t.SDJ000 as RKJE00, t.SJSSL0 as CKSL00,
       t.SZJSL0 as CKJE00, t.SZJJE0 as JCS000, t.SJCS00 as JCDJ00, t.SJCJE0 as JCJE00,
       t.ZJSL00 as NLRKSL, t.ZJJE00 as NLRKJE, t.JSSL00 as NLCKSL, t.JSJE00 as NLCKJE,
       m.PH0000, m.SXRQ00, m.ZBXH00, m.ZBQNM0 as ZBnm00, m.PZWH00,
       (case t.XZZD01 when '1' then '已开单' when '2' then '已确认' when '3' then '已审核'
                      when '4' then '已作废' when '5' then '已更正' end)::varchar(10) as ZTBZMC,
       coalesce(t.RCKLX0, '')::varchar(20) as RCKBMC, m.CJMC00, m.FPH000, m.FPRQ00
  from WZ_TEMP00 t
  left join WZ_RCKMX0 m on m.RCKMXH = t.RCKMXH;

-- As 0940 made them.
create view VW_WZ_WZMXZ0_WZZY_MSQL as
select v.*, x.WZDMBM, x.WZMC00 as WZMCXX, x.WZGG00, x.WZXH00, x.JLDW00, x.KCSX00,
       x.KCXX00, x.WZLBMC, x.WZSXMC
  from VW_WZ_WZMXZ0_WZZY v
  left join VW_WZ_WZXX00 x on x.WZID00 = v.WZID00;

create view VW_WZ_WZMXZ0_WZZY_JV_MSQL as
select * from VW_WZ_WZMXZ0_WZZY_MSQL;

-- The print templates' material list: the rows of a stock-on-hand run.
create view VW_WZ_WZMXZ0_WZXX_MSQL as
select * from VW_WZ_WZKCCX;

-- As 0980 made it, the names whole.
create or replace function SP_WZ_KSLYMX(AS_KSBH00 text, AS_DLKSBH bigint, AS_KSRQ00 text,
                                        AS_JSRQ00 text, out AD_ID0000 bigint,
                                        out AS_YHMSG0 text, out AS_SYSMSG text)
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
           left(r.no, 20), r.QRRQ00, left(r.KSMC00, 60), r.WZMC00,
           left(r.GG0000, 50), left(r.WZXH00, 50), left(r.WZDW00, 10), r.CRKSL0, r.CKPFJ0,
           r.ZJE000, left(r.TEMP00, 80), coalesce(r.SHBMMC, b.BMMC00), r.LSJE00,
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

-- As 0980 made it, the name whole.
create or replace function SP_WZ_LYFBB(AS_WZID00 text, AS_KSRQ00 text, AS_JSRQ00 text,
                                       out AD_ID0000 bigint, out AS_YHMSG0 text,
                                       out AS_SYSMSG text)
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
           left(l.RCKDH0, 20), l.QRRQ00, left(l.SHBMMC, 60), l.WZMC00,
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

-- As 0920 made it, the name whole.
create or replace function SP_WZ_GWKCCX1(AS_KSBH00 bigint, AS_WZLX00 text, as_KCCXRQ text,
                                         as_KCCXSJ text,
                                         out AD_ID0000 bigint, out AS_YHMSG0 text,
                                         out AS_SYSMSG text)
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
           g.WZID00, s.WZSXMC, d.WZMC00, x.WZGG00, x.WZXH00, x.JLDW00,
           case when g.qty <> 0 then round(g.amount / g.qty, 4) end,
           g.qty, g.amount, left(d.PYSM00, 60), left(d.WBSM00, 30)
      from wz_stock_at(AS_KSBH00, as_KCCXRQ, v_time) g
      join WZ_WZXX00 x on x.WZID00 = g.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join BM_WZSX00 s on s.WZSXBH = coalesce(d.WZSX00, substr(d.WZDMBM, 1, 1))
     where coalesce(d.WZDMBM, '') like coalesce(nullif(AS_WZLX00, ''), '%');
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '过往库存查询失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

-- As 1141 made it, the name whole.
create or replace function wz_kccx_fill(p_run bigint, p_store bigint, p_prefix text, p_cj text,
                                        p_ghdw text, p_split boolean, p_valid text,
                                        p_loans boolean)
    returns void
    language plpgsql volatile
    as $fn$
declare
    v_work_mem text := current_setting('work_mem');
begin
    if pg_size_bytes(v_work_mem) < pg_size_bytes('64MB') then
        perform set_config('work_mem', '64MB', true);
    end if;
    execute $sql$
    insert into WZ_TEMP00 (TJID00, TJPX00, WZID00, WZSXMC, WZMC00, WZGG00, WZXH00, WZDW00,
                           JSJE00, JCS000, ZKC000, JSSL00, ZJJE00, KSMC00, SHBMMC, PH0000,
                           PZDE00, HGH000, TEMP00, XZZD01, XZZD02, XZZD03, XZZD04, LSKCJE,
                           SHRQ00, WZDMBM)
    with supplied as materialized (
        -- The batches the supplier's stock-ins posted into, whichever came first: the
        -- few batches worth asking for their supplier.
        select distinct m.KCID00
          from WZ_RCK000 h
          join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
         where $5 <> '%'
           and h.FHBMBH = case when $5 ~ '^-?[0-9]{1,18}$' then $5::bigint end
           and h.RCKLB0 = '1'
           and h.RCKLX0 not in ('03', '07', '35')
           and m.KCID00 is not null
    ), b as not materialized (
        -- The batches with what the run shows of their item row and code, joined once.
        select k.KCID00, k.WZID00, k.WZSXMC, k.GG0000, k.PH0000, k.YXQ000, k.SXRQ00,
               k.HGH000, k.CGJ000, k.CKLSJ0, k.KCZSL0, k.KCZJE0, k.XZZD01, k.XZZD02,
               k.XZZD03, k.XZZD04,
               x.WZGG00, x.WZXH00, x.JLDW00, x.HGH000 as item_hgh,
               d.WZDMBM, d.WZMC00, d.PYSM00, d.WBSM00, d.WZSX00
          from WZ_KC0000 k
          join WZ_WZXX00 x on x.WZID00 = k.WZID00
          join BM_WZDM00 d on d.WZDMID = x.WZDMID
         where k.KCBMBH = $2
           and k.KCZSL0 > 0
           and coalesce(d.WZDMBM, '') like $3
           and ($4 = '%' or k.CJID00::text = $4)
           and ($5 = '%'
                or (k.KCID00 in (select KCID00 from supplied)
                    and wz_batch_supplier(k.KCID00)::text = $5))
           and ($7 is null
                or (case when x.SFYX00 = 'Y' and d.SFYX00 = 'Y' then 'Y' else 'N' end) = $7)
    ), g as (
        -- One row per batch showing its number, dates, shelf and free fields, or the
        -- batches of an item row merged; only the branch of the run's choice is read.
        select b.WZID00, b.KCID00, b.KCID00 as first_batch,
               b.WZSXMC, b.GG0000, b.KCZSL0 as qty, b.KCZJE0 as amount,
               b.CGJ000 as low_price, b.CGJ000 as high_price,
               b.CKLSJ0 as low_retail, b.CKLSJ0 as high_retail,
               round(b.KCZSL0 * coalesce(b.CKLSJ0, 0), 2) as retail_amount,
               b.PH0000, b.YXQ000, b.SXRQ00, nullif(trim(b.HGH000), '') as HGH000,
               b.XZZD01, b.XZZD02, b.XZZD03, b.XZZD04,
               b.WZGG00, b.WZXH00, b.JLDW00, b.item_hgh,
               b.WZDMBM, b.WZMC00, b.PYSM00, b.WBSM00, b.WZSX00
          from b
         where $6
        union all
        select b.WZID00, null, min(b.KCID00),
               min(b.WZSXMC), min(b.GG0000), sum(b.KCZSL0), sum(b.KCZJE0),
               min(b.CGJ000), max(b.CGJ000),
               min(b.CKLSJ0), max(b.CKLSJ0),
               round(sum(b.KCZSL0 * coalesce(b.CKLSJ0, 0)), 2),
               null, null, null, null,
               null, null, null, null,
               b.WZGG00, b.WZXH00, b.JLDW00, b.item_hgh,
               b.WZDMBM, b.WZMC00, b.PYSM00, b.WBSM00, b.WZSX00
          from b
         where not $6
         group by b.WZID00, b.WZGG00, b.WZXH00, b.JLDW00, b.item_hgh,
                  b.WZDMBM, b.WZMC00, b.PYSM00, b.WBSM00, b.WZSX00
    ), lent as (
        select y.WZID00, -sum(y.YDSL00) as qty
          from VW_WZ_YDMX00 y
         where $8
           and y.KCBMBH = $2
           and y.RCKLX0 in ('23', '29')
         group by y.WZID00
    )
    select $1,
           row_number() over (order by g.WZDMBM, g.WZID00, g.SXRQ00, g.first_batch),
           g.WZID00,
           coalesce(nullif(trim(g.WZSXMC), ''), s.WZSXMC),
           g.WZMC00,
           coalesce(nullif(trim(g.GG0000), ''), g.WZGG00),
           g.WZXH00,
           g.JLDW00,
           case when g.low_price = g.high_price then trim_scale(round(g.low_price, 4))
                else round(g.amount / g.qty, 4) end,
           case when g.low_retail = g.high_retail then trim_scale(round(g.low_retail, 4))
                else round(g.retail_amount / g.qty, 4) end,
           case when $8 then g.qty + coalesce(l.qty, 0) end,
           g.qty,
           g.amount,
           left(g.PYSM00, 60),
           left(g.WBSM00, 30),
           g.PH0000,
           g.YXQ000,
           coalesce(g.HGH000, g.item_hgh),
           left(concat_ws('/', nullif(trim(s.WZSXMC), ''), nullif(trim(f.YJFLMC), '')), 80),
           g.XZZD01, g.XZZD02, g.XZZD03, g.XZZD04,
           g.retail_amount,
           g.SXRQ00,
           g.WZDMBM
      from g
      left join BM_WZSX00 s on s.WZSXBH = coalesce(g.WZSX00, substr(g.WZDMBM, 1, 1))
      left join BM_WZYJFL f on f.YJFLBH = substr(g.WZDMBM, 1, 3)
      left join lent l on l.WZID00 = g.WZID00
    $sql$
    using p_run, p_store, p_prefix, p_cj, p_ghdw, p_split, p_valid, p_loans;
    perform set_config('work_mem', v_work_mem, true);
end
$fn$;

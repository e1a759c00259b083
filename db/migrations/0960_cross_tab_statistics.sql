-- Cross-tab statistics by category: issues, stock-outs, requisitions, stock-ins and
-- supplier returns of a storeroom, one row per department or supplier and one
-- quantity / amount pair per category.
--
-- Every connection keeps its own result: the routines make the column list WZ_FLTJ00,
-- the result tables and the views VW_WZ_LYTJ00, VW_WZ_CKFLTJ and VW_WZ_RKTHTJ as
-- temporary objects of the calling connection (pg_temp comes first in the search path),
-- so two workstations never see each other's rows. A view is made again by every call
-- with the call's number of category pairs; its column types never change (text for the
-- row, numeric for the figures), so a statement the connection keeps prepared over it
-- is planned again and stays valid.
--
-- What the routines count, all over posted documents of the storeroom ('2', '3', '5'),
-- reversals included so that they net out, by confirmation date, with the amounts the
-- lines carry (ZJE000):
--   SP_WZ_KSFLLYTJ  issues ('21'-'25' to a department) by department and level-2
--                   category of the chosen level-1 category, level-1 for all;
--   SP_WZ_YJFLTJ    the same issues by department and level-1 category;
--   SP_WZ_CKEJFLTJ  out-documents but 盘盈 by receiving department and level-2 category,
--                   between two instants;
--   SP_WZ_KSSLHZB   approved and processed requisitions by requesting department and
--                   requisition date, the quantity asked at its price;
--   SP_WZ_KSRKHZB   stock-ins but 退货入库 and 退库 by supplier;
--   SP_WZ_KSTHHZB   supplier returns by supplier: 退货入库 negated, 退货 as stored, so a
--                   return counts positive and its reversal takes it back out.
-- A material belongs to the category whose code begins its code (the longest such
-- level-2 code; the first character for level 1); one that no category names is counted
-- under "未分类".

-- The cells of one call, before they become columns.
create function wz_fltj_begin() returns void
    language plpgsql volatile
    set client_min_messages = warning
    as $$
begin
    create temporary table if not exists wz_fltj_cells (
        KSBH00  varchar(20),
        BMMC00  varchar(60),
        FLBH00  varchar(20),
        FLMC00  varchar(60),
        SL0000  numeric,
        JE0000  numeric
    );
    create temporary table if not exists wz_fltj_mat (
        WZDMID  bigint primary key,
        FLBH00  varchar(20),
        FLMC00  varchar(60)
    );
    truncate pg_temp.wz_fltj_cells;
    truncate pg_temp.wz_fltj_mat;
end;
$$;

-- The category of every material whose code begins with the prefix: level 1 (the
-- first character) or level 2 (the longest matching level-2 code).
create function wz_fltj_materials(p_prefix text, p_level integer) returns void
    language plpgsql volatile
    as $$
begin
    if p_level = 1 then
        execute 'insert into pg_temp.wz_fltj_mat (WZDMID, FLBH00, FLMC00)
                 select d.WZDMID, substr(d.WZDMBM, 1, 1), coalesce(trim(s.WZSXMC), ''未分类'')
                   from BM_WZDM00 d
                   left join BM_WZSX00 s on s.WZSXBH = substr(d.WZDMBM, 1, 1)
                  where d.WZDMBM like $1'
            using p_prefix || '%';
    else
        execute 'insert into pg_temp.wz_fltj_mat (WZDMID, FLBH00, FLMC00)
                 select d.WZDMID, coalesce(y.YJFLBH, substr(d.WZDMBM, 1, 3)),
                        coalesce(y.YJFLMC, ''未分类'')
                   from BM_WZDM00 d
                   left join lateral (select trim(f.YJFLBH) as YJFLBH, trim(f.YJFLMC) as YJFLMC
                                        from BM_WZYJFL f
                                       where trim(f.YJFLBH) <> ''''
                                         and d.WZDMBM like trim(f.YJFLBH) || ''%''
                                       order by length(trim(f.YJFLBH)) desc
                                       limit 1) y on true
                  where d.WZDMBM like $1'
            using p_prefix || '%';
    end if;
    analyze pg_temp.wz_fltj_mat;
end;
$$;

-- Turns the cells into the column list WZ_FLTJ00 and the result view: BMMC00, KSBH00,
-- FLSLnn / FLJEnn for each category in code order, HJ0000, HJJE00; one row per row key
-- by name, and the total row "99999" last.
create function wz_fltj_finish(p_view text) returns void
    language plpgsql volatile
    set client_min_messages = warning
    as $$
declare
    v_table text;
    v_n integer;
    v_cols text := '';
    v_pick text := '';
    v_nn text;
begin
    if p_view not in ('VW_WZ_LYTJ00', 'VW_WZ_CKFLTJ', 'VW_WZ_RKTHTJ') then
        raise exception 'unknown cross-tab view %', p_view;
    end if;
    v_table := 'wz_fltj_' || lower(substr(p_view, 7));

    create temporary table if not exists WZ_FLTJ00 (
        BH0000  varchar(4),
        FLMC00  varchar(60)
    );
    create temporary table if not exists wz_fltj_cols (
        FLBH00  varchar(20) primary key,
        NO0000  integer
    );
    truncate pg_temp.WZ_FLTJ00;
    truncate pg_temp.wz_fltj_cols;

    execute 'insert into pg_temp.wz_fltj_cols (FLBH00, NO0000)
             select c.FLBH00, row_number() over (order by c.FLBH00)
               from (select distinct FLBH00 from pg_temp.wz_fltj_cells) c';
    execute 'insert into pg_temp.WZ_FLTJ00 (BH0000, FLMC00)
             select lpad(k.NO0000::text, 2, ''0''),
                    (select min(c.FLMC00) from pg_temp.wz_fltj_cells c where c.FLBH00 = k.FLBH00)
               from pg_temp.wz_fltj_cols k
              order by k.NO0000';
    execute 'select count(*) from pg_temp.wz_fltj_cols' into v_n;

    for i in 1 .. v_n loop
        v_nn := lpad(i::text, 2, '0');
        v_cols := v_cols || format(', sum(c.SL0000) filter (where k.NO0000 = %s)::numeric as FLSL%s'
                                   ', sum(c.JE0000) filter (where k.NO0000 = %s)::numeric as FLJE%s',
                                   i, v_nn, i, v_nn);
        v_pick := v_pick || format(', FLSL%s, FLJE%s', v_nn, v_nn);
    end loop;

    execute format('drop view if exists pg_temp.%I', lower(p_view));
    execute format('drop table if exists pg_temp.%I', v_table);
    execute format('create temporary table %I as
                    select case when grouping(c.KSBH00) = 1 then ''合计''
                                else coalesce(max(c.BMMC00), '''') end::varchar(60) as BMMC00,
                           case when grouping(c.KSBH00) = 1 then ''99999''
                                else coalesce(c.KSBH00, '''') end::varchar(20) as KSBH00
                           %s,
                           coalesce(sum(c.SL0000), 0)::numeric as HJ0000,
                           coalesce(sum(c.JE0000), 0)::numeric as HJJE00,
                           grouping(c.KSBH00) as ZHBZ00
                      from pg_temp.wz_fltj_cells c
                      join pg_temp.wz_fltj_cols k on k.FLBH00 = c.FLBH00
                     group by grouping sets ((c.KSBH00), ())', v_table, v_cols);
    execute format('create temporary view %I as
                    select BMMC00, KSBH00%s, HJ0000, HJJE00
                      from pg_temp.%I
                     order by ZHBZ00, BMMC00, KSBH00', lower(p_view), v_pick, v_table);
end;
$$;

-- The dates and times a routine was given, checked: P_YHMSG0 for the caller, or null.
create function wz_fltj_bad_input(p_start text, p_end text) returns text
    language sql immutable
    as $$
        select case when p_start is null or p_end is null
                         or p_start !~ '^[0-9]{8}$' or p_end !~ '^[0-9]{8}$'
                    then '统计日期不正确！' end
    $$;

-- Issues of the storeroom to departments ('21'-'25'), posted, dated in the range.
create function wz_fltj_issues(p_store bigint, p_start text, p_end text) returns void
    language plpgsql volatile
    as $$
begin
    execute 'insert into pg_temp.wz_fltj_cells (KSBH00, BMMC00, FLBH00, FLMC00, SL0000, JE0000)
             select g.SHBMBH::text, coalesce(trim(b.BMMC00), g.SHBMMC), t.FLBH00, t.FLMC00,
                    g.SL, g.JE
               from (select h.SHBMBH, max(trim(h.SHBMMC)) as SHBMMC,
                            coalesce(m.WZDMID, x.WZDMID) as WZDMID,
                            sum(m.CRKSL0) as SL, sum(m.ZJE000) as JE
                       from WZ_RCK000 h
                       join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
                       join WZ_WZXX00 x on x.WZID00 = m.WZID00
                      where h.KFBMBH = $1
                        and h.RCKLB0 = ''2''
                        and h.RCKLX0 between ''21'' and ''25''
                        and h.ZTBZ00 in (''2'', ''3'', ''5'')
                        and h.SHBMBH is not null
                        and h.QRRQ00 between $2 and $3
                      group by h.SHBMBH, coalesce(m.WZDMID, x.WZDMID)) g
               join pg_temp.wz_fltj_mat t on t.WZDMID = g.WZDMID
               left join BM_BMBM00 b on b.BMBH00 = g.SHBMBH'
        using p_store, p_start, p_end;
end;
$$;

-- 科室材料费用统计: issues by department and level-2 category of the chosen level-1
-- category; by level-1 category for all.
create function SP_WZ_KSFLLYTJ(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text, P_CKBMBH bigint,
                               out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_start text := least(P_KSRQ00, P_JSRQ00);
    v_end text := greatest(P_KSRQ00, P_JSRQ00);
    v_prefix text := coalesce(trim(P_WZSX00), '');
begin
    P_YHMSG0 := wz_fltj_bad_input(P_KSRQ00, P_JSRQ00);
    if P_YHMSG0 is not null then
        return;
    end if;
    perform wz_fltj_begin();
    perform wz_fltj_materials(v_prefix, case when v_prefix = '' then 1 else 2 end);
    perform wz_fltj_issues(P_CKBMBH, v_start, v_end);
    perform wz_fltj_finish('VW_WZ_LYTJ00');
exception
    when others then
        P_YHMSG0 := '科室材料费用统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

-- 科室一级分类费用统计: issues by department and level-1 category.
create function SP_WZ_YJFLTJ(P_KSRQ00 text, P_JSRQ00 text, P_CKBMBH bigint,
                             out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    as $$
begin
    P_YHMSG0 := wz_fltj_bad_input(P_KSRQ00, P_JSRQ00);
    if P_YHMSG0 is not null then
        return;
    end if;
    perform wz_fltj_begin();
    perform wz_fltj_materials('', 1);
    perform wz_fltj_issues(P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00));
    perform wz_fltj_finish('VW_WZ_LYTJ00');
exception
    when others then
        P_YHMSG0 := '科室一级分类费用统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

-- 库存物资出库统计: what the stock-out detail lists (out-documents but 盘盈, posted) by
-- receiving department and level-2 category, from the start instant to the end instant.
create function SP_WZ_CKEJFLTJ(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text, P_CKBMBH bigint,
                               out P_YHMSG0 text, out P_SYSMSG text,
                               P_KSSJ00 text, P_JSSJ00 text)
    language plpgsql volatile
    as $$
begin
    P_YHMSG0 := wz_fltj_bad_input(P_KSRQ00, P_JSRQ00);
    if P_YHMSG0 is null and (coalesce(P_KSSJ00, '') !~ '^[0-9]{2}:[0-9]{2}:[0-9]{2}$'
                             or coalesce(P_JSSJ00, '') !~ '^[0-9]{2}:[0-9]{2}:[0-9]{2}$') then
        P_YHMSG0 := '统计时间不正确！';
    end if;
    if P_YHMSG0 is not null then
        return;
    end if;
    perform wz_fltj_begin();
    perform wz_fltj_materials(coalesce(trim(P_WZSX00), ''), 2);
    execute 'insert into pg_temp.wz_fltj_cells (KSBH00, BMMC00, FLBH00, FLMC00, SL0000, JE0000)
             select coalesce(g.SHBMBH::text, ''''), coalesce(trim(b.BMMC00), g.SHBMMC),
                    t.FLBH00, t.FLMC00, g.SL, g.JE
               from (select h.SHBMBH, max(trim(h.SHBMMC)) as SHBMMC,
                            coalesce(m.WZDMID, x.WZDMID) as WZDMID,
                            sum(m.CRKSL0) as SL, sum(m.ZJE000) as JE
                       from WZ_RCK000 h
                       join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
                       join WZ_WZXX00 x on x.WZID00 = m.WZID00
                       left join BM_RCKLB0 l on l.RCKBBH = h.RCKLX0
                      where h.KFBMBH = $1
                        and h.RCKLB0 = ''2''
                        and coalesce(trim(l.RCKBMC), '''') <> ''盘盈''
                        and h.ZTBZ00 in (''2'', ''3'', ''5'')
                        and h.QRRQ00 between $2 and $3
                        and (h.QRRQ00, h.QRSJ00) >= ($2, $4)
                        and (h.QRRQ00, h.QRSJ00) <= ($3, $5)
                      group by h.SHBMBH, coalesce(m.WZDMID, x.WZDMID)) g
               join pg_temp.wz_fltj_mat t on t.WZDMID = g.WZDMID
               left join BM_BMBM00 b on b.BMBH00 = g.SHBMBH'
        using P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00),
              P_KSSJ00, P_JSSJ00;
    perform wz_fltj_finish('VW_WZ_CKFLTJ');
exception
    when others then
        P_YHMSG0 := '库存物资出库统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

-- 科室申领汇总表: approved and processed requisitions to the storeroom by requesting
-- department, requisition date and category: the quantity asked at its price.
create function SP_WZ_KSSLHZB(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text, P_CKBMBH bigint,
                              out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_prefix text := coalesce(trim(P_WZSX00), '');
begin
    P_YHMSG0 := wz_fltj_bad_input(P_KSRQ00, P_JSRQ00);
    if P_YHMSG0 is not null then
        return;
    end if;
    perform wz_fltj_begin();
    perform wz_fltj_materials(v_prefix, case when v_prefix = '' then 1 else 2 end);
    execute 'insert into pg_temp.wz_fltj_cells (KSBH00, BMMC00, FLBH00, FLMC00, SL0000, JE0000)
             select g.QLBMBH::text, trim(b.BMMC00), t.FLBH00, t.FLMC00, g.SL, g.JE
               from (select q.QLBMBH, x.WZDMID,
                            sum(coalesce(l.WZSL00, 0)) as SL,
                            sum(coalesce(l.WZSL00, 0) * coalesce(l.WZDJ00, 0)) as JE
                       from WZ_QLD000 q
                       join WZ_QLDMX0 l on l.KSQLDH = q.KSQLDH
                       join WZ_WZXX00 x on x.WZID00 = l.WZID00
                      where q.CKBMBH = $1
                        and q.QLZT00 in (''1'', ''2'')
                        and q.QLRQ00 between $2 and $3
                      group by q.QLBMBH, x.WZDMID) g
               join pg_temp.wz_fltj_mat t on t.WZDMID = g.WZDMID
               left join BM_BMBM00 b on b.BMBH00 = g.QLBMBH'
        using P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00);
    perform wz_fltj_finish('VW_WZ_LYTJ00');
exception
    when others then
        P_YHMSG0 := '科室申领汇总统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

-- Lines of posted documents of the storeroom by supplier (FHBMBH), signed by the
-- direction's factor, named by the supplier view or else the document.
create function wz_fltj_by_supplier(p_store bigint, p_start text, p_end text,
                                    p_in_types text[], p_out_types text[]) returns void
    language plpgsql volatile
    as $$
begin
    execute 'insert into pg_temp.wz_fltj_cells (KSBH00, BMMC00, FLBH00, FLMC00, SL0000, JE0000)
             select coalesce(g.FHBMBH::text, ''''), coalesce(trim(s.GHDWMC), g.FHBMMC),
                    t.FLBH00, t.FLMC00, g.SL, g.JE
               from (select h.FHBMBH, max(trim(h.FHBMMC)) as FHBMMC,
                            coalesce(m.WZDMID, x.WZDMID) as WZDMID,
                            sum(case when h.RCKLB0 = ''1'' and $6 then -m.CRKSL0 else m.CRKSL0 end) as SL,
                            sum(case when h.RCKLB0 = ''1'' and $6 then -m.ZJE000 else m.ZJE000 end) as JE
                       from WZ_RCK000 h
                       join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
                       join WZ_WZXX00 x on x.WZID00 = m.WZID00
                      where h.KFBMBH = $1
                        and h.ZTBZ00 in (''2'', ''3'', ''5'')
                        and h.QRRQ00 between $2 and $3
                        and ((h.RCKLB0 = ''1'' and h.RCKLX0 = any ($4))
                             or (h.RCKLB0 = ''2'' and h.RCKLX0 = any ($5)))
                      group by h.FHBMBH, coalesce(m.WZDMID, x.WZDMID)) g
               join pg_temp.wz_fltj_mat t on t.WZDMID = g.WZDMID
               left join VW_BM_WZGHDW s on s.GHDWID = g.FHBMBH'
        using p_store, p_start, p_end, p_in_types, p_out_types, p_out_types is not null;
end;
$$;

-- 科室入库汇总表: stock-ins by supplier, but the types named 退货入库 and 退库.
create function SP_WZ_KSRKHZB(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text, P_CKBMBH bigint,
                              out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_prefix text := coalesce(trim(P_WZSX00), '');
    v_types text[];
begin
    P_YHMSG0 := wz_fltj_bad_input(P_KSRQ00, P_JSRQ00);
    if P_YHMSG0 is not null then
        return;
    end if;
    select array_agg(t.RCKBBH) into v_types
      from BM_RCKLB0 t
     where t.RCKBBH not in (select trim(r.RCKBBH) from BM_RCKLB0 r
                             where trim(r.RCKBMC) in ('退货入库', '退库'));
    perform wz_fltj_begin();
    perform wz_fltj_materials(v_prefix, case when v_prefix = '' then 1 else 2 end);
    perform wz_fltj_by_supplier(P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00),
                                v_types, null);
    perform wz_fltj_finish('VW_WZ_RKTHTJ');
exception
    when others then
        P_YHMSG0 := '科室入库汇总统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

-- 科室退货汇总表: supplier returns by supplier, the in-type 退货入库 negated and the
-- out-type 退货 as stored.
create function SP_WZ_KSTHHZB(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text, P_CKBMBH bigint,
                              out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_prefix text := coalesce(trim(P_WZSX00), '');
    v_in text[];
    v_out text[];
begin
    P_YHMSG0 := wz_fltj_bad_input(P_KSRQ00, P_JSRQ00);
    if P_YHMSG0 is not null then
        return;
    end if;
    select coalesce(array_agg(t.RCKBBH), '{}') into v_in
      from BM_RCKLB0 t
     where trim(t.RCKBMC) = '退货入库' and t.RCKBZ0 = '1' and t.SFYX00 = 'Y';
    select coalesce(array_agg(t.RCKBBH), '{}') into v_out
      from BM_RCKLB0 t
     where trim(t.RCKBMC) = '退货' and t.RCKBZ0 = '2' and t.SFYX00 = 'Y';
    perform wz_fltj_begin();
    perform wz_fltj_materials(v_prefix, case when v_prefix = '' then 1 else 2 end);
    perform wz_fltj_by_supplier(P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00),
                                v_in, v_out);
    perform wz_fltj_finish('VW_WZ_RKTHTJ');
exception
    when others then
        P_YHMSG0 := '科室退货汇总统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

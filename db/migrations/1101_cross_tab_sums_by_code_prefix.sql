-- The issue, stock-out, stock-in and supplier-return statistics read a year of a large
-- storeroom's lines (some 470,000 for 2025 of the benchmark history) in one statement
-- that sums them per row and category, and it is that statement which has to be quick.
--
-- It compared the confirmation date, a char(8), with the dates given as text, which
-- made it compare as text and ruled out every index by date: the storeroom's documents
-- of all years were read and filtered (and so were its requisitions, for 科室申领汇总表).
-- The dates are now given as the column's type.
--
-- It joined each line to the materials' categories kept in a temporary table of the
-- connection, which only the process running the statement can read, and it wrote its
-- sums with an insert: both keep a statement from being shared out over parallel
-- workers. The lines are now summed by department (or supplier) and by the beginning of
-- the material code that decides the category (its first character for level 1; as many
-- characters as the longest level-2 category code, at least three, for level 2) in a
-- query of its own that workers can share, through the documents of the storeroom and
-- their lines as the index by document carries them (1100); the few hundred sums are then
-- filed under their categories, as 0960 and 1080 file a material: the longest level-2
-- category code the beginning starts with, "未分类" under its first three characters when
-- none does. The material list of the connection is no longer built for these five.
--
-- What is counted, the amounts, the names and the order of the rows stay as they were.

-- The material code of an item row, where a line does not carry it.
create function wz_fltj_item_code(p_wzid bigint) returns bigint
    language sql stable parallel safe
    as $$
        select x.WZDMID from WZ_WZXX00 x where x.WZID00 = p_wzid
    $$;

-- How many characters of a material code decide its category at the level.
create function wz_fltj_key_length(p_level integer) returns integer
    language sql stable
    as $$
        select case when p_level = 1 then 1
                    else greatest(3, coalesce((select max(length(trim(f.YJFLBH)))
                                                 from BM_WZYJFL f
                                                where trim(f.YJFLBH) <> ''), 0))
               end
    $$;

-- The category of each beginning of a material code (wz_fltj_key_length characters, or
-- the whole code where it is shorter) at the level.
create function wz_fltj_key_categories(p_keys text[], p_level integer)
    returns table (FLKEY text, FLBH00 text, FLMC00 text)
    language sql stable
    as $$
        select k.key, substr(k.key, 1, 1), coalesce(trim(s.WZSXMC), '未分类')
          from unnest(p_keys) k(key)
          left join BM_WZSX00 s on s.WZSXBH = substr(k.key, 1, 1)
         where p_level = 1
        union all
        select k.key, coalesce(y.code, substr(k.key, 1, 3)), coalesce(y.name, '未分类')
          from unnest(p_keys) k(key)
          left join lateral (select f.code, f.name
                               from (select trim(c.YJFLBH) as code, min(trim(c.YJFLMC)) as name
                                       from BM_WZYJFL c
                                      where trim(c.YJFLBH) <> ''
                                      group by trim(c.YJFLBH)) f
                              where f.code = substr(k.key, 1, length(f.code))
                              order by length(f.code) desc
                              limit 1) y on true
         where p_level <> 1
    $$;

-- The sums of a call by row and beginning of the material code, before they are filed
-- under categories.
create or replace function wz_fltj_begin() returns void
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
    create temporary table if not exists wz_fltj_keyed (
        KSBH00  text,
        BMMC00  text,
        FLKEY   text,
        SL0000  numeric,
        JE0000  numeric
    );
    truncate pg_temp.wz_fltj_cells;
    truncate pg_temp.wz_fltj_mat;
    truncate pg_temp.wz_fltj_keyed;
end;
$$;

-- Files the sums of wz_fltj_keyed under their categories as the cells of the call.
create function wz_fltj_file_keyed(p_level integer) returns void
    language plpgsql volatile
    as $$
begin
    execute 'insert into pg_temp.wz_fltj_cells (KSBH00, BMMC00, FLBH00, FLMC00, SL0000, JE0000)
             select k.KSBH00, max(k.BMMC00), c.FLBH00, max(c.FLMC00), sum(k.SL0000), sum(k.JE0000)
               from pg_temp.wz_fltj_keyed k
               join wz_fltj_key_categories(array(select distinct FLKEY from pg_temp.wz_fltj_keyed),
                                           $1) c on c.FLKEY = k.FLKEY
              group by k.KSBH00, c.FLBH00'
        using p_level;
end;
$$;

-- Issues of the storeroom to departments ('21'-'25'), posted, dated in the range, of the
-- materials whose code begins with the prefix: by department and the code's first
-- p_key characters.
create function wz_fltj_issue_sums(p_store bigint, p_start text, p_end text, p_prefix text,
                                   p_key integer)
    returns table (KSBH00 text, BMMC00 text, FLKEY text, SL0000 numeric, JE0000 numeric)
    language plpgsql stable
    as $$
begin
    return query execute
        'select g.SHBMBH::text, coalesce(trim(b.BMMC00), g.SHBMMC), g.FLKEY, g.SL, g.JE
           from (select h.SHBMBH, max(trim(h.SHBMMC)) as SHBMMC, left(d.WZDMBM, $5) as FLKEY,
                        sum(m.CRKSL0) as SL, sum(m.ZJE000) as JE
                   from WZ_RCK000 h
                   join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
                   join BM_WZDM00 d on d.WZDMID = coalesce(m.WZDMID, wz_fltj_item_code(m.WZID00))
                  where h.KFBMBH = $1
                    and h.RCKLB0 = ''2''
                    and h.RCKLX0 between ''21'' and ''25''
                    and h.ZTBZ00 in (''2'', ''3'', ''5'')
                    and h.SHBMBH is not null
                    and h.QRRQ00 between $2::bpchar and $3::bpchar
                    and d.WZDMBM like $4
                  group by h.SHBMBH, left(d.WZDMBM, $5)) g
           left join BM_BMBM00 b on b.BMBH00 = g.SHBMBH'
        using p_store, p_start, p_end, p_prefix || '%', p_key;
end;
$$;

-- Out-documents but 盘盈, posted, from the start instant to the end instant, by
-- receiving department and the code's first p_key characters.
create function wz_fltj_stock_out_sums(p_store bigint, p_start text, p_end text,
                                       p_start_time text, p_end_time text, p_prefix text,
                                       p_key integer)
    returns table (KSBH00 text, BMMC00 text, FLKEY text, SL0000 numeric, JE0000 numeric)
    language plpgsql stable
    as $$
begin
    return query execute
        'select coalesce(g.SHBMBH::text, ''''), coalesce(trim(b.BMMC00), g.SHBMMC), g.FLKEY,
                g.SL, g.JE
           from (select h.SHBMBH, max(trim(h.SHBMMC)) as SHBMMC, left(d.WZDMBM, $7) as FLKEY,
                        sum(m.CRKSL0) as SL, sum(m.ZJE000) as JE
                   from WZ_RCK000 h
                   join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
                   join BM_WZDM00 d on d.WZDMID = coalesce(m.WZDMID, wz_fltj_item_code(m.WZID00))
                   left join BM_RCKLB0 l on l.RCKBBH = h.RCKLX0
                  where h.KFBMBH = $1
                    and h.RCKLB0 = ''2''
                    and coalesce(trim(l.RCKBMC), '''') <> ''盘盈''
                    and h.ZTBZ00 in (''2'', ''3'', ''5'')
                    and h.QRRQ00 between $2::bpchar and $3::bpchar
                    and (h.QRRQ00, h.QRSJ00) >= ($2::bpchar, $4::bpchar)
                    and (h.QRRQ00, h.QRSJ00) <= ($3::bpchar, $5::bpchar)
                    and d.WZDMBM like $6
                  group by h.SHBMBH, left(d.WZDMBM, $7)) g
           left join BM_BMBM00 b on b.BMBH00 = g.SHBMBH'
        using p_store, p_start, p_end, p_start_time, p_end_time, p_prefix || '%', p_key;
end;
$$;

-- Lines of posted documents of the storeroom by supplier (FHBMBH) and the code's first
-- p_key characters, signed by the direction's factor, named by the supplier view or
-- else the document.
create function wz_fltj_supplier_sums(p_store bigint, p_start text, p_end text,
                                      p_in_types text[], p_out_types text[], p_prefix text,
                                      p_key integer)
    returns table (KSBH00 text, BMMC00 text, FLKEY text, SL0000 numeric, JE0000 numeric)
    language plpgsql stable
    as $$
begin
    return query execute
        'select coalesce(g.FHBMBH::text, ''''), coalesce(trim(s.GHDWMC), g.FHBMMC), g.FLKEY,
                g.SL, g.JE
           from (select h.FHBMBH, max(trim(h.FHBMMC)) as FHBMMC, left(d.WZDMBM, $8) as FLKEY,
                        sum(case when h.RCKLB0 = ''1'' and $6 then -m.CRKSL0 else m.CRKSL0 end) as SL,
                        sum(case when h.RCKLB0 = ''1'' and $6 then -m.ZJE000 else m.ZJE000 end) as JE
                   from WZ_RCK000 h
                   join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
                   join BM_WZDM00 d on d.WZDMID = coalesce(m.WZDMID, wz_fltj_item_code(m.WZID00))
                  where h.KFBMBH = $1
                    and h.ZTBZ00 in (''2'', ''3'', ''5'')
                    and h.QRRQ00 between $2::bpchar and $3::bpchar
                    and ((h.RCKLB0 = ''1'' and h.RCKLX0 = any ($4))
                         or (h.RCKLB0 = ''2'' and h.RCKLX0 = any ($5)))
                    and d.WZDMBM like $7
                  group by h.FHBMBH, left(d.WZDMBM, $8)) g
           left join VW_BM_WZGHDW s on s.GHDWID = g.FHBMBH'
        using p_store, p_start, p_end, p_in_types, p_out_types, p_out_types is not null,
              p_prefix || '%', p_key;
end;
$$;

-- Approved and processed requisitions to the storeroom by requesting department, as
-- 0961 reads them; the requisition date compared as a date, so that the storeroom's
-- requisitions of the range come from the index by storeroom and date.
create or replace function wz_fltj_requisitions(p_store bigint, p_start text, p_end text)
    returns void
    language plpgsql volatile
    as $$
begin
    execute 'insert into pg_temp.wz_fltj_cells (KSBH00, BMMC00, FLBH00, FLMC00, SL0000, JE0000)
             select g.QLBMBH::text, trim(b.BMMC00), g.FLBH00, g.FLMC00, g.SL, g.JE
               from (select q.QLBMBH, t.FLBH00, max(t.FLMC00) as FLMC00,
                            sum(coalesce(l.WZSL00, 0)) as SL,
                            sum(coalesce(l.WZSL00, 0) * coalesce(l.WZDJ00, 0)) as JE
                       from WZ_QLD000 q
                       join WZ_QLDMX0 l on l.KSQLDH = q.KSQLDH
                       join WZ_WZXX00 x on x.WZID00 = l.WZID00
                       join pg_temp.wz_fltj_mat t on t.WZDMID = x.WZDMID
                      where q.CKBMBH = $1
                        and q.QLZT00 in (''1'', ''2'')
                        and q.QLRQ00 between $2::bpchar and $3::bpchar
                      group by q.QLBMBH, t.FLBH00) g
               left join BM_BMBM00 b on b.BMBH00 = g.QLBMBH'
        using p_store, p_start, p_end;
end;
$$;

-- The routines: the sums of the call, filed under categories, made into the result. The
-- sums per row and beginning of code are estimated at hundreds of thousands of groups
-- (there are a few thousand): with room for them in memory they are summed in a hash
-- rather than sorted on disk. A year's documents of a storeroom are some thousands of
-- pages of the document table, which by the default sizes earns the statement one
-- worker besides the calling process; it is given two.
create or replace function SP_WZ_KSFLLYTJ(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text,
                                          P_CKBMBH bigint, out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    set jit = off
    set work_mem = '64MB'
    set min_parallel_table_scan_size = '1MB'
    as $$
declare
    v_prefix text := coalesce(trim(P_WZSX00), '');
    v_level integer := case when v_prefix = '' then 1 else 2 end;
begin
    P_YHMSG0 := wz_fltj_bad_input(P_KSRQ00, P_JSRQ00);
    if P_YHMSG0 is not null then
        return;
    end if;
    perform wz_fltj_begin();
    execute 'insert into pg_temp.wz_fltj_keyed select * from wz_fltj_issue_sums($1, $2, $3, $4, $5)'
        using P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00), v_prefix,
              wz_fltj_key_length(v_level);
    perform wz_fltj_file_keyed(v_level);
    perform wz_fltj_finish('VW_WZ_LYTJ00');
exception
    when others then
        P_YHMSG0 := '科室材料费用统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

create or replace function SP_WZ_YJFLTJ(P_KSRQ00 text, P_JSRQ00 text, P_CKBMBH bigint,
                                        out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    set jit = off
    set work_mem = '64MB'
    set min_parallel_table_scan_size = '1MB'
    as $$
begin
    P_YHMSG0 := wz_fltj_bad_input(P_KSRQ00, P_JSRQ00);
    if P_YHMSG0 is not null then
        return;
    end if;
    perform wz_fltj_begin();
    execute 'insert into pg_temp.wz_fltj_keyed select * from wz_fltj_issue_sums($1, $2, $3, $4, $5)'
        using P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00), '',
              wz_fltj_key_length(1);
    perform wz_fltj_file_keyed(1);
    perform wz_fltj_finish('VW_WZ_LYTJ00');
exception
    when others then
        P_YHMSG0 := '科室一级分类费用统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

create or replace function SP_WZ_CKEJFLTJ(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text,
                                          P_CKBMBH bigint, out P_YHMSG0 text, out P_SYSMSG text,
                                          P_KSSJ00 text, P_JSSJ00 text)
    language plpgsql volatile
    set jit = off
    set work_mem = '64MB'
    set min_parallel_table_scan_size = '1MB'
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
    execute 'insert into pg_temp.wz_fltj_keyed
             select * from wz_fltj_stock_out_sums($1, $2, $3, $4, $5, $6, $7)'
        using P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00), P_KSSJ00,
              P_JSSJ00, coalesce(trim(P_WZSX00), ''), wz_fltj_key_length(2);
    perform wz_fltj_file_keyed(2);
    perform wz_fltj_finish('VW_WZ_CKFLTJ');
exception
    when others then
        P_YHMSG0 := '库存物资出库统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

create or replace function SP_WZ_KSRKHZB(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text,
                                         P_CKBMBH bigint, out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    set jit = off
    set work_mem = '64MB'
    set min_parallel_table_scan_size = '1MB'
    as $$
declare
    v_prefix text := coalesce(trim(P_WZSX00), '');
    v_level integer := case when v_prefix = '' then 1 else 2 end;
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
    execute 'insert into pg_temp.wz_fltj_keyed
             select * from wz_fltj_supplier_sums($1, $2, $3, $4, $5, $6, $7)'
        using P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00), v_types,
              null::text[], v_prefix, wz_fltj_key_length(v_level);
    perform wz_fltj_file_keyed(v_level);
    perform wz_fltj_finish('VW_WZ_RKTHTJ');
exception
    when others then
        P_YHMSG0 := '科室入库汇总统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

create or replace function SP_WZ_KSTHHZB(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text,
                                         P_CKBMBH bigint, out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    set jit = off
    set work_mem = '64MB'
    set min_parallel_table_scan_size = '1MB'
    as $$
declare
    v_prefix text := coalesce(trim(P_WZSX00), '');
    v_level integer := case when v_prefix = '' then 1 else 2 end;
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
    execute 'insert into pg_temp.wz_fltj_keyed
             select * from wz_fltj_supplier_sums($1, $2, $3, $4, $5, $6, $7)'
        using P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00), v_in, v_out,
              v_prefix, wz_fltj_key_length(v_level);
    perform wz_fltj_file_keyed(v_level);
    perform wz_fltj_finish('VW_WZ_RKTHTJ');
exception
    when others then
        P_YHMSG0 := '科室退货汇总统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

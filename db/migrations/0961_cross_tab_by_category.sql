-- The cross-tab routines sum their lines straight into categories: a year of a large
-- storeroom's lines grouped by department (or supplier) and material first made some
-- 300,000 groups that were sorted on disk; grouped by category there are a few thousand,
-- held in memory. The statements are short-lived and cheap to plan, so they run without
-- just-in-time compilation, which cost a third of a second each.

create or replace function wz_fltj_issues(p_store bigint, p_start text, p_end text) returns void
    language plpgsql volatile
    as $$
begin
    execute 'insert into pg_temp.wz_fltj_cells (KSBH00, BMMC00, FLBH00, FLMC00, SL0000, JE0000)
             select g.SHBMBH::text, coalesce(trim(b.BMMC00), g.SHBMMC), g.FLBH00, g.FLMC00,
                    g.SL, g.JE
               from (select h.SHBMBH, max(trim(h.SHBMMC)) as SHBMMC, t.FLBH00,
                            max(t.FLMC00) as FLMC00, sum(m.CRKSL0) as SL, sum(m.ZJE000) as JE
                       from WZ_RCK000 h
                       join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
                       join WZ_WZXX00 x on x.WZID00 = m.WZID00
                       join pg_temp.wz_fltj_mat t on t.WZDMID = coalesce(m.WZDMID, x.WZDMID)
                      where h.KFBMBH = $1
                        and h.RCKLB0 = ''2''
                        and h.RCKLX0 between ''21'' and ''25''
                        and h.ZTBZ00 in (''2'', ''3'', ''5'')
                        and h.SHBMBH is not null
                        and h.QRRQ00 between $2 and $3
                      group by h.SHBMBH, t.FLBH00) g
               left join BM_BMBM00 b on b.BMBH00 = g.SHBMBH'
        using p_store, p_start, p_end;
end;
$$;

-- Out-documents but 盘盈, posted, from the start instant to the end instant, by
-- receiving department.
create function wz_fltj_stock_outs(p_store bigint, p_start text, p_end text, p_start_time text,
                                   p_end_time text) returns void
    language plpgsql volatile
    as $$
begin
    execute 'insert into pg_temp.wz_fltj_cells (KSBH00, BMMC00, FLBH00, FLMC00, SL0000, JE0000)
             select coalesce(g.SHBMBH::text, ''''), coalesce(trim(b.BMMC00), g.SHBMMC),
                    g.FLBH00, g.FLMC00, g.SL, g.JE
               from (select h.SHBMBH, max(trim(h.SHBMMC)) as SHBMMC, t.FLBH00,
                            max(t.FLMC00) as FLMC00, sum(m.CRKSL0) as SL, sum(m.ZJE000) as JE
                       from WZ_RCK000 h
                       join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
                       join WZ_WZXX00 x on x.WZID00 = m.WZID00
                       join pg_temp.wz_fltj_mat t on t.WZDMID = coalesce(m.WZDMID, x.WZDMID)
                       left join BM_RCKLB0 l on l.RCKBBH = h.RCKLX0
                      where h.KFBMBH = $1
                        and h.RCKLB0 = ''2''
                        and coalesce(trim(l.RCKBMC), '''') <> ''盘盈''
                        and h.ZTBZ00 in (''2'', ''3'', ''5'')
                        and h.QRRQ00 between $2 and $3
                        and (h.QRRQ00, h.QRSJ00) >= ($2, $4)
                        and (h.QRRQ00, h.QRSJ00) <= ($3, $5)
                      group by h.SHBMBH, t.FLBH00) g
               left join BM_BMBM00 b on b.BMBH00 = g.SHBMBH'
        using p_store, p_start, p_end, p_start_time, p_end_time;
end;
$$;

create or replace function SP_WZ_CKEJFLTJ(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text, P_CKBMBH bigint,
                                          out P_YHMSG0 text, out P_SYSMSG text,
                                          P_KSSJ00 text, P_JSSJ00 text)
    language plpgsql volatile
    set jit = off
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
    perform wz_fltj_stock_outs(P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00),
                               P_KSSJ00, P_JSSJ00);
    perform wz_fltj_finish('VW_WZ_CKFLTJ');
exception
    when others then
        P_YHMSG0 := '库存物资出库统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

-- Approved and processed requisitions to the storeroom by requesting department.
create function wz_fltj_requisitions(p_store bigint, p_start text, p_end text) returns void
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
                        and q.QLRQ00 between $2 and $3
                      group by q.QLBMBH, t.FLBH00) g
               left join BM_BMBM00 b on b.BMBH00 = g.QLBMBH'
        using p_store, p_start, p_end;
end;
$$;

create or replace function SP_WZ_KSSLHZB(P_KSRQ00 text, P_JSRQ00 text, P_WZSX00 text, P_CKBMBH bigint,
                                         out P_YHMSG0 text, out P_SYSMSG text)
    language plpgsql volatile
    set jit = off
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
    perform wz_fltj_requisitions(P_CKBMBH, least(P_KSRQ00, P_JSRQ00), greatest(P_KSRQ00, P_JSRQ00));
    perform wz_fltj_finish('VW_WZ_LYTJ00');
exception
    when others then
        P_YHMSG0 := '科室申领汇总统计失败！';
        P_SYSMSG := SQLERRM;
end;
$$;

create or replace function wz_fltj_by_supplier(p_store bigint, p_start text, p_end text,
                                               p_in_types text[], p_out_types text[]) returns void
    language plpgsql volatile
    as $$
begin
    execute 'insert into pg_temp.wz_fltj_cells (KSBH00, BMMC00, FLBH00, FLMC00, SL0000, JE0000)
             select coalesce(g.FHBMBH::text, ''''), coalesce(trim(s.GHDWMC), g.FHBMMC),
                    g.FLBH00, g.FLMC00, g.SL, g.JE
               from (select h.FHBMBH, max(trim(h.FHBMMC)) as FHBMMC, t.FLBH00,
                            max(t.FLMC00) as FLMC00,
                            sum(case when h.RCKLB0 = ''1'' and $6 then -m.CRKSL0 else m.CRKSL0 end) as SL,
                            sum(case when h.RCKLB0 = ''1'' and $6 then -m.ZJE000 else m.ZJE000 end) as JE
                       from WZ_RCK000 h
                       join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
                       join WZ_WZXX00 x on x.WZID00 = m.WZID00
                       join pg_temp.wz_fltj_mat t on t.WZDMID = coalesce(m.WZDMID, x.WZDMID)
                      where h.KFBMBH = $1
                        and h.ZTBZ00 in (''2'', ''3'', ''5'')
                        and h.QRRQ00 between $2 and $3
                        and ((h.RCKLB0 = ''1'' and h.RCKLX0 = any ($4))
                             or (h.RCKLB0 = ''2'' and h.RCKLX0 = any ($5)))
                      group by h.FHBMBH, t.FLBH00) g
               left join VW_BM_WZGHDW s on s.GHDWID = g.FHBMBH'
        using p_store, p_start, p_end, p_in_types, p_out_types, p_out_types is not null;
end;
$$;

alter function SP_WZ_KSFLLYTJ(text, text, text, bigint) set jit = off;
alter function SP_WZ_YJFLTJ(text, text, bigint) set jit = off;
alter function SP_WZ_KSRKHZB(text, text, text, bigint) set jit = off;
alter function SP_WZ_KSTHHZB(text, text, text, bigint) set jit = off;

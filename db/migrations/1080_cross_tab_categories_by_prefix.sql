-- The level-2 category of a material is the longest category code its own code begins
-- with. Testing every material against every category with LIKE made the category list
-- of a 50,000-material catalogue take half a second or more; the codes a material can
-- belong to are its own code cut at the lengths categories have, so each is one hash
-- lookup. A category code counts as plain characters ("_" and "%" in a code are not
-- wildcards).

create or replace function wz_fltj_materials(p_prefix text, p_level integer) returns void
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
                 with f as (select trim(YJFLBH) as code, min(trim(YJFLMC)) as name
                              from BM_WZYJFL
                             where trim(YJFLBH) <> ''''
                             group by trim(YJFLBH)),
                      lengths as (select distinct length(code) as len from f),
                      d as (select WZDMID, WZDMBM from BM_WZDM00 where WZDMBM like $1),
                      hit as (select distinct on (d.WZDMID) d.WZDMID, f.code, f.name
                                from d
                                cross join lengths l
                                join f on f.code = substr(d.WZDMBM, 1, l.len)
                               where length(d.WZDMBM) >= l.len
                               order by d.WZDMID, l.len desc)
                 select d.WZDMID, coalesce(h.code, substr(d.WZDMBM, 1, 3)),
                        coalesce(h.name, ''未分类'')
                   from d
                   left join hit h on h.WZDMID = d.WZDMID'
            using p_prefix || '%';
    end if;
    analyze pg_temp.wz_fltj_mat;
end;
$$;

-- A stock-out made from a requisition for a patient carries the patient in its remark:
-- "住院号:" or "挂号号:", the number (up to 20 characters), "，姓名:" and the name (up
-- to 30), 58 characters at most, where the remark held 30 and the end of a long name
-- was lost. The remark now holds 60.
--
-- A column cannot change its type under the views that read it, so the views over the
-- remark, and the views over those, are dropped and made again as they stood, with
-- their options, grants and comments.
do $$
declare
    v_views record;
    v_acl   record;
    v_saved jsonb := '[]'::jsonb;
    v_item  jsonb;
    v_i     int;
begin
    for v_views in
        with recursive over_remark(oid, depth) as (
            select r.ev_class, 1
              from pg_depend d
              join pg_rewrite r on r.oid = d.objid
             where d.classid = 'pg_rewrite'::regclass
               and d.refclassid = 'pg_class'::regclass
               and d.refobjid = 'wz_rck000'::regclass
               and d.refobjsubid = (select a.attnum from pg_attribute a
                                     where a.attrelid = 'wz_rck000'::regclass
                                       and a.attname = 'bz0000')
               and r.ev_class <> 'wz_rck000'::regclass
            union
            select r.ev_class, o.depth + 1
              from over_remark o
              join pg_depend d on d.refclassid = 'pg_class'::regclass and d.refobjid = o.oid
                              and d.classid = 'pg_rewrite'::regclass
              join pg_rewrite r on r.oid = d.objid
             where r.ev_class <> o.oid
        )
        select o.oid, max(o.depth) as depth, c.relkind, c.reloptions, c.relacl,
               obj_description(o.oid, 'pg_class') as note
          from over_remark o join pg_class c on c.oid = o.oid
         group by o.oid, c.relkind, c.reloptions, c.relacl
         order by max(o.depth), o.oid
    loop
        v_saved := v_saved || jsonb_build_object(
            'name', v_views.oid::regclass::text,
            'kind', v_views.relkind,
            'options', coalesce(array_to_string(v_views.reloptions, ', '), ''),
            'definition', pg_get_viewdef(v_views.oid),
            'note', v_views.note);
        for v_acl in
            select a.grantee, a.privilege_type
              from aclexplode(v_views.relacl) a
             where a.grantee <> (select relowner from pg_class where oid = v_views.oid)
        loop
            v_saved := jsonb_set(v_saved, array[(jsonb_array_length(v_saved) - 1)::text, 'grants'],
                coalesce(v_saved -> (jsonb_array_length(v_saved) - 1) -> 'grants', '[]'::jsonb)
                || jsonb_build_object(
                       'grantee', case when v_acl.grantee = 0 then 'public'
                                       else quote_ident(pg_get_userbyid(v_acl.grantee)) end,
                       'privilege', v_acl.privilege_type));
        end loop;
    end loop;

    -- The deepest first, so that no view is dropped under another.
    for v_i in reverse jsonb_array_length(v_saved) - 1 .. 0 loop
        v_item := v_saved -> v_i;
        execute format('drop %s %s',
                       case when v_item ->> 'kind' = 'm' then 'materialized view' else 'view' end,
                       v_item ->> 'name');
    end loop;

    alter table WZ_RCK000 alter column BZ0000 type char(60);

    for v_i in 0 .. jsonb_array_length(v_saved) - 1 loop
        v_item := v_saved -> v_i;
        execute format('create %s %s%s as %s',
                       case when v_item ->> 'kind' = 'm' then 'materialized view' else 'view' end,
                       v_item ->> 'name',
                       case when v_item ->> 'options' = '' then ''
                            else ' with (' || (v_item ->> 'options') || ')' end,
                       rtrim(v_item ->> 'definition', '; ' || chr(10)));
        if v_item ->> 'note' is not null then
            execute format('comment on %s %s is %L',
                           case when v_item ->> 'kind' = 'm' then 'materialized view' else 'view' end,
                           v_item ->> 'name', v_item ->> 'note');
        end if;
        for v_acl in
            select g ->> 'grantee' as grantee, g ->> 'privilege' as privilege
              from jsonb_array_elements(coalesce(v_item -> 'grants', '[]'::jsonb)) g
        loop
            execute format('grant %s on %s to %s', v_acl.privilege, v_item ->> 'name',
                           v_acl.grantee);
        end loop;
    end loop;
end
$$;

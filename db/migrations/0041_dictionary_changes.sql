-- Changes of the big dictionaries (materials, suppliers, manufacturers), for the
-- lookup edits that keep the searched columns of these dictionaries in memory.
--
-- Every inserted, changed or deleted row leaves its key here, together with the id of
-- the transaction that wrote it. A client that read the dictionary at a snapshot whose
-- oldest running transaction was X re-reads the keys that transactions X and later
-- logged: those are the only ones whose work it may not have seen. Writing a line here
-- takes no lock that another session waits for, so saves never queue on it.
create table WZ_ZDBG00 (
    XID000  xid8      not null default pg_current_xact_id(), -- writing transaction
    ZDMC00  varchar(20) not null,                            -- table: WZ_WZXX00, BM_WZDM00 ...
    ZJID00  bigint    not null,                              -- the row's key
    BGSJ00  timestamp(0) not null default clock_timestamp()
);
create index WZ_ZDBG00_XID000 on WZ_ZDBG00 (XID000);
create index WZ_ZDBG00_BGSJ00 on WZ_ZDBG00 (BGSJ00);

create function TF_WZ_ZDBG00() returns trigger
    language plpgsql
    as $$
declare
    v_key text := TG_ARGV[0];
begin
    if TG_OP <> 'INSERT' then
        insert into WZ_ZDBG00 (ZDMC00, ZJID00)
        values (upper(TG_TABLE_NAME), (to_jsonb(old) ->> v_key)::bigint);
    end if;
    if TG_OP <> 'DELETE' then
        insert into WZ_ZDBG00 (ZDMC00, ZJID00)
        values (upper(TG_TABLE_NAME), (to_jsonb(new) ->> v_key)::bigint);
    end if;
    -- Now and then the lines of days ago go; a client reads the whole dictionary again
    -- long before it would miss them.
    if random() < 0.001 then
        delete from WZ_ZDBG00 where BGSJ00 < clock_timestamp() - interval '2 days';
    end if;
    return null;
end
$$;

create trigger TR_WZ_WZXX00_ZDBG00 after insert or update or delete on WZ_WZXX00
    for each row execute function TF_WZ_ZDBG00('wzid00');
create trigger TR_BM_WZDM00_ZDBG00 after insert or update or delete on BM_WZDM00
    for each row execute function TF_WZ_ZDBG00('wzdmid');
create trigger TR_BM_WZGHDW_ZDBG00 after insert or update or delete on BM_WZGHDW
    for each row execute function TF_WZ_ZDBG00('ghdwid');
create trigger TR_BM_WZSCCJ_ZDBG00 after insert or update or delete on BM_WZSCCJ
    for each row execute function TF_WZ_ZDBG00('cjid00');

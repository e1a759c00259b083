-- The batch a line of an incoming movement goes to, as 0320 made it, except for a line
-- that takes stock out (p_make not set: a supplier return, stored negative): its
-- package price (BZDJ00) may have been retyped, so it does not have to match. Of the
-- storeroom's batches of the line's item row, batch number, purchase price and free
-- fields the one with the line's package price comes first, then the oldest. A line
-- that puts stock in still needs the package price to match, or makes a new batch.
create or replace function wz_kc_line_batch(p_store bigint, p_rckmxh bigint, p_make boolean)
    returns bigint
    language plpgsql volatile
    as $$
declare
    v_line  record;
    v_batch bigint;
begin
    select m.*, x.WZDMID as X_WZDMID, x.HGH000 as X_HGH000, x.BZBHSL as X_BZBHSL
      into v_line
      from WZ_RCKMX0 m
      left join WZ_WZXX00 x on x.WZID00 = m.WZID00
     where m.RCKMXH = p_rckmxh;
    if not found then
        return null;
    end if;

    select k.KCID00
      into v_batch
      from WZ_KC0000 k
     where k.KCBMBH = p_store
       and k.WZID00 = v_line.WZID00
       and wz_key(k.PH0000) = wz_key(v_line.PH0000)
       and k.CGJ000 is not distinct from v_line.CGJ000
       and (not p_make or k.BZDJ00 is not distinct from v_line.BZDJ00)
       and wz_key(k.XZZD01) = wz_key(v_line.XZZD01)
       and wz_key(k.XZZD02) = wz_key(v_line.XZZD02)
       and wz_key(k.XZZD03) = wz_key(v_line.XZZD03)
       and wz_key(k.XZZD04) = wz_key(v_line.XZZD04)
     order by (k.BZDJ00 is not distinct from v_line.BZDJ00) desc, k.KCID00
     limit 1;
    if found or not p_make then
        return v_batch;
    end if;

    insert into WZ_KC0000 (KCBMBH, WZDMID, WZID00, WZMC00, WZSXMC, CJID00, GJMC00,
                           GG0000, HGH000, PH0000, YXQ000, SXRQ00, SCJ000, CGJ000,
                           CKPFJ0, CKLSJ0, KCZSL0, ZHL000, BZKCSL, BZDJ00, XZZD01,
                           XZZD02, XZZD03, XZZD04, KCZJE0)
    values (p_store, coalesce(v_line.WZDMID, v_line.X_WZDMID), v_line.WZID00,
            v_line.WZMC00, v_line.WZSXMC, v_line.CJID00, v_line.GJMC00,
            v_line.GG0000, v_line.X_HGH000, nullif(trim(v_line.PH0000), ''),
            v_line.YXQ000, v_line.SXRQ00, v_line.SCJ000, v_line.CGJ000,
            v_line.CKPFJ0, v_line.CKLSJ0, 0,
            coalesce(v_line.ZHL000, v_line.X_BZBHSL), 0, v_line.BZDJ00,
            nullif(trim(v_line.XZZD01), ''), nullif(trim(v_line.XZZD02), ''),
            nullif(trim(v_line.XZZD03), ''), nullif(trim(v_line.XZZD04), ''),
            0)
    returning KCID00 into v_batch;
    return v_batch;
end
$$;

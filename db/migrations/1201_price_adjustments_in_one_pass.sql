-- The locks of a click that confirms several price adjustments at once.
--
-- The price adjustment confirmation applies every selected adjustment in one
-- transaction, all or none, one SP_WZ_PCTJQR after the other: each took its own item
-- locks, so the click took them in as many passes as adjustments. An issue of two of
-- their item rows, taking both in one ordered pass, could hold the second pass's item
-- while it waited for the first's. wz_pctj_lock takes, before the first adjustment is
-- applied, the headers of all of them in id order, the item locks of all their lines in
-- one ordered pass and their batches in id order; each SP_WZ_PCTJQR then finds its
-- locks held.
create function wz_pctj_lock(p_ids bigint[], p_store bigint)
    returns void
    language plpgsql volatile
    as $$
begin
    perform 1 from WZ_PCTJ00 h where h.TJLSH0 = any(p_ids) order by h.TJLSH0 for update;
    perform wz_kc_lock_items(p_store,
                             array(select m.WZID00 from WZ_PCTJMX m
                                    where m.TJLSH0 = any(p_ids) and m.WZID00 is not null
                                   union
                                   select k.WZID00 from WZ_PCTJMX m
                                     join WZ_KC0000 k on k.KCID00 = m.KCID00
                                    where m.TJLSH0 = any(p_ids)));
    perform 1
       from WZ_KC0000 k
      where k.KCID00 in (select m.KCID00 from WZ_PCTJMX m where m.TJLSH0 = any(p_ids))
      order by k.KCID00
        for update;
end
$$;

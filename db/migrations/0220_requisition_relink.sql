-- SP_WZ_QLDXG0 as 0160 made it matched a requisition line that names a batch number only
-- with out-lines of that number. With WZ_WZQLDCLSFGLPH other than "N" the processing
-- takes batches of any number, so the out-lines of such a line carry other numbers and a
-- save of the document emptied the line's issued quantity SFSL00. Now the number counts
-- only where the processing keeps to it ("N"), and a requisition line that finds none of
-- its own number (the clerk picked another batch) takes what is left of its material
-- after the lines that did. SFSL00 is emptied only when no out-line of the material is
-- left for the line.
create or replace function SP_WZ_QLDXG0(as_RCKID0 bigint)
    returns void
    language plpgsql volatile
    as $$
declare
    v_numbers  bigint[];
    v_by_batch boolean := upper(wz_parameter('WZ_WZQLDCLSFGLPH', 'N')) = 'N';
    v_taken    bigint[] := '{}';
    v_found    bigint[] := '{}';
    v_req      record;
    v_ids      bigint[];
    v_qty      numeric;
    v_pass     integer;
begin
    select wz_qldh_list(h.KSQLDH) into v_numbers from WZ_RCK000 h where h.RCKID0 = as_RCKID0;
    if v_numbers is null or cardinality(v_numbers) = 0 then
        return;
    end if;
    perform 1 from WZ_QLDMX0 q where q.KSQLDH = any(v_numbers) order by q.QLMXID for update;
    -- Pass 1: each line takes the out-lines of its material (and of its batch number
    -- where that counts); pass 2: the lines that found nothing take the rest of their
    -- material.
    for v_pass in 1 .. 2 loop
        for v_req in
            select q.QLMXID, q.WZID00, q.PH0000
              from WZ_QLDMX0 q
             where q.KSQLDH = any(v_numbers)
               and (v_pass = 1 or not (q.QLMXID = any(v_found)))
             order by q.QLMXID
        loop
            select coalesce(array_agg(m.RCKMXH order by m.RCKMXH), '{}'), sum(m.CRKSL0)
              into v_ids, v_qty
              from WZ_RCKMX0 m
             where m.RCKID0 = as_RCKID0
               and m.WZID00 = v_req.WZID00
               and (v_pass = 2 or not v_by_batch or wz_key(v_req.PH0000) = ''
                    or wz_key(m.PH0000) = wz_key(v_req.PH0000))
               and not (m.RCKMXH = any(v_taken));
            if cardinality(v_ids) > 0 then
                v_found := v_found || v_req.QLMXID;
            elsif v_pass = 1 then
                continue; -- pass 2 decides
            end if;
            v_taken := v_taken || v_ids;
            update WZ_QLDMX0
               set SFSL00 = v_qty,
                   RCKMXH = v_ids[cardinality(v_ids)]
             where QLMXID = v_req.QLMXID;
        end loop;
    end loop;
end
$$;

-- Losses (报损) and what the departments hold of the materials issued to them.
--
-- A loss is an out-document of type '27'. The storeroom's losses take stock out of the
-- batches their lines were picked from: the loss audit moves the document '1' -> '3'
-- and then wz_kc_loss takes each line out of its batch (the out-document posting of
-- '1' -> '2' never sees it). A loss confirmed right after saving in the stock-out input
-- is posted by the out-document posting on '2' instead and is never audited. Either
-- way the lines that moved stock record the amount moved (JZJE00), and the ledger
-- check counts them through VW_WZ_KCYD_BS, once.
--
-- A department that is not a storeroom reports losses of what it holds: the materials
-- issued to it, less what it gave back and lost before (VW_WZ_KSWZYD). Its losses move
-- no batch.

-- ---------------------------------------------------------------------------------
-- The ledger check.

-- Out-documents that moved stock, as 0160 made the view, without losses: they have a
-- view of their own below.
create or replace view VW_WZ_KCYD_CK as
select m.KCID00, h.KFBMBH as KCBMBH, -m.CRKSL0 as YDSL00, -m.JZJE00 as YDJE00,
       m.RCKID0 as DJID00, m.RCKMXH as DJMXID
  from WZ_RCKMX0 m
  join WZ_RCK000 h on h.RCKID0 = m.RCKID0
 where h.RCKLB0 = '2'
   and h.ZTBZ00 in ('2', '3', '5')
   and h.RCKLX0 <> '27';

-- Every loss line that moved stock, whichever posting moved it (the audit's decrement,
-- or the out-document posting of a loss confirmed right after saving): its quantity
-- and the amount it took (JZJE00) out of its batch, in the document's storeroom.
create view VW_WZ_KCYD_BS as
select m.KCID00, coalesce(h.FHBMBH, h.KFBMBH) as KCBMBH, -m.CRKSL0 as YDSL00,
       -m.JZJE00 as YDJE00, m.RCKID0 as DJID00, m.RCKMXH as DJMXID
  from WZ_RCKMX0 m
  join WZ_RCK000 h on h.RCKID0 = m.RCKID0
 where h.RCKLB0 = '2'
   and h.RCKLX0 = '27'
   and m.JZJE00 is not null;

-- ---------------------------------------------------------------------------------
-- The stock decrement of an audited loss.
--
-- wz_kc_loss(loss, free fields in use) takes the lines of an audited loss ('27' in
-- status '3', which the caller has just written in the same transaction) out of the
-- batches they were picked from, in line order, when the loss's storeroom (FHBMBH, the
-- owning storeroom KFBMBH when empty) is a storeroom of this subsystem; a department's
-- loss moves nothing and 0 is returned. Each line takes its quantity at the batch's
-- cost through wz_kc_move (the last units take the batch's whole amount and the empty
-- batch goes) and records:
--     JZJE00  the amount taken out of the batch
--     JCS000  the storeroom's stock of the line's item row and batch number (and of
--             the free fields in use, p_free_fields 'Y'/'N' per field, XZZD01 first;
--             empty equal to empty) after the line
--     JCJE00  the amount of that stock after the line
-- Returns the number of lines moved. Runs in the caller's transaction.
--
-- Refused, with nothing of the loss moved:
--   - a line taking more than its batch holds (lines before it included), with the
--     SQLSTATE WZ422 and the text "<material>出库数量大于库存数,无法出库.*";
--   - a line without batch, of a quantity that is not above zero, whose batch is gone,
--     belongs to another storeroom or holds another item row, a line that has moved
--     already, a document without lines, and a document that is not an audited loss.
-- Postings of one storeroom and item row queue at its item lock (wz_kc_lock_items), so
-- a loss audit and a stock-out on one batch never both take what only one of them can.
create function wz_kc_loss(p_rckid0 bigint, p_free_fields text)
    returns integer
    language plpgsql volatile
    as $$
declare
    v_doc   record;
    v_line  record;
    v_batch record;
    v_dh    text;
    v_store bigint;
    v_free  boolean[];
    v_moved numeric;
    v_jcs   numeric;
    v_jcje  numeric;
    v_count integer := 0;
begin
    select h.RCKID0, h.RCKLB0, h.RCKLX0, h.ZTBZ00, h.KFBMBH, h.FHBMBH,
           coalesce(trim(h.RCKDH0), h.RCKID0::text) as RCKDH0
      into v_doc
      from WZ_RCK000 h
     where h.RCKID0 = p_rckid0
       for update;
    if not found then
        raise exception '报损单[%]不存在，不能减少库存！', coalesce(p_rckid0::text, '')
            using errcode = 'no_data_found';
    end if;
    v_dh := v_doc.RCKDH0;
    if v_doc.RCKLB0 <> '2' or v_doc.RCKLX0 <> '27' then
        raise exception '单据[%]不是报损单，不能按报损减少库存！', v_dh
            using errcode = 'check_violation';
    end if;
    if v_doc.ZTBZ00 <> '3' then
        raise exception '报损单[%]没有审核，不能减少库存！', v_dh
            using errcode = 'check_violation';
    end if;
    v_store := coalesce(v_doc.FHBMBH, v_doc.KFBMBH);
    if not exists (select 1 from BM_WZKFB0 k where k.KFBMBH = v_store) then
        return 0;
    end if;
    v_free := array(select substr(upper(coalesce(p_free_fields, '')), i, 1) = 'Y'
                      from generate_series(1, 4) i
                     order by i);

    perform 1
       from WZ_RCKMX0 m
      where m.RCKID0 = p_rckid0
      order by m.RCKMXH
        for update;
    if not found then
        raise exception '报损单[%]没有明细，不能减少库存！', v_dh
            using errcode = 'check_violation';
    end if;
    for v_line in
        select concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name,
               m.CRKSL0, m.KCID00, m.JZJE00
          from WZ_RCKMX0 m
         where m.RCKID0 = p_rckid0
         order by m.RCKMXH
    loop
        if v_line.JZJE00 is not null then
            raise exception '报损单[%]的物资【%】已经出库，不能重复出库！', v_dh, v_line.name
                using errcode = 'check_violation';
        end if;
        if coalesce(v_line.CRKSL0, 0) <= 0 then
            raise exception '物资【%】的报损数量必须大于零！', v_line.name
                using errcode = 'check_violation';
        end if;
        if coalesce(v_line.KCID00, 0) = 0 then
            raise exception '物资【%】没有选择库存批次，不能报损！', v_line.name
                using errcode = 'check_violation';
        end if;
    end loop;

    perform wz_kc_lock_items(v_store, array(select m.WZID00
                                              from WZ_RCKMX0 m
                                             where m.RCKID0 = p_rckid0));
    perform 1
       from WZ_KC0000 k
      where k.KCID00 in (select m.KCID00 from WZ_RCKMX0 m where m.RCKID0 = p_rckid0)
      order by k.KCID00
        for update;

    for v_line in
        select m.RCKMXH, m.WZID00, m.KCID00, m.CRKSL0, m.PH0000, m.XZZD01, m.XZZD02,
               m.XZZD03, m.XZZD04, trim(m.WZMC00) as WZMC00,
               concat_ws(' ', nullif(trim(m.WZMC00), ''), nullif(trim(m.GG0000), '')) as name
          from WZ_RCKMX0 m
         where m.RCKID0 = p_rckid0
         order by m.RCKMXH
    loop
        select k.KCBMBH, k.WZID00, k.KCZSL0 into v_batch
          from WZ_KC0000 k
         where k.KCID00 = v_line.KCID00;
        if not found then
            raise exception '物资【%】的库存批次[%]已不存在，不能报损！', v_line.name, v_line.KCID00
                using errcode = 'check_violation';
        end if;
        if v_batch.KCBMBH <> v_store then
            raise exception '物资【%】的库存批次不属于本库房，不能报损！', v_line.name
                using errcode = 'check_violation';
        end if;
        if v_batch.WZID00 <> v_line.WZID00 then
            raise exception '物资【%】与库存批次的物资不符，不能报损！', v_line.name
                using errcode = 'check_violation';
        end if;
        if v_batch.KCZSL0 < v_line.CRKSL0 then
            raise exception '%', coalesce(v_line.WZMC00, '') || '出库数量大于库存数,无法出库.*'
                using errcode = 'WZ422',
                      detail = format('批次[%s]库存%s，报损数量%s', v_line.KCID00,
                                      v_batch.KCZSL0, v_line.CRKSL0);
        end if;
        v_moved := wz_kc_move(v_line.KCID00, -v_line.CRKSL0, null,
                              coalesce(v_line.WZMC00, '') || '出库数量大于库存数,无法出库.*');

        select coalesce(sum(k.KCZSL0), 0), coalesce(sum(k.KCZJE0), 0)
          into v_jcs, v_jcje
          from WZ_KC0000 k
         where k.KCBMBH = v_store
           and k.WZID00 = v_line.WZID00
           and wz_key(k.PH0000) = wz_key(v_line.PH0000)
           and (not v_free[1] or wz_key(k.XZZD01) = wz_key(v_line.XZZD01))
           and (not v_free[2] or wz_key(k.XZZD02) = wz_key(v_line.XZZD02))
           and (not v_free[3] or wz_key(k.XZZD03) = wz_key(v_line.XZZD03))
           and (not v_free[4] or wz_key(k.XZZD04) = wz_key(v_line.XZZD04));

        update WZ_RCKMX0
           set JCS000 = v_jcs,
               JCJE00 = v_jcje,
               JZJE00 = -v_moved
         where RCKMXH = v_line.RCKMXH;
        v_count := v_count + 1;
    end loop;
    return v_count;
end
$$;

-- ---------------------------------------------------------------------------------
-- What the departments hold.
--
-- The movements of materials into and out of the departments, one row per document
-- line, dated by the document's confirmation (QRRQ00, QRSJ00). KSBMBH is the
-- department, ZJSL00 what it gained and JSSL00 what it gave up, in measuring units:
--   - issues: posted lines of the out-types '21' to '25' addressed to it (SHBMBH);
--   - returns: posted lines of the return to stock as an in-type '07' it sent
--     (FHBMBH), and of the returns as out-types '32' and '29' addressed to it (stored
--     negative);
--   - losses: the lines of its audited losses ('27' in '3', the department being the
--     loss's FHBMBH) that took no storeroom stock: those of a storeroom take their
--     batches and are stock of the storeroom, not of a department.
-- A reversal (same type and department, lines negated) nets its document out. Each
-- line counts once, under one department; storerooms of this subsystem are not
-- departments here.
create view VW_WZ_KSWZYD as
select y.KSBMBH, y.WZID00, y.QRRQ00, y.QRSJ00, y.RCKID0, y.RCKMXH, y.RCKLB0, y.RCKLX0,
       y.KFBMBH, y.CKPFJ0, y.ZJSL00, y.JSSL00
  from (select h.SHBMBH as KSBMBH, m.WZID00, h.QRRQ00, h.QRSJ00, h.RCKID0, m.RCKMXH,
               h.RCKLB0, h.RCKLX0, h.KFBMBH, m.CKPFJ0,
               m.CRKSL0 as ZJSL00, 0::numeric as JSSL00
          from WZ_RCK000 h
          join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
         where h.RCKLB0 = '2'
           and h.RCKLX0 in ('21', '22', '23', '24', '25')
           and h.ZTBZ00 in ('2', '3', '5')
           and m.JZJE00 is not null
        union all
        select h.FHBMBH, m.WZID00, h.QRRQ00, h.QRSJ00, h.RCKID0, m.RCKMXH,
               h.RCKLB0, h.RCKLX0, h.KFBMBH, m.CKPFJ0,
               0::numeric, m.CRKSL0
          from WZ_RCK000 h
          join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
         where h.RCKLB0 = '1'
           and h.RCKLX0 = '07'
           and h.ZTBZ00 in ('2', '3', '5')
           and m.JZJE00 is not null
        union all
        select h.SHBMBH, m.WZID00, h.QRRQ00, h.QRSJ00, h.RCKID0, m.RCKMXH,
               h.RCKLB0, h.RCKLX0, h.KFBMBH, m.CKPFJ0,
               0::numeric, -m.CRKSL0
          from WZ_RCK000 h
          join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
         where h.RCKLB0 = '2'
           and h.RCKLX0 in ('29', '32')
           and h.ZTBZ00 in ('2', '3', '5')
           and m.JZJE00 is not null
        union all
        select h.FHBMBH, m.WZID00, h.QRRQ00, h.QRSJ00, h.RCKID0, m.RCKMXH,
               h.RCKLB0, h.RCKLX0, h.KFBMBH, m.CKPFJ0,
               0::numeric, m.CRKSL0
          from WZ_RCK000 h
          join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
         where h.RCKLB0 = '2'
           and h.RCKLX0 = '27'
           and h.ZTBZ00 = '3'
           and coalesce(m.KCID00, 0) = 0
           and m.JZJE00 is null) y
 where y.KSBMBH is not null
   and not exists (select 1 from BM_WZKFB0 k where k.KFBMBH = y.KSBMBH);

-- A department's movements are found by the department (receiver SHBMBH, or sender
-- FHBMBH through WZ_RCK000_FHBMBH), and a material's by its item row (WZ_RCKMX0_WZID00).
create index WZ_RCK000_SHBMBH on WZ_RCK000 (SHBMBH);

-- What a department may report as lost: per department (SHBMBH) and item row the
-- quantity it holds (SL0000), whose sum bounds its loss report.
create view VW_WZ_KSBSXZ as
select y.KSBMBH as SHBMBH, y.WZID00, sum(y.ZJSL00 - y.JSSL00) as SL0000
  from VW_WZ_KSWZYD y
 group by y.KSBMBH, y.WZID00;

-- The items a department holds (SL0000 above zero), as the loss report's lookup offers
-- them: name, size and model, measuring unit, the item row's issue price and the
-- product's initials.
create view VW_WZ_KSWZXZ as
select s.SHBMBH, s.WZID00, s.SL0000,
       d.WZMC00, x.WZGG00 as GG0000, x.WZXH00, x.JLDW00 as WZDW00, x.CKDJ00 as CKPFJ0,
       d.PYSM00, d.WBSM00, d.WZDMBM, x.WZDMID,
       left(nullif(concat(trim(x.WZGG00), trim(x.WZXH00)), ''), 100) as GGXH00
  from VW_WZ_KSBSXZ s
  join WZ_WZXX00 x on x.WZID00 = s.WZID00
  join BM_WZDM00 d on d.WZDMID = x.WZDMID
 where s.SL0000 > 0;

-- ---------------------------------------------------------------------------------
-- The low-value distribution ledger by material.
--
-- SP_WZ_DHPMFB(item row, start, end, display kind) writes under a new run id, for
-- every department that held the item row or moved it between the two dates
-- ('YYYYMMDD', either order, both included), one row per period with movements: the
-- period in QRRQ00 ('YYYYMMDD' by day "1", 'YYYYMM' by month "2", 'YYYY' by year "3"),
-- what the department gained (ZJSL00) and gave up (JSSL00), and its balance after the
-- period (JCS000), running on from its balance before the start, which a first row
-- "上期结存" shows where it is not zero. Departments in the order of their codes,
-- periods in time order, numbered by TJPX00 from 1; KSMC00 is the department's name.
-- AS_YHMSG0 is empty on success, else it says what was wrong (AS_SYSMSG the detail) and
-- nothing is written.
create function SP_WZ_DHPMFB(AN_WZID00 bigint, AS_KSRQ00 text, AS_JSRQ00 text, AS_XSLX00 text,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_len   integer;
    v_start text;
    v_end   text;
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AN_WZID00 is null then
        AS_YHMSG0 := '请选择物资！';
        return;
    end if;
    v_len := case trim(coalesce(AS_XSLX00, '')) when '1' then 8 when '2' then 6 when '3' then 4 end;
    if v_len is null then
        AS_YHMSG0 := '显示类别无效！';
        AS_SYSMSG := format('显示类别[%s]只能是1(日)、2(月)或3(年)', coalesce(AS_XSLX00, ''));
        return;
    end if;
    if wz_date8(AS_KSRQ00) is null or wz_date8(AS_JSRQ00) is null then
        AS_YHMSG0 := '日期无效！';
        AS_SYSMSG := format('开始日期[%s]，结束日期[%s]', coalesce(AS_KSRQ00, ''),
                            coalesce(AS_JSRQ00, ''));
        return;
    end if;
    v_start := to_char(least(wz_date8(AS_KSRQ00), wz_date8(AS_JSRQ00)), 'YYYYMMDD');
    v_end := to_char(greatest(wz_date8(AS_KSRQ00), wz_date8(AS_JSRQ00)), 'YYYYMMDD');

    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, KSMC00, QRRQ00, ZJSL00, JSSL00, JCS000, WZID00)
    with moved as (
        select y.KSBMBH, y.QRRQ00, y.ZJSL00, y.JSSL00
          from VW_WZ_KSWZYD y
         where y.WZID00 = AN_WZID00
           and y.QRRQ00 <= v_end
    ), rows as (
        select o.KSBMBH, 0 as k, '上期结存'::text as period, 0::numeric as gained,
               0::numeric as given, o.balance as change
          from (select m.KSBMBH, sum(m.ZJSL00 - m.JSSL00) as balance
                  from moved m
                 where m.QRRQ00 < v_start
                 group by m.KSBMBH) o
         where o.balance <> 0
        union all
        select m.KSBMBH, 1, substr(m.QRRQ00, 1, v_len), sum(m.ZJSL00), sum(m.JSSL00),
               sum(m.ZJSL00 - m.JSSL00)
          from moved m
         where m.QRRQ00 >= v_start
         group by m.KSBMBH, substr(m.QRRQ00, 1, v_len)
    )
    select AD_ID0000,
           row_number() over (order by b.BH0000, r.KSBMBH, r.k, r.period),
           left(trim(coalesce(b.BMMC00, r.KSBMBH::text)), 60), r.period, r.gained, r.given,
           sum(r.change) over (partition by r.KSBMBH order by r.k, r.period
                               rows between unbounded preceding and current row),
           AN_WZID00
      from rows r
      left join BM_BMBM00 b on b.BMBH00 = r.KSBMBH;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '低值易耗品分布帐统计失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

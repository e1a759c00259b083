-- Requisition processing, the special requisition audit, the lamp board and the
-- automatic extraction of a ward's requisition: the patients a requisition may be made
-- for, the cut-off of each department's last extraction and the extraction itself.

-- ---------------------------------------------------------------------------------
-- Patients of the registration system, as far as a requisition names one (WZ_QLD000
-- MZZYBZ / ZYGHID): inpatients by their stay and outpatients by their registration.
-- The registration system fills them; this system only reads the number and name.
create table zy_brxxb0 (
    zyid00  numeric      primary key,       -- inpatient stay
    zyh000  varchar(20),                    -- inpatient number
    xm0000  varchar(30)                     -- name
);

create table sf_brxxb0 (
    ghid00  numeric      primary key,       -- outpatient registration
    ghh000  varchar(20),                    -- registration number
    xm0000  varchar(30)                     -- name
);

-- Held stock-outs are listed by the requisitions that made them.
create index WZ_RCK000_ZTBZ00_6 on WZ_RCK000 (RCKID0) where ZTBZ00 = '6';

-- ---------------------------------------------------------------------------------
-- 科室物资领用表: per department the cut-off date ('YYYYMMDD') of its last automatic
-- extraction, which is the start of the next one. Rows are made outside this system;
-- the extraction advances JZRQ00.
create table WZ_KSLYQK (
    BMBH00  bigint       primary key references BM_BMBM00 (BMBH00),
    JZRQ00  char(8)
);

-- SP_WZ_QLZDCL(department, storeroom, operator, new cut-off 'YYYYMMDD'): the
-- department's requisition of what it used since its last cut-off.
--
-- Under a lock on the department's WZ_KSLYQK row (two extractions of one department
-- run one after the other) it refuses a cut-off that is not after the stored one, then
-- makes one entered requisition ('0', KSQLBZ '1', requester the operator, addressed to
-- the storeroom) with a line per item row whose net issue to the department from that
-- storeroom, confirmed after the stored cut-off up to and including the new one, is
-- above 0: the signed lines of the storeroom's posted out-documents to the department
-- (reversals are out-documents with negated lines; losses and transfers are no issues),
-- less the in-type returns ('07') the department sent back to the storeroom. A line asks
-- for that net quantity at the latest issue price of the item row among those issues.
-- No requisition is made when nothing is left to ask for. Either way the cut-off
-- advances to the new date. Runs in the caller's transaction.
create function SP_WZ_QLZDCL(AD_QLBMBH numeric, AD_CKBMBH numeric, AD_CZR000 numeric,
                             AD_JZRQ00 text)
    returns void
    language plpgsql volatile
    as $$
declare
    v_dept   bigint := AD_QLBMBH;
    v_store  bigint := AD_CKBMBH;
    v_from   text;
    v_to     text := trim(coalesce(AD_JZRQ00, ''));
    v_number bigint;
    v_count  integer;
    v_valid  boolean;
begin
    begin
        v_valid := v_to ~ '^[0-9]{8}$'
                   and to_char(to_date(v_to, 'YYYYMMDD'), 'YYYYMMDD') = v_to;
    exception when others then
        v_valid := false;
    end;
    if not v_valid then
        raise exception '截止日期[%]无效！', coalesce(AD_JZRQ00, '')
            using errcode = 'invalid_parameter_value';
    end if;
    if not exists (select 1 from BM_WZKFB0 k where k.KFBMBH = v_store) then
        raise exception '请领仓库[%]不是库房！', coalesce(AD_CKBMBH::text, '')
            using errcode = 'invalid_parameter_value';
    end if;

    select trim(q.JZRQ00) into v_from
      from WZ_KSLYQK q
     where q.BMBH00 = v_dept
       for update;
    if not found then
        raise exception '科室物资领用表：WZ_KSLYQK 中，无此请领部门信息，请添加!'
            using errcode = 'no_data_found';
    end if;
    if coalesce(v_from, '') = '' then
        raise exception '无此请领科室的上次领用截止日期，请在表：WZ_KSLYQK 中添加!'
            using errcode = 'no_data_found';
    end if;
    if v_from >= v_to then
        raise exception '本次截止日期小于起始日期!' using errcode = 'invalid_parameter_value';
    end if;

    v_number := nextval('SQ_WZ_QLD000_KSQLDH');
    insert into WZ_QLD000 (KSQLDH, KSQLBZ, CKBMBH, QLBMBH, QLRQ00, QLSJ00, QLRBH0)
    values (v_number, '1', v_store, v_dept, to_char(clock_timestamp(), 'YYYYMMDD'),
            to_char(clock_timestamp(), 'HH24:MI:SS'), AD_CZR000);

    insert into WZ_QLDMX0 (QLMXID, KSQLDH, WZID00, WZMC00, WZSXMC, WZGG00, WZXH00,
                           WZDW00, WZDJ00, WZSL00)
    with moves as (
        -- Issues and their reversals, signed as stored.
        select m.WZID00, m.CRKSL0 as SL, m.CKPFJ0, h.QRRQ00, h.QRSJ00, m.RCKMXH,
               true as ISSUE
          from WZ_RCK000 h
          join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
         where h.RCKLB0 = '2'
           and h.KFBMBH = v_store
           and h.SHBMBH = v_dept
           and h.ZTBZ00 in ('2', '3', '5')
           and h.RCKLX0 not in ('27', '36')
           and h.QRRQ00 > v_from
           and h.QRRQ00 <= v_to
        union all
        -- Returns to the storeroom booked as in-documents.
        select m.WZID00, -m.CRKSL0, m.CKPFJ0, h.QRRQ00, h.QRSJ00, m.RCKMXH, false
          from WZ_RCK000 h
          join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0
         where h.RCKLB0 = '1'
           and h.RCKLX0 = '07'
           and h.KFBMBH = v_store
           and h.FHBMBH = v_dept
           and h.ZTBZ00 in ('2', '3', '5')
           and h.QRRQ00 > v_from
           and h.QRRQ00 <= v_to
    ),
    net as (
        select o.WZID00, sum(o.SL) as SL,
               (select l.CKPFJ0
                  from moves l
                 where l.WZID00 = o.WZID00 and l.ISSUE and l.SL > 0
                 order by l.QRRQ00 desc, l.QRSJ00 desc nulls last, l.RCKMXH desc
                 limit 1) as DJ
          from moves o
         where o.WZID00 is not null
         group by o.WZID00
        having sum(o.SL) > 0
    )
    select nextval('SQ_WZ_QLDMX0_QLMXID'), v_number, n.WZID00, left(d.WZMC00, 50),
           left(s.WZSXMC, 60), left(trim(x.WZGG00), 50), left(trim(x.WZXH00), 50),
           left(trim(x.JLDW00), 10), n.DJ, n.SL
      from net n
      join WZ_WZXX00 x on x.WZID00 = n.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join BM_WZSX00 s on s.WZSXBH = x.SXDM00
     order by d.WZDMBM, n.WZID00;
    get diagnostics v_count = row_count;
    if v_count = 0 then
        delete from WZ_QLD000 where KSQLDH = v_number;
    end if;

    update WZ_KSLYQK set JZRQ00 = v_to where BMBH00 = v_dept;
end
$$;

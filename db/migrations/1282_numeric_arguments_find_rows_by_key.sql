-- Numeric arguments find their rows by key.
--
-- Some routines take a document, item, department or patient id as numeric (their
-- callers pass it so) and compared it with the bigint key column as it came: the column
-- is then cast to numeric for every row and its index cannot serve, so the routine read
-- the whole table. The receipt of an issue into the other storeroom (and the transfer
-- confirmation) read every document header to find its own, about a tenth of a second on
-- a hospital's five years of documents, while holding the item locks of its lines. The
-- argument is turned into the key's type instead; one that is not a whole number in the
-- key's range finds no row, as before.

create or replace function wz_key(p numeric) returns bigint
    language sql immutable parallel safe
    as $$
    select case
               when p = trunc(p) and p between -9223372036854775808 and 9223372036854775807
               then p::bigint
           end
$$;

create or replace function wz_ck_receive_issue(p_rckid0 numeric, p_qrr000 text,
                                               p_lyr000 text, p_kfbmbh numeric,
                                               p_rcklx0 text DEFAULT NULL::text,
                                               OUT as_yhmsg0 text, OUT as_sysmsg text)
    returns record
    language plpgsql
    as $$
declare
    v_doc     record;
    v_dh      text;
    v_maker   bigint;
    v_user    bigint;
    v_id      bigint;
begin
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if coalesce(trim(P_RCKLX0), '') <> '03' then
        AS_YHMSG0 := '库房领入';
        AS_SYSMSG := format('入库类型[%s]不能用于库房领入！', coalesce(P_RCKLX0, ''));
        return;
    end if;
    AS_YHMSG0 := '库房领入';
    if P_KFBMBH is null then
        AS_SYSMSG := '没有指定出库库房，不能记入领用库房！';
        return;
    end if;

    select h.RCKID0, h.RCKLB0, h.ZTBZ00, h.KFBMBH, h.FHBMMC, h.SHBMBH,
           trim(h.RCKDH0) as RCKDH0, b.BMMC00 as SHMC00, f.BMMC00 as FHMC00
      into v_doc
      from WZ_RCK000 h
      left join BM_BMBM00 b on b.BMBH00 = h.SHBMBH
      left join BM_BMBM00 f on f.BMBH00 = h.KFBMBH
     where h.RCKID0 = wz_key(P_RCKID0)
       for no key update of h;
    if not found then
        AS_SYSMSG := format('出库单[%s]不存在！', P_RCKID0);
        return;
    end if;
    v_dh := coalesce(v_doc.RCKDH0, v_doc.RCKID0::text);
    if v_doc.RCKLB0 <> '2' or v_doc.KFBMBH <> P_KFBMBH then
        AS_SYSMSG := format('单据[%s]不是本库房的出库单！', v_dh);
        return;
    end if;
    if v_doc.ZTBZ00 not in ('2', '3') then
        AS_SYSMSG := format('出库单[%s]没有确认，不能记入领用库房！', v_dh);
        return;
    end if;
    if not exists (select 1 from BM_WZKFB0 k where k.KFBMBH = v_doc.SHBMBH)
       or v_doc.SHBMBH = v_doc.KFBMBH then
        AS_SYSMSG := format('出库单[%s]的收货方不是其他库房！', v_dh);
        return;
    end if;
    if exists (select 1 from WZ_CKRKGL g where g.CKRCID = v_doc.RCKID0) then
        AS_SYSMSG := format('出库单[%s]已经记入领用库房！', v_dh);
        return;
    end if;

    select y.YGBH00 into v_user
      from BM_YGBM00 y
     where upper(trim(y.XKH000)) = upper(trim(P_QRR000))
     order by y.YGBH00
     limit 1;
    if v_user is null then
        AS_SYSMSG := format('确认人[%s]不存在，不能记入领用库房！', coalesce(trim(P_QRR000), ''));
        return;
    end if;
    if trim(coalesce(P_LYR000, '')) ~ '^[0-9]{1,18}$' then
        v_maker := trim(P_LYR000)::bigint;
    end if;

    perform wz_kc_lock_items_of(array[v_doc.KFBMBH, v_doc.SHBMBH],
                                array(select m.WZID00 from WZ_RCKMX0 m
                                       where m.RCKID0 = v_doc.RCKID0));

    v_id := nextval('SQ_WZ_RCK000_RCKID0');
    insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                           KDRQ00, KDSJ00, RKYGBH)
    values (v_id, '1', '03', v_doc.SHBMBH, v_doc.KFBMBH,
            coalesce(nullif(trim(v_doc.FHBMMC), ''), v_doc.FHMC00),
            v_doc.SHBMBH, v_doc.SHMC00,
            to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),
            v_maker);
    insert into WZ_DJHDQ0 (RCKID0, DJHLX0, CRKBZ0)
    values (v_id, SF_WZ_DJHXL0('WZ_RCK000', v_doc.SHBMBH), '1');
    insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00, CJMC00,
                           GJMC00, PH0000, YXQ000, SXRQ00, MJRQ00, WZDW00, BZDW00, ZHL000,
                           CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000, BZ0000,
                           XZZD01, XZZD02, XZZD03, XZZD04)
    select v_id, m.WZID00, m.WZDMID, m.WZMC00, m.WZSXMC, m.GG0000, m.CJID00, m.CJMC00,
           m.GJMC00, m.PH0000, m.YXQ000, m.SXRQ00, m.MJRQ00, m.WZDW00, m.BZDW00, m.ZHL000,
           m.CRKSL0, m.BZDJ00, m.CGJ000, m.CKPFJ0, m.CKLSJ0, 1, m.JZJE00, m.BZ0000,
           m.XZZD01, m.XZZD02, m.XZZD03, m.XZZD04
      from WZ_RCKMX0 m
     where m.RCKID0 = v_doc.RCKID0
     order by m.RCKMXH;
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = v_user,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_id;
    perform SP_WZ_RKDTJ0(v_id, 0, v_user, v_doc.SHBMBH, '0');
    insert into WZ_CKRKGL (CKRCID, RKRCID) values (v_doc.RCKID0, v_id);
end
$$;

create or replace function wz_transfer_confirm(p_rckid0 numeric, p_qrr000 text,
                                               p_lyr000 text, p_kfbmbh numeric,
                                               OUT as_yhmsg0 text, OUT as_sysmsg text)
    returns record
    language plpgsql
    as $$
declare
    v_doc     record;
    v_line    record;
    v_dh      text;
    v_maker   bigint;
    v_user    bigint;
    v_id      bigint;
    v_mxh     bigint;
begin
    AS_YHMSG0 := '调拨确认';
    AS_SYSMSG := null;
    if P_KFBMBH is null then
        AS_SYSMSG := '没有指定调出库房，不能确认调拨单！';
        return;
    end if;

    select h.RCKID0, h.RCKLB0, h.RCKLX0, h.ZTBZ00, h.KFBMBH, h.FHBMMC, h.SHBMBH,
           trim(h.RCKDH0) as RCKDH0, b.BMMC00 as SHMC00, f.BMMC00 as FHMC00
      into v_doc
      from WZ_RCK000 h
      left join BM_BMBM00 b on b.BMBH00 = h.SHBMBH
      left join BM_BMBM00 f on f.BMBH00 = h.KFBMBH
     where h.RCKID0 = wz_key(P_RCKID0)
       for no key update of h;
    if not found then
        AS_SYSMSG := format('调拨单[%s]不存在！', P_RCKID0);
        return;
    end if;
    v_dh := coalesce(v_doc.RCKDH0, v_doc.RCKID0::text);
    if v_doc.RCKLB0 <> '2' or v_doc.RCKLX0 <> '36' then
        AS_SYSMSG := format('单据[%s]不是调拨单，不能调拨确认！', v_dh);
        return;
    end if;
    if v_doc.KFBMBH <> P_KFBMBH then
        AS_SYSMSG := format('调拨单[%s]不是本库房的调拨单！', v_dh);
        return;
    end if;
    if v_doc.ZTBZ00 <> '1' then
        AS_SYSMSG := format('调拨单[%s]当前状态为“%s”，只有已开单的调拨单才能确认！', v_dh,
                            case v_doc.ZTBZ00 when '2' then '已确认' when '3' then '已审核'
                                              when '4' then '已作废' when '5' then '已更正'
                                              else v_doc.ZTBZ00 end);
        return;
    end if;
    if v_doc.SHBMBH is null or v_doc.SHBMBH = v_doc.KFBMBH
       or not exists (select 1 from BM_WZKFB0 k where k.KFBMBH = v_doc.SHBMBH) then
        AS_SYSMSG := format('调拨单[%s]的调入部门不是其他库房，不能调拨！', v_dh);
        return;
    end if;
    if not exists (select 1 from WZ_RCKMX0 m where m.RCKID0 = v_doc.RCKID0) then
        AS_SYSMSG := format('调拨单[%s]没有明细，不能确认！', v_dh);
        return;
    end if;

    select y.YGBH00 into v_user
      from BM_YGBM00 y
     where upper(trim(y.XKH000)) = upper(trim(P_QRR000))
     order by y.YGBH00
     limit 1;
    if v_user is null then
        AS_SYSMSG := format('确认人[%s]不存在，不能确认调拨单！', coalesce(trim(P_QRR000), ''));
        return;
    end if;
    if trim(coalesce(P_LYR000, '')) ~ '^[0-9]{1,18}$' then
        v_maker := trim(P_LYR000)::bigint;
    end if;

    perform wz_kc_lock_items_of(array[v_doc.KFBMBH, v_doc.SHBMBH],
                                array(select m.WZID00 from WZ_RCKMX0 m
                                       where m.RCKID0 = v_doc.RCKID0));

    -- The transfer-out: its status trigger posts the lines (SP_WZ_CKJZ00).
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = v_user,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_doc.RCKID0;

    -- The transfer-in, numbered by the commit in the receiver's series.
    v_id := nextval('SQ_WZ_RCK000_RCKID0');
    insert into WZ_RCK000 (RCKID0, RCKLB0, RCKLX0, KFBMBH, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                           KDRQ00, KDSJ00, RKYGBH)
    values (v_id, '1', '35', v_doc.SHBMBH, v_doc.KFBMBH,
            coalesce(nullif(trim(v_doc.FHBMMC), ''), v_doc.FHMC00),
            v_doc.SHBMBH, v_doc.SHMC00,
            to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),
            v_maker);
    insert into WZ_DJHDQ0 (RCKID0, DJHLX0, CRKBZ0)
    values (v_id, SF_WZ_DJHXL0('WZ_RCK000', v_doc.SHBMBH), '1');
    for v_line in
        select m.* from WZ_RCKMX0 m where m.RCKID0 = v_doc.RCKID0 order by m.RCKMXH
    loop
        v_mxh := nextval('SQ_WZ_RCKMX0_RCKMXH');
        insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00,
                               CJMC00, GJMC00, PH0000, YXQ000, SXRQ00, MJRQ00, WZDW00, BZDW00,
                               ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, CKLSJ0, KL0000, ZJE000,
                               BZ0000, XZZD01, XZZD02, XZZD03, XZZD04)
        values (v_mxh, v_id, v_line.WZID00, v_line.WZDMID, v_line.WZMC00, v_line.WZSXMC,
                v_line.GG0000, v_line.CJID00, v_line.CJMC00, v_line.GJMC00, v_line.PH0000,
                v_line.YXQ000, v_line.SXRQ00, v_line.MJRQ00, v_line.WZDW00, v_line.BZDW00,
                v_line.ZHL000, v_line.CRKSL0, v_line.BZDJ00, v_line.CGJ000, v_line.CKPFJ0,
                v_line.CKLSJ0, 1, v_line.JZJE00, v_line.BZ0000, v_line.XZZD01,
                v_line.XZZD02, v_line.XZZD03, v_line.XZZD04);
        insert into WZ_CKRKMXGL (CKMXID, RKMXID) values (v_line.RCKMXH, v_mxh);
    end loop;
    update WZ_RCK000
       set ZTBZ00 = '2', QRJSR0 = v_user,
           QRRQ00 = to_char(clock_timestamp(), 'YYYYMMDD'),
           QRSJ00 = to_char(clock_timestamp(), 'HH24:MI:SS')
     where RCKID0 = v_id;
    perform SP_WZ_RKDTJ0(v_id, 0, v_user, v_doc.SHBMBH, '0');
    insert into WZ_CKRKGL (CKRCID, RKRCID) values (v_doc.RCKID0, v_id);
end
$$;

create or replace function sp_wz_wzxx00_yysfxm(ad_wzid00 numeric, ad_wzdmid numeric,
                                               OUT as_sysmsg text, OUT as_usmsg0 text)
    returns record
    language plpgsql
    as $$
declare
    v_row      record;
    v_category record;
    v_prefix   text;
    v_serial   integer;
    v_name     text;
    v_id       bigint;
begin
    as_SYSMSG := null;
    as_USMSG0 := null;
    select x.WZID00, x.SFXMID, x.SFXMLB, x.WZGG00, x.JLDW00, x.LSJ000, x.CKDJ00, d.WZMC00
      into v_row
      from WZ_WZXX00 x
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
     where x.WZID00 = wz_key(ad_WZID00) and x.WZDMID = wz_key(ad_WZDMID)
       for update of x;
    if not found then
        as_USMSG0 := '生成收费项目失败';
        as_SYSMSG := format('物资信息[%s]不存在', ad_WZID00);
        return;
    end if;
    if v_row.SFXMID is not null then
        return;
    end if;
    if v_row.SFXMLB is null then
        as_USMSG0 := '生成收费项目失败';
        as_SYSMSG := format('物资[%s]没有收费项目类别', trim(v_row.WZMC00));
        return;
    end if;
    -- The category row is locked: items of one category are numbered one at a time.
    select SFXMID, trim(BH0000) as BH0000, JSXM00, TZRQ00, GJBM00
      into v_category
      from BM_YYSFXM
     where SFXMID = v_row.SFXMLB
       for update;
    if not found or v_category.JSXM00 <> '2' or v_category.TZRQ00 is not null
       or coalesce(v_category.BH0000, '') = '' then
        as_USMSG0 := '生成收费项目失败';
        as_SYSMSG := format('物资[%s]的收费项目类别不存在或已停用', trim(v_row.WZMC00));
        return;
    end if;
    v_prefix := v_category.BH0000;
    select coalesce(max(substr(BH0000, length(v_prefix) + 1)::integer), 0) + 1
      into v_serial
      from BM_YYSFXM
     where left(BH0000, length(v_prefix)) = v_prefix
       and length(BH0000) = length(v_prefix) + 4
       and substr(BH0000, length(v_prefix) + 1) ~ '^[0-9]{4}$';
    if v_serial > 9999 then
        as_USMSG0 := '生成收费项目失败';
        as_SYSMSG := format('收费项目类别[%s]下的编号已用完', v_prefix);
        return;
    end if;
    v_name := left(trim(v_row.WZMC00)
                   || coalesce('(' || nullif(trim(v_row.WZGG00), '') || ')', ''), 100);
    insert into BM_YYSFXM (BH0000, XMMC00, DW0000, SFJE00, GJBM00, PYSM00, WBSM00,
                           JSXM00, FLAG00)
         select v_prefix || lpad(v_serial::text, 4, '0'), v_name, trim(v_row.JLDW00),
                coalesce(nullif(v_row.LSJ000, 0), v_row.CKDJ00, 0), v_category.GJBM00,
                i.py, i.wb, '1', '1'
           from wz_pywb(v_name, 20) i
      returning SFXMID into v_id;
    update WZ_WZXX00 set SFXMID = v_id where WZID00 = v_row.WZID00;
end
$$;

create or replace function sp_yj_getbrxx(INOUT pbrid00 numeric, INOUT pmzzybz text,
                                         INOUT pzyhghh text, OUT pzyghid numeric,
                                         OUT pxm0000 text, OUT pxb0000 text,
                                         OUT pcsrq00 text, OUT pksmc00 text,
                                         OUT pybmc00 text, OUT pybbrlb text,
                                         OUT pmzye00 numeric, OUT pbrnl00 integer)
    returns record
    language plpgsql
    stable
    as $$
declare
    v_number text := trim(coalesce(PZYHGHH, ''));
    v_ghid   numeric;
    v_patient bigint;
    v_birth  date;
begin
    if coalesce(trim(PMZZYBZ), '') = '0' and v_number <> '' then
        select g.ghid00, g.brid00 into v_ghid, v_patient
          from sf_brxxb0 g where trim(g.ghh000) = v_number
         order by g.ghid00 desc limit 1;
    elsif coalesce(PBRID00, 0) <> 0 then
        v_patient := PBRID00;
        select g.ghid00, trim(g.ghh000) into v_ghid, v_number
          from sf_brxxb0 g where g.brid00 = wz_key(PBRID00)
         order by g.ghid00 desc limit 1;
    end if;
    if v_patient is null then
        raise exception '病人信息不存在！';
    end if;
    select trim(b.BRXM00), trim(b.XB0000), b.CSRQ00, trim(b.FBMC00), trim(b.YBBRLB), b.MZYE00,
           trim(k.BMMC00)
      into PXM0000, PXB0000, PCSRQ00, PYBMC00, PYBBRLB, PMZYE00, PKSMC00
      from BM_BRXXB0 b
      left join sf_brxxb0 g on g.ghid00 = v_ghid
      left join BM_BMBM00 k on k.BMBH00 = g.ksbmbh
     where b.BRID00 = v_patient;
    if not found then
        raise exception '病人信息不存在！';
    end if;
    PZYHGHH := v_number;
    PZYGHID := v_ghid;
    PBRID00 := v_patient;
    PMZZYBZ := '0';
    if PCSRQ00 ~ '^[0-9]{8}$' then
        begin
            v_birth := to_date(PCSRQ00, 'YYYYMMDD');
            PBRNL00 := extract(year from age(clock_timestamp()::date, v_birth))::integer;
        exception when others then
            PBRNL00 := null;
        end;
    end if;
end
$$;

create or replace function sp_wz_kssfwzwh(pksbmbh numeric, pwzid00 numeric, poper00 text)
    returns void
    language plpgsql
    as $$
declare
    v_oper text := coalesce(POPER00, '');
begin
    if v_oper not in ('A', 'AA', 'D', 'AD') then
        raise exception '科室收费物资维护的操作[%]无效！', coalesce(POPER00, '')
            using errcode = 'WZ422';
    end if;
    if PWZID00 is null or not exists (select 1 from WZ_WZXX00 where WZID00 = wz_key(PWZID00)) then
        raise exception '物资信息[%]不存在！', coalesce(PWZID00::text, '')
            using errcode = 'WZ422';
    end if;
    if v_oper in ('A', 'D') and PKSBMBH is null then
        raise exception '没有指定科室！' using errcode = 'WZ422';
    end if;
    if v_oper = 'A' then
        if not exists (select 1 from BM_BMBM00 where BMBH00 = wz_key(PKSBMBH)) then
            raise exception '科室[%]不存在！', PKSBMBH using errcode = 'WZ422';
        end if;
        insert into WZ_KSSFWZ (KSBMBH, WZID00) values (PKSBMBH, PWZID00)
            on conflict do nothing;
    elsif v_oper = 'AA' then
        insert into WZ_KSSFWZ (KSBMBH, WZID00)
             select b.BMBH00, PWZID00
               from BM_BMBM00 b
              where b.CZBZ00 in ('0', '1')
                and b.BMXZ00 in ('1', '5', '9')
                and b.FLAG00 = '1'
             on conflict do nothing;
    elsif v_oper = 'D' then
        delete from WZ_KSSFWZ where KSBMBH = wz_key(PKSBMBH) and WZID00 = wz_key(PWZID00);
    else
        delete from WZ_KSSFWZ where WZID00 = wz_key(PWZID00);
    end if;
end
$$;

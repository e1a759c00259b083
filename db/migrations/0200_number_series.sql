-- The series a stock document is numbered in, decided in one place.
--
-- WZ_DJHSFACKFL "Y" numbers the documents of each storeroom in a series of its own
-- ('WZ_RCK000_' + storeroom), anything else in one series for all storerooms
-- ('WZ_RCK000'). The workstation's saves, the receipt of an issue by another storeroom,
-- the reversals and the plan transfer all draw numbers for the documents of one
-- storeroom: when they read the switch differently (the first row of the parameter
-- against the last one, its name with or without blanks, an empty value as "N" or as
-- missing) two documents of one storeroom are numbered in two series and get the same
-- number. So the switch is read here only, and the program takes its value from here
-- when it loads the parameters.
--
-- How it is read: the row of XT_XTCS00 named WZ_DJHSFACKFL (blanks around the name do
-- not matter) that was entered last, as the program loads every "WZ_" parameter, its
-- value trimmed; "Y" switches numbers per storeroom on, anything else, no value and no
-- row leave them off.
create function SF_WZ_DJHSFACKFL() returns text
    language sql stable
    as $$
    select coalesce((select case when trim(p.VALUE0) = 'Y' then 'Y' else 'N' end
                       from XT_XTCS00 p
                      where trim(p.NAME00) = 'WZ_DJHSFACKFL'
                      order by p.CSID00 desc
                      limit 1), 'N')
    $$;

-- The series of the documents of table P_TableName ('WZ_RCK000', 'WZ_PCTJ00' ...) of
-- the storeroom P_KFBMBH, for SF_WZ_GETDJH and WZ_DJHDQ0.
create function SF_WZ_DJHXL0(P_TableName text, P_KFBMBH bigint) returns text
    language sql stable
    as $$
    select case when SF_WZ_DJHSFACKFL() = 'Y' and P_KFBMBH is not null
                then upper(trim(P_TableName)) || '_' || P_KFBMBH
                else upper(trim(P_TableName)) end
    $$;

-- The transfer of a plan into stock, as 0060 made it, numbered in the series above.
create or replace function TR_WZ_CGJH00_ZRRK() returns trigger
    language plpgsql
    as $$
declare
    v_type      char(2);
    v_series    text;
    v_decimals  integer;
    v_store     text;
    v_line      record;
    v_supplier  record;
    v_doc       bigint;
begin
    select RCKBBH into v_type
      from BM_RCKLB0
     where trim(RCKBMC) = '采购入库' and RCKBZ0 = '1' and SFYX00 = 'Y'
     order by RCKBBH
     limit 1;
    if not found then
        raise exception '没有入库类型“采购入库”，采购计划单[%]不能转入！', new.CGJHDH;
    end if;
    v_series := SF_WZ_DJHXL0('WZ_RCK000', new.CGKSBH);
    v_decimals := case wz_parameter('WZ_SYDJJEBLSWXS', '2') when '4' then 4 when '3' then 3
                                                            else 2 end;
    select trim(BMMC00) into v_store from BM_BMBM00 where BMBH00 = new.CGKSBH;

    -- The stored lines must carry what a stock-in needs.
    for v_line in
        select m.CGMXID, trim(m.WZMC00) as name, m.SGSL00, m.CGDJ00,
               nullif(trim(m.GYSMC0), '') as supplier, x.BZBHSL
          from WZ_CGJHMX m
          left join WZ_WZXX00 x on x.WZID00 = m.WZID00
         where m.CGJHDH = new.CGJHDH
         order by m.CGMXID
    loop
        if v_line.CGDJ00 is null then
            raise exception '物资【%】单价不能为空!', v_line.name;
        elsif v_line.supplier is null then
            raise exception '物资【%】供应商不能为空!', v_line.name;
        elsif v_line.SGSL00 is null then
            raise exception '物资【%】实购数量不能为空!', v_line.name;
        elsif v_line.SGSL00 < 0 then
            raise exception '物资【%】实购数量不能小于0!', v_line.name;
        elsif v_line.SGSL00 <> 0 and coalesce(v_line.BZBHSL, 0) <= 0 then
            raise exception '物资【%】的包装数量无效，不能转入！', v_line.name;
        end if;
    end loop;

    for v_supplier in
        select trim(m.GYSMC0) as name, min(m.CGMXID) as first
          from WZ_CGJHMX m
         where m.CGJHDH = new.CGJHDH and m.SGSL00 <> 0
         group by trim(m.GYSMC0)
         order by min(m.CGMXID)
    loop
        v_doc := nextval('SQ_WZ_RCK000_RCKID0');
        insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH, SHBMMC,
                               RCKDH0, KDRQ00, KDSJ00, RKYGBH, CGYGBH, BZ0000)
        values (v_doc, '1', new.CGKSBH, v_type,
                (select min(g.GHDWID) from BM_WZGHDW g
                  where g.GHDWMC = v_supplier.name and g.ZFBZ00 <> '1'),
                v_supplier.name, new.CGKSBH, v_store,
                SF_WZ_GETDJH(v_series, '1'),
                to_char(clock_timestamp(), 'YYYYMMDD'), to_char(clock_timestamp(), 'HH24:MI:SS'),
                new.CGQRR0, new.CGQRR0, '采购计划' || new.CGJHDH);

        insert into WZ_RCKMX0 (RCKMXH, RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, CJID00,
                               CJMC00, GJMC00, WZDW00, BZDW00, ZHL000, CRKSL0, BZDJ00, CGJ000,
                               CKPFJ0, CKLSJ0, KL0000, ZJE000, ZBQNM0, ZBXH00, BZ0000,
                               XZZD01, XZZD02, XZZD03, XZZD04)
        select nextval('SQ_WZ_RCKMX0_RCKMXH'), v_doc, l.*
          from (select m.WZID00, x.WZDMID, trim(m.WZMC00), trim(m.WZSXMC),
                       coalesce(nullif(trim(m.WZGG00), ''), x.WZGG00),
                       m.SCCJID, nullif(trim(m.SCCJZW), ''), x.GJMC00, x.JLDW00,
                       coalesce(nullif(trim(m.WZDW00), ''), x.BZDW00), x.BZBHSL,
                       m.SGSL00 * x.BZBHSL, m.CGDJ00,
                       wz_round_amount(m.CGDJ00 / x.BZBHSL, 4),
                       wz_round_amount(m.CGDJ00 / x.BZBHSL, 4),
                       x.LSJ000, 1,
                       wz_round_amount(m.SGSL00 * m.CGDJ00, v_decimals),
                       m.ZBQNM0, nullif(trim(m.ZBXH00), ''), nullif(trim(m.BZ0000), ''),
                       m.XZZD01, m.XZZD02, m.XZZD03, m.XZZD04
                  from WZ_CGJHMX m
                  join WZ_WZXX00 x on x.WZID00 = m.WZID00
                 where m.CGJHDH = new.CGJHDH
                   and m.SGSL00 <> 0
                   and trim(m.GYSMC0) = v_supplier.name
                 order by m.CGMXID) l;
    end loop;
    return new;
end
$$;

-- The transfer of an audited purchase plan into stock: when a plan becomes '4', the
-- database makes its stock-ins from the plan's stored lines, one per supplier, in the
-- same transaction. They are ordinary entered stock-ins (status '1') that go through the
-- stock-in confirmation, which posts them.

-- The amounts' rounding of the client: R(x * 10^n + 4.99 * 10^-(n+3)) / 10^n, R rounding
-- to nearest with ties to even, here in exact decimal arithmetic.
create function wz_round_amount(x numeric, n integer) returns numeric
    language sql immutable
    as $$
    select round(case when y - f > 0.5 then f + 1
                      when y - f < 0.5 then f
                      when mod(abs(f), 2) = 0 then f
                      else f + 1 end / power(10::numeric, n), n)
      from (select y, floor(y) as f
              from (select x * power(10::numeric, n) + 4.99 * power(10::numeric, -(n + 3)) as y) s) t
    $$;

-- The value of a system parameter as the client loads it: the row entered last.
create function wz_parameter(p_name text, p_default text) returns text
    language sql stable
    as $$
    select coalesce((select nullif(trim(VALUE0), '')
                       from XT_XTCS00
                      where NAME00 = p_name
                      order by CSID00 desc
                      limit 1), p_default)
    $$;

-- The stock-ins of a transferred plan. Lines are grouped by their supplier name (the
-- supplier id of a line may be stale: the plan windows change names only), which also
-- finds the supplier's id; a line bought in a quantity of 0 is left out. Each line is
-- stored in packages as the stock-in windows store them, so the document opens in the
-- stock-in input and modification windows as it was made:
--   CRKSL0 = SGSL00 x units per package     ZHL000 = units per package
--   BZDJ00 = CGDJ00 (price of one package)  CGJ000 = CKPFJ0 = CGDJ00 / units, 4 decimals
--   ZJE000 = SGSL00 x CGDJ00, rounded as the amounts are (WZ_SYDJJEBLSWXS)
-- The number comes from SF_WZ_GETDJH in the series of the stock-in window
-- (per storeroom when WZ_DJHSFACKFL is "Y"); buyer and maker are the transferring user.
create function TR_WZ_CGJH00_ZRRK() returns trigger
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
    v_series := case when wz_parameter('WZ_DJHSFACKFL', 'N') = 'Y'
                     then 'WZ_RCK000_' || new.CGKSBH else 'WZ_RCK000' end;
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

create trigger TR_WZ_CGJH00_ZRRK
    after update of CGJHBZ on WZ_CGJH00
    for each row
    when (new.CGJHBZ = '4' and old.CGJHBZ is distinct from '4')
    execute function TR_WZ_CGJH00_ZRRK();

insert into WZ_CFQ000 (CFQMC0, BZ0000) values
    ('TR_WZ_CGJH00_ZRRK', '采购计划单转入时生成入库单');

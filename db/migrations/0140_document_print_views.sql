-- What the document prints read: the master and detail views of the template prints,
-- the lines of the correction notes, the categories of the layout-file prints, and the
-- amount in Chinese capitals.

-- A stored 'YYYYMMDD' date as "YYYY年MM月DD日" (NULL for anything else), as the prints
-- write made, confirmed and audited dates.
create function wz_zwrq(p_date text) returns text
    language sql immutable
    as $$
        select case when trim(p_date) ~ '^[0-9]{8}$'
                    then substr(trim(p_date), 1, 4) || '年' || substr(trim(p_date), 5, 2) || '月'
                         || substr(trim(p_date), 7, 2) || '日'
               end
    $$;

-- The amount in Chinese capital numerals as the documents print it ("壹佰元整"): rounded to
-- cents half away from zero, the words of its absolute value, "零元" for zero, NULL for
-- NULL and for an amount beyond 9999999999999.99. It writes exactly what the client's
-- own routine writes.
create function SP_BM_RMB000(p_amount numeric) returns text
    language plpgsql immutable
    as $$
declare
    numerals constant text := '零壹贰叁肆伍陆柒捌玖';
    units constant text := '分角元拾佰仟万拾佰仟亿拾佰仟万';
    cents numeric;
    digits text;
    n integer;
    d integer;
    u text;
    result text := '';
begin
    if p_amount is null then
        return null;
    end if;
    cents := abs(round(p_amount, 2)) * 100;
    if cents > 999999999999999 then
        return null;
    end if;
    if cents = 0 then
        return '零元';
    end if;
    digits := trunc(cents)::bigint::text;
    n := length(digits);
    for i in 1 .. n loop
        d := substr(digits, i, 1)::integer;
        u := substr(units, n - i + 1, 1);
        if d <> 0 then
            result := result || substr(numerals, d + 1, 1) || u;
        elsif u not in ('亿', '万', '元') then
            if i = n then
                if right(result, 1) = '零' then
                    result := left(result, -1);
                end if;
                result := result || '整';
            elsif right(result, 1) <> '零' then
                result := result || '零';
            end if;
        else
            if right(result, 1) = '零' then
                result := left(result, -1);
            end if;
            -- No 万 straight after 亿: 100000000 is 壹亿元, not 壹亿万元.
            if right(result, 1) <> '亿' or u = '元' then
                result := result || u || '零';
            else
                result := result || '零';
            end if;
        end if;
    end loop;
    return result;
end
$$;

-- The category of every product for the layout-file prints: WZLBBH the code of its most
-- detailed category (level-2 code, followed by the level-3 code when it has one), WZLB00
-- that category's name; the codes and names of the three levels beside them.
create view VW_WZ_WZLB00 as
    select c.WZDMID,
           coalesce(case when c.EJFLID is not null then concat(c.YJFLBH, substr(d.WZDMBM, 4, 2)) end,
                    c.YJFLBH, c.WZSXBH) as WZLBBH,
           c.WZLBMC as WZLB00,
           c.WZSXBH, c.WZSXMC, c.YJFLBH, c.WZEJFL, c.EJFLMC
      from VW_WZ_WZDMLB c
      join BM_WZDM00 d on d.WZDMID = c.WZDMID;

-- Document lines for queries, reversal and printing: the lines in packages as the
-- document windows show them, CXSL00 the quantity not yet reversed (the line's own
-- quantity plus the quantities of the lines that reverse it) and CKZJE0 the line at its
-- issue price.
create view VW_WZ_RCKCX0 as
    select v.*,
           v.CRKSL0 + coalesce((select sum(r.CRKSL0) from WZ_RCKMX0 r
                                 where r.CXMXID = v.RCKMXH and r.RCKMXH <> v.RCKMXH), 0)
               as CXSL00,
           v.CKPFJ0 * v.CRKSL0 as CKZJE0
      from VW_WZ_RCKMX0 v;

-- The header row of a template print: every column of the document header with its
-- names, the dates written out in Chinese, the supplier's code and bank, and the
-- number of lines.
create view VW_WZ_RCK000_MSQL as
    select h.*,
           wz_zwrq(h.KDRQ00) as ZWKDRQ,
           wz_zwrq(h.QRRQ00) as ZWQRRQ,
           wz_zwrq(h.SHRQ00) as ZWSHRQ,
           g.GHDWBH,
           g.KHYY00,
           g.YHZH00,
           (select count(*) from WZ_RCKMX0 m where m.RCKID0 = h.RCKID0) as MXTS00
      from VW_WZ_RCK000 h
      left join BM_WZGHDW g on g.GHDWID = h.FHBMBH;

-- The lines of a stock-in for printing: in packages, with the categories.
create view VW_WZ_RCK000_DSQL_RK as
    select v.*, l.WZLBBH, l.WZLB00
      from VW_WZ_RCKMX0 v
      left join VW_WZ_WZLB00 l on l.WZDMID = v.WZDMID;

-- The lines of a stock-out (and of a supplier return) for printing: in measuring units
-- at the issue price, with the categories and the issue amount.
create view VW_WZ_RCK000_DSQL_CK as
    select v.*, l.WZLBBH, l.WZLB00, v.CKPFJ0 * v.CRKSL0 as CKZJE0
      from VW_WZ_RCKMX0 v
      left join VW_WZ_WZLB00 l on l.WZDMID = v.WZDMID;

-- The lines of a loss report for printing; the line's remark is the reason.
create view VW_WZ_RCK000_DSQL_BS as
    select v.*, l.WZLBBH, l.WZLB00, v.BZ0000 as BSYY00
      from VW_WZ_RCKMX0 v
      left join VW_WZ_WZLB00 l on l.WZDMID = v.WZDMID;

-- A purchase plan for printing: its header with the names and the audit date written
-- out, and its lines with the planned amount.
create view VW_WZ_CGJH00_MSQL as
    select p.*,
           wz_zwrq(p.CGJHRQ) as ZWJHRQ,
           wz_zwrq(p.CGQRRQ) as ZWQRRQ,
           (select sum(m.JHSL00 * m.CGDJ00) from WZ_CGJHMX m where m.CGJHDH = p.CGJHDH) as JHZJE0
      from VW_WZ_CGJH00 p;

create view VW_WZ_CGJH00_DSQL as
    select m.*, m.JHSL00 * m.CGDJ00 as CGJE00
      from VW_WZ_CGJHMX m;

-- The stock-in summary: payment notice numbers, the summary by category and the
-- suppliers the summary window offers.

-- Payment notice numbers: the storeroom's id padded to 3 characters, then a value of
-- this sequence padded to 6 digits.
create sequence sq_wz_rck000_fkdxh0;

-- The documents of one payment notice are found by its number.
create index WZ_RCK000_FKDXH0 on WZ_RCK000 (FKDXH0);

-- The document numbers a payment notice was printed for: their trimmed RCKDH0 joined
-- by "," in number order; NULL when no document carries the notice number.
create function SP_WZ_RCKDH0_TJ(p_fkdxh0 text) returns text
    language sql stable
    as $$
        select string_agg(trim(h.RCKDH0), ',' order by trim(h.RCKDH0), h.RCKID0)
          from WZ_RCK000 h
         where h.FKDXH0 = trim(p_fkdxh0)
           and h.RCKDH0 is not null
    $$;

-- The summary of a stock-in selection by category. The caller writes one input row per
-- document line under the run id AD_IDIN00: WZSXMC the level-1 category name, WZGG00
-- its code, WZMC00 the level-2 category name, JCS000 the line amount. The result rows,
-- under the new run id AD_ID0000, hold one row per level-1 and level-2 category in
-- the order of the level-1 code and the names (TJPX00 from 1): WZMC00 the level-1 name,
-- WZSXMC the level-2 name (as the summary prints them under "一级分类" and "二级分类"),
-- SJCJE0 the summed amount as text with at least 2 decimals. The input rows are left
-- alone; the caller deletes both runs. AS_YHMSG0 is empty on success.
create function SP_WZ_RKDHZ0(AD_IDIN00 bigint,
                             out AD_ID0000 bigint, out AS_YHMSG0 text, out AS_SYSMSG text)
    language plpgsql volatile
    as $$
begin
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AD_IDIN00 is null then
        AS_YHMSG0 := '汇总编号为空，不能汇总！';
        return;
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, WZMC00, WZSXMC, WZGG00, JCS000, SJCJE0)
    select AD_ID0000,
           row_number() over (order by g.code nulls last, g.level1 nulls last,
                                       g.level2 nulls last),
           left(g.level1, 30), g.level2, g.code, g.amount,
           to_char(g.amount, 'FM999999999999990.0099')
      from (select trim(t.WZGG00) as code, trim(t.WZSXMC) as level1,
                   trim(t.WZMC00) as level2, coalesce(sum(t.JCS000), 0) as amount
              from WZ_TEMP00 t
             where t.TJID00 = AD_IDIN00
             group by trim(t.WZGG00), trim(t.WZSXMC), trim(t.WZMC00)) g;
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '入库单汇总失败！';
        AS_SYSMSG := SQLERRM;
end;
$$;

-- The suppliers of a storeroom's audited and corrected stock-ins, as the summary
-- window's supplier lookup lists them: one row per storeroom and supplier, WFKBZ 'Y'
-- when one of its documents is not paid yet, YFKBZ 'Y' when one is paid.
create view VW_WZ_RKHZGHDW as
    select max(trim(h.FHBMMC))::varchar(60) as FHBMMC,
           h.FHBMBH,
           h.KFBMBH,
           max(g.GHDWBH)::varchar(10) as GHDWBH,
           max(g.PYSM00) as PYSM00,
           max(g.WBSM00) as WBSM00,
           case when bool_or(coalesce(h.FKZT00, ' ') <> '1') then 'Y' else 'N' end as WFKBZ,
           case when bool_or(h.FKZT00 = '1') then 'Y' else 'N' end as YFKBZ
      from WZ_RCK000 h
      left join BM_WZGHDW g on g.GHDWID = h.FHBMBH
     where h.RCKLB0 = '1'
       and h.ZTBZ00 in ('3', '5')
       and h.FHBMBH is not null
     group by h.KFBMBH, h.FHBMBH;

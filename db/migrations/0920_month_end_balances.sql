-- Month-end balances and the stock of a storeroom at an instant.
--
-- A formal month close keeps what every item row of the storeroom held at the month's
-- end: WZ_YJKCRQ names the month ends that have balances (a month end at which the
-- storeroom held nothing has its row there and none in WZ_YJKC00), WZ_YJKC00 holds
-- quantity, amount and the weighted average unit price (amount / quantity) per item row.
-- The stock at any instant is then the balances of the last month end on or before it
-- plus the posted movements (VW_WZ_YDMX00) after that month end up to the instant, so a
-- past-stock query reads at most a month of movements instead of the whole history.

create table WZ_YJKCRQ (
    YKBMBH  bigint       not null,          -- storeroom
    JZRQ00  char(8)      not null,          -- month end 'YYYYMMDD'
    JZSJ00  char(8)      not null,          -- 'HH24:MI:SS' of the close instant
    CJSJ00  timestamp(0) not null default clock_timestamp()::timestamp(0),
    primary key (YKBMBH, JZRQ00, JZSJ00)
);

create table WZ_YJKC00 (
    YKBMBH  bigint       not null,
    JZRQ00  char(8)      not null,
    JZSJ00  char(8)      not null,
    WZID00  bigint       not null,          -- item row holding stock
    KCSL00  numeric      not null,          -- quantity in measuring units
    KCJE00  numeric      not null,          -- amount
    JQPJDJ  numeric,                        -- weighted average unit price, amount / quantity
    primary key (YKBMBH, JZRQ00, JZSJ00, WZID00),
    -- Deferred: the close writes the balances before their header (below).
    constraint WZ_YJKC00_YJKCRQ foreign key (YKBMBH, JZRQ00, JZSJ00)
        references WZ_YJKCRQ (YKBMBH, JZRQ00, JZSJ00) deferrable initially deferred
);

-- The stock of storeroom p_storeroom at the instant (p_date 'YYYYMMDD', p_time
-- 'HH24:MI:SS'), per item row: the balances of the last month end on or before the
-- instant plus every posted movement after it up to the instant. Item rows that hold
-- neither quantity nor amount are left out. Every opening and past stock reads this.
-- (Instants compare as char(8) pairs, so that the index by storeroom and confirmation
-- instant serves.)
create function wz_stock_at(p_storeroom bigint, p_date text, p_time text)
    returns table (WZID00 bigint, qty numeric, amount numeric)
    language plpgsql stable
    as $$
declare
    v_date text := '';
    v_time text := '';
begin
    select r.JZRQ00, r.JZSJ00 into v_date, v_time
      from WZ_YJKCRQ r
     where r.YKBMBH = p_storeroom
       and (r.JZRQ00::text, r.JZSJ00::text) <= (p_date, p_time)
     order by r.JZRQ00 desc, r.JZSJ00 desc
     limit 1;
    if not found then
        v_date := '';
        v_time := '';
    end if;
    return query
    select s.WZID00, sum(s.qty), sum(s.amount)
      from (select b.WZID00, b.KCSL00 as qty, b.KCJE00 as amount
              from WZ_YJKC00 b
             where b.YKBMBH = p_storeroom
               and b.JZRQ00 = v_date
               and b.JZSJ00 = v_time
            union all
            select y.WZID00, y.YDSL00, y.YDJE00
              from VW_WZ_YDMX00 y
             where y.KCBMBH = p_storeroom
               and (y.QRRQ00, y.QRSJ00) > (v_date::bpchar, v_time::bpchar)
               and (y.QRRQ00, y.QRSJ00) <= (p_date::bpchar, p_time::bpchar)) s
     group by s.WZID00
    having sum(s.qty) <> 0 or sum(s.amount) <> 0;
end
$$;

-- Stock of the storeroom AS_KSBH00 at the instant as_KCCXRQ ('YYYYMMDD') as_KCCXSJ
-- ('HH24:MI:SS'), per item row of the codes like AS_WZLX00, the price the amount makes;
-- as 0802 made it, from the month-end balances on.
create or replace function SP_WZ_GWKCCX1(AS_KSBH00 bigint, AS_WZLX00 text, as_KCCXRQ text,
                                         as_KCCXSJ text,
                                         out AD_ID0000 bigint, out AS_YHMSG0 text,
                                         out AS_SYSMSG text)
    language plpgsql volatile
    as $$
declare
    v_time text := coalesce(nullif(trim(as_KCCXSJ), ''), '23:59:59');
begin
    AD_ID0000 := null;
    AS_YHMSG0 := null;
    AS_SYSMSG := null;
    if AS_KSBH00 is null then
        AS_YHMSG0 := '没有指定库房，不能查询库存！';
        return;
    end if;
    if wz_date8(as_KCCXRQ) is null then
        AS_YHMSG0 := '库存日期无效！';
        AS_SYSMSG := format('库存日期[%s]', coalesce(as_KCCXRQ, ''));
        return;
    end if;
    if v_time !~ '^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$' then
        AS_YHMSG0 := '库存时间无效！';
        AS_SYSMSG := format('库存时间[%s]', v_time);
        return;
    end if;
    AD_ID0000 := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, WZID00, WZSXMC, WZMC00, WZGG00, WZXH00, WZDW00,
                           JSJE00, JSSL00, ZJJE00, KSMC00, SHBMMC)
    select AD_ID0000,
           row_number() over (order by d.WZDMBM, g.WZID00),
           g.WZID00, s.WZSXMC, left(d.WZMC00, 30), x.WZGG00, x.WZXH00, x.JLDW00,
           case when g.qty <> 0 then round(g.amount / g.qty, 4) end,
           g.qty, g.amount, left(d.PYSM00, 60), left(d.WBSM00, 30)
      from wz_stock_at(AS_KSBH00, as_KCCXRQ, v_time) g
      join WZ_WZXX00 x on x.WZID00 = g.WZID00
      join BM_WZDM00 d on d.WZDMID = x.WZDMID
      left join BM_WZSX00 s on s.WZSXBH = coalesce(d.WZSX00, substr(d.WZDMBM, 1, 1))
     where coalesce(d.WZDMBM, '') like coalesce(nullif(AS_WZLX00, ''), '%');
exception
    when others then
        AD_ID0000 := null;
        AS_YHMSG0 := '过往库存查询失败！';
        AS_SYSMSG := SQLERRM;
end
$$;

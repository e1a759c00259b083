-- Routines that the document windows call: text keys that match empty with empty,
-- pinyin and wubi initials, document numbers and the validity/expiry conversions.

-- Batch-match key: a text that may be empty (a batch number, a free field) as a key in
-- which NULL, '' and blanks are one and the same empty text, so that an empty batch
-- matches an empty value. Appending a tag to both sides (trim(PH0000)||'PH' =
-- ?||'PH') does not do it: NULL||'PH' is NULL, and a NULL batch and a '' batch stay
-- different values, so that form never matches an empty batch. Write instead either
--     wz_key(PH0000) = wz_key(?)
--     concat(trim(PH0000), 'PH') = concat(trim(?), 'PH')
-- (concat skips NULL arguments). Both treat NULL, '' and blanks alike.
create function wz_key(p_text text) returns text
    language sql immutable parallel safe
    as $$ select coalesce(trim(p_text), '') $$;


-- Pinyin and wubi initials of a text, for the initials columns (PYSM00, WBSM00).
--   - every Chinese character gives its initial from BM_HZSM00 (the most common reading
--     of the character, see db/initials/make_initials.py); a character the table does
--     not know gives nothing;
--   - ASCII letters and digits are kept, lower-cased; full-width ones (Ａ, １) count as
--     their ASCII forms;
--   - everything else (blanks, punctuation, Greek letters, Roman numerals ...) is
--     dropped;
--   - both results are lower case; an empty result is NULL (the hospital system keeps
--     an empty text as NULL), so NULL and '' give NULL, NULL.
-- P_LEN cuts both results to the width of the column they go to (the product's
-- initials are 10 wide, a supplier's 6 in its window, an approval number's 15); NULL or
-- 0 returns them whole, and the caller cuts.
create function wz_pywb(P_HZ text, P_LEN integer, out py text, out wb text)
    language sql stable parallel safe
    as $$
    select nullif(left(string_agg(case when c.ascii then c.ch else h.PYSM00::text end,
                                  '' order by c.n),
                       coalesce(nullif(P_LEN, 0), 1000000)), ''),
           nullif(left(string_agg(case when c.ascii then c.ch else h.WBSM00::text end,
                                  '' order by c.n),
                       coalesce(nullif(P_LEN, 0), 1000000)), '')
      from (select t.ch, t.n,
                   strpos('0123456789abcdefghijklmnopqrstuvwxyz', t.ch) > 0 as ascii
              from string_to_table(
                       lower(translate(P_HZ,
                           '０１２３４５６７８９ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ',
                           '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz')),
                       null) with ordinality t(ch, n)) c
      left join BM_HZSM00 h on h.HZ0000 = c.ch
    $$;

-- The initials procedure: P_HZ in, pinyin and wubi initials out, as a row
-- ("select * from SP_YK_GETPYWB(?)", "select py from SP_WZ_GETPYWB(name, 10)").
create function SP_YK_GETPYWB(P_HZ text, P_LEN integer default null, out py text, out wb text)
    language sql stable parallel safe
    as $$ select i.py, i.wb from wz_pywb(P_HZ, P_LEN) i $$;

-- The name under which the data module and the dictionary windows call it.
create function SP_WZ_GETPYWB(P_HZ text, P_LEN integer default null, out py text, out wb text)
    language sql stable parallel safe
    as $$ select i.py, i.wb from wz_pywb(P_HZ, P_LEN) i $$;

-- The two single-result forms that the approval-number window asks in one query.
create function SF_YJ_GETPYSM(P_HZ text) returns text
    language sql stable parallel safe
    as $$ select i.py from wz_pywb(P_HZ, null) i $$;

create function SF_YJ_GETWBSM(P_HZ text) returns text
    language sql stable parallel safe
    as $$ select i.wb from wz_pywb(P_HZ, null) i $$;


-- Document numbers.
--
-- SF_WZ_GETDJH(P_TableName, p_IOFLAG) returns the next 12-character number of the
-- series P_TableName ('WZ_RCK000', 'WZ_RCK000_' + storeroom for numbers per storeroom,
-- 'WZ_PCTJ00' ...; letter case and surrounding blanks do not matter):
--
--     D YYMMDD NNNNN     e.g. 124051500007
--
--     D       the direction p_IOFLAG, one digit ('1' in, '2' out)
--     YYMMDD  the server's date when the number is drawn
--     NNNNN   the counter of the series on that day, from 00001; in- and out-documents
--             of a series share it, so a number is unique within its series whatever the
--             direction, and the numbers of a day show the order the documents were saved
--
-- The counter lives in one row per series (WZ_DJHKZ0) that the call updates inside the
-- caller's transaction: a save that rolls back gives its number back, and saves of the
-- same series queue at that row until the one before them commits or rolls back. Draw
-- the number before taking other locks in the same transaction (the saves do it first)
-- and no two saves can wait for each other. The day only moves forward: a call that
-- waited across midnight continues the new day's counter instead of restarting an old
-- day's. More than 99999 numbers of one series on one day is an error.
create table WZ_DJHKZ0 (
    DJHLX0  varchar(60)  primary key,       -- series: the table name as given, upper case
    RQ0000  char(8)      not null,          -- day of the last number, 'YYYYMMDD'
    XH0000  integer      not null           -- last counter of that day
);

create function SF_WZ_GETDJH(P_TableName text, p_IOFLAG text) returns text
    language plpgsql volatile
    as $$
declare
    v_series text := upper(trim(P_TableName));
    v_flag   text := trim(p_IOFLAG);
    v_day    text;
    v_no     integer;
begin
    if v_series is null or v_series = '' then
        raise exception '取单据号失败: 没有单据类别' using errcode = 'invalid_parameter_value';
    end if;
    if v_flag is null or v_flag !~ '^[0-9]$' then
        raise exception '取单据号失败: 出入库标志[%]无效', coalesce(p_IOFLAG, '')
            using errcode = 'invalid_parameter_value';
    end if;
    -- The clock is read again in the update, after the row lock was granted.
    insert into WZ_DJHKZ0 as k (DJHLX0, RQ0000, XH0000)
         values (v_series, to_char(clock_timestamp(), 'YYYYMMDD'), 1)
    on conflict (DJHLX0) do update
            set XH0000 = case when greatest(k.RQ0000, to_char(clock_timestamp(), 'YYYYMMDD'))
                                   = k.RQ0000
                              then k.XH0000 + 1 else 1 end,
                RQ0000 = greatest(k.RQ0000, to_char(clock_timestamp(), 'YYYYMMDD'))
      returning RQ0000, XH0000 into v_day, v_no;
    if v_no > 99999 then
        raise exception '取单据号失败: %当天的单据号已用完', v_series
            using errcode = 'program_limit_exceeded';
    end if;
    return v_flag || substr(v_day, 3, 6) || lpad(v_no::text, 5, '0');
end
$$;


-- Validity and expiry. Dates are 'YYYYMMDD' texts; separators in a typed date are
-- ignored ('2024.05.15' is read as 20240515). An empty or impossible date gives NULL,
-- never an error, because the windows call these while the user types.
create function wz_date8(p_text text) returns date
    language plpgsql immutable parallel safe
    as $$
declare
    d text := regexp_replace(coalesce(p_text, ''), '[^0-9]', '', 'g');
begin
    if length(d) <> 8 then
        return null;
    end if;
    return make_date(substr(d, 1, 4)::integer, substr(d, 5, 2)::integer,
                     substr(d, 7, 2)::integer);
exception
    when others then
        return null;
end
$$;

-- Expiry date from validity months and production date: the same day P_YXQ000 months
-- later (the month's last day when that month is shorter: 20240131 + 1 = 20240229).
-- Fractions of a month are dropped. NULL when either value is empty, the date is not a
-- date or the months are negative.
create function SF_WZ_YXQZHSXRQ(P_YXQ000 numeric, P_SCRQ00 text) returns text
    language sql immutable parallel safe
    as $$
    select case
               when P_YXQ000 is null or P_YXQ000 < 0 or P_YXQ000 > 12000 then null
               else to_char(wz_date8(P_SCRQ00)
                                + make_interval(months => trunc(P_YXQ000)::integer),
                            'YYYYMMDD')
           end
    $$;

-- Validity months from expiry date and production date: the whole months n for which
-- production date + n months (as SF_WZ_YXQZHSXRQ counts them) is not after the expiry
-- date, so the two functions invert each other. NULL when either date is empty or not
-- a date, or the expiry lies before the production date.
create function SF_WZ_SXQZHYXQ(P_SXRQ00 text, P_SCRQ00 text) returns numeric
    language plpgsql immutable parallel safe
    as $$
declare
    e date := wz_date8(P_SXRQ00);
    s date := wz_date8(P_SCRQ00);
    n integer;
begin
    if e is null or s is null or e < s then
        return null;
    end if;
    n := (extract(year from e)::integer - extract(year from s)::integer) * 12
         + extract(month from e)::integer - extract(month from s)::integer;
    if s + make_interval(months => n) > e then
        n := n - 1;
    end if;
    return n;
end
$$;

-- The initials routine looks each character up by the table's key. The first form
-- joined the characters to the whole character table, which the planner, not knowing
-- that a name has only a few characters, did by reading all 20,899 of them on every
-- call: some milliseconds a name, which an import of thousands of names pays for each
-- one. The result is the same.
create or replace function wz_pywb(P_HZ text, P_LEN integer, out py text, out wb text)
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
      left join lateral (select s.PYSM00, s.WBSM00 from BM_HZSM00 s where s.HZ0000 = c.ch
                          offset 0) h on true
    $$;

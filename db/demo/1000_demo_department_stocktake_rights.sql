-- The clinical group counts its department's low-value consumables and confirms the count
-- (科室盘点单输入, 科室盘点单审核), so that NK01 of 内科 reaches both windows.
insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00)
    select 'WZKS', m.XTDM00, m.MKDM00
      from XT_XTMK00 m
     where m.XTDM00 = 'K' and m.MKNBMC in ('K_KSPDSR', 'K_KSPDSH')
       and not exists (select 1 from XT_ZBQX00 q
                        where q.ZBDM00 = 'WZKS' and q.XTDM00 = m.XTDM00 and q.MKDM00 = m.MKDM00);

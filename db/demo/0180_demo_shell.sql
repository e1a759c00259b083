-- The switch between the live and the query database is an item of the shared
-- modules' menu ("公共模块"); the storeroom group may use it.
insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) values
    ('+', 'GG$1', 'HIS_ZSKQH', '正式库与查询库相互切换')
on conflict do nothing;
insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00) values ('WZKF', '+', 'GG$1')
on conflict do nothing;

-- Indexes for the dictionary lookups, which compare searched columns in lower case:
--   prefix search and ordering:   lower(col) collate "C" like 'ab%' ... order by lower(col) collate "C"
--   contains / every character:   lower(col) like '%ab%'
-- A btree on (lower(col) collate "C") serves the first (the "C" collation lets the
-- server turn the prefix into a range and read rows in order); a trigram index
-- serves the second once the text has three characters.
create extension if not exists pg_trgm;

-- Staff: code (badge number), name, pinyin and wubi initials.
create index BM_YGBM00_LK_XKH000 on BM_YGBM00 ((lower(XKH000) collate "C"));
create index BM_YGBM00_LK_ZWXM00 on BM_YGBM00 ((lower(ZWXM00) collate "C"));
create index BM_YGBM00_LK_PYSM00 on BM_YGBM00 ((lower(PYSM00) collate "C"));
create index BM_YGBM00_LK_WBSM00 on BM_YGBM00 ((lower(WBSM00) collate "C"));
create index BM_YGBM00_TG_XKH000 on BM_YGBM00 using gin (lower(XKH000) gin_trgm_ops);
create index BM_YGBM00_TG_ZWXM00 on BM_YGBM00 using gin (lower(ZWXM00) gin_trgm_ops);
create index BM_YGBM00_TG_PYSM00 on BM_YGBM00 using gin (lower(PYSM00) gin_trgm_ops);
create index BM_YGBM00_TG_WBSM00 on BM_YGBM00 using gin (lower(WBSM00) gin_trgm_ops);

-- The staff lookups compare lower(col) like ? and order by lower(col) using ~<~ (the
-- pattern operators), like the material dictionary. A btree with text_pattern_ops
-- serves both the prefix range and that order; the "C"-collation indexes served only
-- the range.
drop index if exists BM_YGBM00_LK_XKH000;
drop index if exists BM_YGBM00_LK_ZWXM00;
drop index if exists BM_YGBM00_LK_PYSM00;
drop index if exists BM_YGBM00_LK_WBSM00;
create index BM_YGBM00_LK_XKH000 on BM_YGBM00 (lower(XKH000) text_pattern_ops);
create index BM_YGBM00_LK_ZWXM00 on BM_YGBM00 (lower(ZWXM00) text_pattern_ops);
create index BM_YGBM00_LK_PYSM00 on BM_YGBM00 (lower(PYSM00) text_pattern_ops);
create index BM_YGBM00_LK_WBSM00 on BM_YGBM00 (lower(WBSM00) text_pattern_ops);

-- The transfer-in query reads a storeroom's transfers in ('35') of a date range. By the
-- index of the storeroom's documents it read every stock-in of the storeroom (over
-- 100,000 in five years of a large storeroom) to keep the few hundred transfers in.
create index WZ_RCK000_DRK on WZ_RCK000 (KFBMBH, QRRQ00) where RCKLX0 = '35';

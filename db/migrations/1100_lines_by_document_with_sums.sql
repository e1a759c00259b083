-- A document's lines in line order, carrying what the statistics by category sum of
-- each line: the item row, the material code, the quantity and the line's amount. The
-- issue, stock-out, stock-in and supplier-return statistics of a year then read the
-- year's documents of the storeroom and take their lines from this index alone, instead
-- of reading the whole line table (about 1.3 GB on five years of a hospital). Lines are
-- still found in line order by document as before (0205), so the index takes the place
-- of the narrower one rather than adding another to every line written.
create index WZ_RCKMX0_RCKID0_SUMS on WZ_RCKMX0 (RCKID0, RCKMXH)
    include (WZID00, WZDMID, CRKSL0, ZJE000);
drop index WZ_RCKMX0_RCKID0_RCKMXH;

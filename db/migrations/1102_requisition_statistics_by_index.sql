-- 科室申领汇总表 over a year: with the requisitions of the range now found by date (1101),
-- the planner reads all requisition lines (3 million, 400 MB on five years of a
-- hospital) to join the year's 48,000 requisitions, where taking each one's lines
-- through the index by requisition reads a tenth of the pages, and those stay in the
-- server's cache. The lines of a storeroom's requisitions are read at the cost of pages
-- held in memory.
alter function SP_WZ_KSSLHZB(text, text, text, bigint) set random_page_cost = 1.1;

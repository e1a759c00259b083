-- Lines of a document in line order. The postings ask for the first line of a document
-- that is already posted ("... where RCKID0 = ? and KCID00 is not null order by RCKMXH
-- limit 1", which finds none when all is well). With lines indexed by document alone
-- the planner took the lines in id order through the primary key and filtered them, so
-- every posting read the lines of every posted document before it (every stock-in
-- confirmation and every receipt by another storeroom; at 3,000 lines already more
-- than all the rest of a receipt). Indexed by document and line, the lines of the
-- document come in line order from the index; the index by document alone is then
-- left with nothing to do.
create index WZ_RCKMX0_RCKID0_RCKMXH on WZ_RCKMX0 (RCKID0, RCKMXH);
drop index WZ_RCKMX0_RCKID0;

-- Indexes for years of documents: the ledgers and stock queries read the lines of one
-- item row in document order, the batches of one item row in a storeroom, and the
-- documents of one storeroom by confirmation date.
--
-- The line index on (WZID00, RCKID0) also serves every lookup by WZID00 alone, so the
-- single-column index it replaces would only cost writes.
create index WZ_RCKMX0_WZID00_RCKID0 on WZ_RCKMX0 (WZID00, RCKID0);
drop index WZ_RCKMX0_WZID00;

create index WZ_RCK000_KFBMBH_QRRQ00 on WZ_RCK000 (KFBMBH, QRRQ00);

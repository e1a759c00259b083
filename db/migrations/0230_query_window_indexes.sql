-- Indexes the document query windows need on years of documents (measured on five
-- years of a hospital: 680,000 documents, 4,900,000 lines, 370,000 requisitions).
--
-- The stock-out query names, per document, the approvers of the requisitions it was
-- made from (WZ_QLD000.RCKID0): without an index every document read all requisitions.
-- The approver is kept in the index, so a year's 60,000 documents find theirs without
-- a visit to each requisition's row.
create index WZ_QLD000_RCKID0 on WZ_QLD000 (RCKID0) include (QRRBH0);

-- The requisition query of a storeroom lists the requisitions it was asked by date:
-- without this, one day read every requisition (230 ms; 0.5 ms with it).
create index WZ_QLD000_CKBMBH_QLRQ00 on WZ_QLD000 (CKBMBH, QLRQ00);

-- A price adjustment's confirmation plans its rewrites of the open documents once.
--
-- SP_WZ_PCTJQR gives each adjusted batch its new prices, and TR_WZ_KC0000_JGGX rewrites
-- the lines of the open documents that draw on the batch, after
-- wz_pctj_lock_open_documents has locked their headers. Their statements were planned
-- afresh on every call: the plan cache never settled on their generic plans, costed above
-- the custom ones. Measured in a copy of the five-year history, that planning (half a
-- millisecond a statement, four of them a batch) was a third of the confirmation's time,
-- all of it spent holding the adjusted item rows that the issues and receipts wait for.
-- Each statement finds its rows through the storeroom's open documents and requisitions
-- and the batch's or the item's key; their generic plans on the history are those of
-- the custom plans, and are kept for the session.

alter function TR_WZ_KC0000_JGGX() set plan_cache_mode = force_generic_plan;
alter function wz_pctj_lock_open_documents(bigint, bigint[])
    set plan_cache_mode = force_generic_plan;

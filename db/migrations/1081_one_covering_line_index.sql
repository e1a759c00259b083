-- A document's lines carried what the movement sums read twice over: one index on
-- WZ_RCKMX0 (RCKID0) with the item row, batch, quantity and moved amount for every line,
-- and the same for the posted lines alone. The first serves both readers (the posted
-- lines are those with a moved amount, checked on the index entry), so the second goes:
-- every line saved no longer writes it.
drop index if exists WZ_RCKMX0_RCKID0_YD;

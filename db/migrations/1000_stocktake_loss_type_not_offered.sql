-- The out-type '28' 盘亏出库 is written only by the audit of a total stocktake
-- (SP_WZ_ZLPDSH). The lists that offer out-types for a document to be typed or retyped
-- (the stock-out input, the modification of confirmed stock-outs) take the valid rows of
-- BM_RCKLB0 (SFYX00 'Y'), so the row is kept out of them. Stored documents of the type
-- keep their name through their views, and every posting and report reads the type by
-- its code, whatever SFYX00 says.
update BM_RCKLB0 set SFYX00 = 'N' where RCKBBH = '28';

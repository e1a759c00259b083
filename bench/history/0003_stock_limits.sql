-- Stock limits of the item rows, in packages, which the shortage list compares the stock
-- with: an upper limit of 500 and a lower limit of 2 packages, 400 for one row in 20, so
-- that those (and every row whose stock is used up) are short.
update WZ_WZXX00
   set KCSX00 = 500,
       KCXX00 = case when WZID00 % 20 = 0 then 400 else 2 end
 where WZID00 between 20001 and 30000;
analyze WZ_WZXX00;

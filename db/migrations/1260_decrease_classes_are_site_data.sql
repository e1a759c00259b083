-- The class each level-1 category counts under in the decrease by department
-- (WZ_JSLBDZ: '1' 卫生材料, '2' 低值易耗, '3' 其他材料, '4' 加工材料) is the site's own
-- choice: which category codes a site has, and what they hold, is its dictionary's. The
-- three rows 0921 wrote named categories of one dictionary ('1', '2' and '3') and put
-- whatever a site keeps under those codes into 卫生材料, 低值易耗 and 加工材料. They go,
-- unless a site has changed them since; a category without a row counts as 其他材料,
-- and every class prints under its own title whether a site maps its categories or not.
delete from WZ_JSLBDZ
 where (WZSXBH, JSLB00) in (('1', '1'), ('2', '2'), ('3', '4'));

-- The demo stock-in template (number 2) left 2 mm between its grid and the category
-- breakdown under it, so that the totals row of a full page came close to the label.
-- The grid now ends at 110 mm and the labels under it start 8 mm lower.
update t_CtlGrid set F_Height = 800 where F_SYSID = 'K' and F_TEMPID = 2 and F_Sequence = 1;
update t_CtlLabel set F_Top = 1180 where F_SYSID = 'K' and F_TEMPID = 2 and F_NameEG = 'LblBreakdown';
update t_CtlEdit set F_Top = 1260 where F_SYSID = 'K' and F_TEMPID = 2 and F_NameEG in ('EdtAmount', 'EdtWords');

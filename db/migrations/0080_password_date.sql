-- The date a staff member's password was last set or confirmed, 'YYYYMMDD' (empty
-- until it is first set). The password age check compares it with the validity
-- period of the system parameter DLXTMMXQ.
alter table BM_YGBM00 add column MMQRRQ varchar(8);

-- Stock on hand runs with the server's own memory for sorting: with a larger one the
-- planner grouped the rows of a merged run in a hash table, which took longer than
-- sorting them, and a run by batch gained nothing from it.
alter function wz_kccx_fill(bigint, bigint, text, text, text, boolean, text, boolean) reset work_mem;

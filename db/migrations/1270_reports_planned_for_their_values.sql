-- The report routines plan their statements for the values of each call.
--
-- PL/pgSQL keeps the plan of every static statement of a routine for the session, and
-- the server settles such a statement on one generic plan after its fifth run, planned
-- for no values in particular: a range of dates then looks like a few days, a code
-- pattern like one material, an optional filter ("v_dept is null or ...") like a
-- selective one. A report run for a day and one run for five years, or one department
-- and the whole hospital, need different plans; from the sixth run of a session on, the
-- generic one read the whole history where the custom ones read a month, or the other
-- way round. A report routine runs once per click, so planning its statements each time
-- costs next to nothing.
--
-- The routines that the report windows call, with a range of dates, a code pattern or
-- an optional department or item filter. The routines they call inherit the setting,
-- except those that set their own (wz_item_movements, wz_item_docs and wz_ledger_fill
-- keep one generic plan on purpose: the item row chooses their rows). A routine restated
-- later with "create or replace" loses this setting unless it names it again
-- (docs/transactions.md; the test ReportRoutinesPlanForTheirValues lists them).
alter function SP_WZ_KSLYMX(text, bigint, text, text) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_LYFBB(text, text, text) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_KSFBZ0(bigint, bigint, text, text) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_DHKSFB(text, text, text, text) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_DHPMFB(bigint, text, text, text) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_JSMXB0(bigint, text, text) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_JSEJMX(bigint, text, text, text) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_ZJHZB0(bigint, text, text, text, text) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_GWKCCX1(bigint, text, text, text) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_WZZZ00(bigint, text, text, text) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_KSSLHZB(text, text, text, bigint) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_YJFLTJ(text, text, bigint) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_KSFLLYTJ(text, text, text, bigint) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_CKEJFLTJ(text, text, text, bigint, text, text)
    set plan_cache_mode = force_custom_plan;
alter function SP_WZ_KSRKHZB(text, text, text, bigint) set plan_cache_mode = force_custom_plan;
alter function SP_WZ_KSTHHZB(text, text, text, bigint) set plan_cache_mode = force_custom_plan;

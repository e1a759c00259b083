-- The report work role: the functions of integrated reports and their pre-processing
-- run as it, on a connection of their own, and what they wrote is committed. It reads
-- what the report role reads and writes the report work table WZ_TEMP00 (numbering its
-- runs from SQ_WZ_TEMP00_TJID00), nothing else: a function that would post stock,
-- charge a patient or change a password fails on its rights and changes nothing.
grant usage on schema {{SCHEMA}} to {{REPORT_WORK_ROLE}};
grant select on all tables in schema {{SCHEMA}} to {{REPORT_WORK_ROLE}};
revoke all on XT_DBMS00 from {{REPORT_WORK_ROLE}};
alter default privileges in schema {{SCHEMA}} grant select on tables to {{REPORT_WORK_ROLE}};
grant insert, update, delete on WZ_TEMP00 to {{REPORT_WORK_ROLE}};
grant usage on sequence SQ_WZ_TEMP00_TJID00 to {{REPORT_WORK_ROLE}};

-- Neither report role reads a password: the staff's login passwords (YHKL00, YHKL01), their
-- passwords in the old format (DLMM00) and the staff cards' passwords (ICKMM0). They read
-- every other column of these tables.
revoke select on BM_YGBM00, IC_YHXX00 from {{REPORT_ROLE}}, {{REPORT_WORK_ROLE}};
do $$
declare
    v_table text;
    v_columns text;
begin
    foreach v_table in array array['bm_ygbm00', 'ic_yhxx00'] loop
        select string_agg(quote_ident(a.attname), ', ' order by a.attnum) into v_columns
          from pg_attribute a
         where a.attrelid = ('{{SCHEMA}}.' || v_table)::regclass and a.attnum > 0
           and not a.attisdropped
           and a.attname not in ('yhkl00', 'yhkl01', 'dlmm00', 'ickmm0');
        execute format('grant select (%s) on {{SCHEMA}}.%I to {{REPORT_ROLE}}, {{REPORT_WORK_ROLE}}',
                       v_columns, v_table);
    end loop;
end
$$;

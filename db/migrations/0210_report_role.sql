-- The report role: statements kept in the database (print templates, their parameter
-- lists, the integrated reports) run as it, on a connection of their own. It reads the
-- hospital tables and views, those created later too, and nothing else: not the
-- schema users' passwords, no table it could write.
grant usage on schema {{SCHEMA}} to {{REPORT_ROLE}};
grant select on all tables in schema {{SCHEMA}} to {{REPORT_ROLE}};
revoke all on XT_DBMS00 from {{REPORT_ROLE}};
alter default privileges in schema {{SCHEMA}} grant select on tables to {{REPORT_ROLE}};

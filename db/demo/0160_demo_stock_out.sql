-- Stock-out on the demo database: the storeroom clerk WZ01 is asked, right after saving
-- a document, whether to confirm it at once (his user option), so that an issue to a
-- ward takes its stock out in one go. The 卫生材料库 holds the goods (see 0110).
insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (1001, 'WZ_SFTSQR', 'Y')
    on conflict (YGBH00, NAME00) do nothing;

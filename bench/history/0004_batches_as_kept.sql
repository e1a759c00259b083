-- The batches laid out as a server that has run for years keeps them. 0002 writes every
-- batch of the five years and then deletes the used-up ones at once (about 95 % of
-- them), which leaves WZ_KC0000 at some twenty times the size of its rows, two rows a
-- page: a server deletes used-up batches one posting at a time and fills the room with
-- the next batches it receives. Rewritten here, the table holds its rows as densely as
-- such a server's does; the rows themselves do not change.
cluster WZ_KC0000 using WZ_KC0000_PKEY;
analyze WZ_KC0000;

-- The departments that act as storerooms of this subsystem, in display order, each with
-- the switch that puts its requisitions under the special audit. Many windows ask
-- whether the login department has a row here (it is then a storeroom).
create table BM_WZKFB0 (
    SXH000  char(5),
    KFBMMC  char(30),
    KFBMBH  bigint   primary key references BM_BMBM00 (BMBH00),
    TSQLSH  char(1)  not null default '0' check (TSQLSH in ('0', '1'))
);

-- The storerooms as the lookups and drop-down lists show them.
create view VW_WZ_KCKS00 as
select b.BMBH00, b.BMMC00, b.BH0000, b.PYSM00, b.WBSM00, k.SXH000, k.TSQLSH
  from BM_WZKFB0 k
  join BM_BMBM00 b on b.BMBH00 = k.KFBMBH;

-- The two material storerooms of the demo hospital.
insert into BM_WZKFB0 (SXH000, KFBMMC, KFBMBH, TSQLSH) values
    ('001', '物资总库', 101, '0'),
    ('002', '卫生材料库', 102, '0');

-- Print templates of the demo.
--
-- 1 入库明细报表: a stand-alone report under the menu 报表 / 入库报表. Its parameters: the
--   first and last stock-in date (date pickers) and the stock-in type (a fixed list with
--   "全部"); the login storeroom comes in through a template variable. The grid lists
--   the confirmed stock-in lines with page and grand totals of quantity and amount.
-- 2 入库单: a stock-in document template for the document print routes; the demo keeps
--   the stock-in on its default route (entry 1 of WZ_DJSFSYZDYGS stays "N").

insert into T_TEMPTYPE (F_SYSID, F_TYPEID, F_TYPENAME) values ('K', 1, '入库报表');

insert into t_ctltemp (F_SYSID, F_TEMPID, F_NameCn, F_Sql, F_DataSrc, F_Width, F_Height,
                       F_Orientation, F_Model, F_MENUSHOW, F_TEMPTYPE) values
    ('K', 1, '入库明细报表',
     'select BMMC00 from BM_BMBM00 where BMBH00 = '':XT_BMBM''', 0, 2100, 2970, 0, 0, 1, 1),
    ('K', 2, '入库单', null, 1, 2100, 1400, 1, 0, 0, 1);

insert into t_sqlparams (F_SYSID, F_TEMPID, F_Sequence, F_ParamID, F_ParamName, F_ValueType,
                         F_EditType, F_ComboStr) values
    ('K', 1, 1, 1, '起始日期', 0, 4, null),
    ('K', 1, 2, 2, '截止日期', 0, 4, null),
    ('K', 1, 3, 3, '入库类型', 0, 3, '%|01|02|05|35||全部|采购入库|退货入库|捐赠入库|调拨入库'),
    ('K', 1, 4, 4, 'XT_BMBM', 0, 0, null);

insert into t_CtlLabel (F_SYSID, F_TEMPID, F_Sequence, F_NameEG, F_Caption, F_Field, F_Left, F_Top,
                        F_Width, F_Height, F_FontName, F_FontSize, F_FontStyle, F_HAlign) values
    ('K', 1, 1, 'LblTitle', '入库明细报表', null, 100, 120, 1900, 110, '黑体', 18, '10', '2'),
    ('K', 1, 2, 'LblDept', '', 'BMMC00', 100, 260, 700, 60, '宋体', 10, '00', '0'),
    ('K', 1, 3, 'LblFrom', '入库日期：', null, 800, 260, 200, 60, '宋体', 10, '00', '1'),
    ('K', 1, 4, 'LblTo', '至', null, 1350, 260, 80, 60, '宋体', 10, '00', '2'),
    ('K', 1, 5, 'LblMaker', '制表人：', null, 100, 2800, 160, 60, '宋体', 10, '00', '0'),
    ('K', 2, 1, 'LblTitle', '库存物资入库单', null, 100, 60, 1900, 100, '黑体', 16, '10', '2'),
    ('K', 2, 2, 'LblSupplier', '', 'FHBMMC', 100, 200, 900, 60, '宋体', 10, '00', '0'),
    ('K', 2, 3, 'LblNumber', '', 'RCKDH0', 1300, 200, 700, 60, '宋体', 10, '00', '1'),
    ('K', 2, 4, 'LblBreakdown', '', 'QZ0000', 100, 1160, 1900, 60, '宋体', 9, '00', '0');

insert into t_CtlEdit (F_SYSID, F_TEMPID, F_Sequence, F_NameEG, F_Field, F_Left, F_Top, F_Width,
                       F_Height, F_FontSize, F_HAlign) values
    ('K', 1, 1, 'EdtFrom', 'CS_起始日期', 1000, 260, 350, 60, 10, '0'),
    ('K', 1, 2, 'EdtTo', 'CS_截止日期', 1430, 260, 350, 60, 10, '0'),
    ('K', 1, 3, 'EdtType', 'CS_入库类型', 1780, 260, 220, 60, 10, '1'),
    ('K', 1, 4, 'EdtMaker', 'XT_YGMC', 260, 2800, 300, 60, 10, '0'),
    ('K', 1, 5, 'EdtDate', 'XT_DAY', 700, 2800, 400, 60, 10, '0'),
    ('K', 1, 6, 'EdtPage', 'XT_PAGE', 1400, 2800, 250, 60, 10, '1'),
    ('K', 1, 7, 'EdtPages', 'XT_TOTALPAGE', 1650, 2800, 250, 60, 10, '1'),
    ('K', 2, 1, 'EdtAmount', 'ZJEXX0', 100, 1240, 600, 60, 10, '0'),
    ('K', 2, 2, 'EdtWords', 'ZJEDX0', 800, 1240, 1200, 60, 10, '0');

insert into t_CtlLine (F_SYSID, F_TEMPID, F_Sequence, F_NameEG, F_Left, F_Top, F_Length,
                       F_Direction) values
    ('K', 1, 1, 'LineFoot', 100, 2780, 1900, 1);

insert into t_CtlGrid (F_SYSID, F_TEMPID, F_Sequence, F_NameEG, F_Sql, F_MasterField, F_Left,
                       F_Top, F_Width, F_Height, F_FixHeight, F_DetailHeight, F_FixRows,
                       F_FixColor, F_Interval, F_BorderStyle, F_FontSize1, F_FontSize2) values
    ('K', 1, 1, 'Grid1',
     'select a.QRRQ00, a.RCKDH0, a.RCKBMC, b.WZMC00, b.GG0000, b.BZDW00, b.BZSL00, b.ZJE000'
     || ' from VW_WZ_RCK000 a join VW_WZ_RCKMX0 b on b.RCKID0 = a.RCKID0'
     || ' where a.KFBMBH = '':XT_BMBM'' and a.RCKLB0 = ''1'' and a.ZTBZ00 in (''2'', ''3'', ''5'')'
     || ' and a.QRRQ00 between :起始日期 and :截止日期 and a.RCKLX0 like :入库类型'
     || ' order by a.QRRQ00, a.RCKDH0, b.RCKMXH',
     null, 100, 360, 1900, 2400, 60, 80, 2, 15724527, 5, 1, 10, 9),
    ('K', 2, 1, 'Grid1', null, null, 100, 300, 1900, 840, 70, 70, 1, 16777215, 0, 1, 10, 10);

insert into t_CtlGridCol (F_SYSID, F_TEMPID, F_Sequence, F_ColID, F_ColCaption, F_ColField,
                          F_ColAlign, F_ColWidth, F_ColPageType, F_ColDataType, F_ColDataName,
                          F_ColVisual) values
    ('K', 1, 1, 0, '入库单|日期', 'QRRQ00', 2, 180, 2, 0, '本页小计|合计', '1'),
    ('K', 1, 1, 1, '入库单|单号', 'RCKDH0', 0, 260, 0, 0, null, '1'),
    ('K', 1, 1, 2, '入库单|类型', 'RCKBMC', 0, 160, 0, 0, null, '1'),
    ('K', 1, 1, 3, '物资|名称', 'WZMC00', 0, 480, 2, 1, null, '1'),
    ('K', 1, 1, 4, '物资|规格', 'GG0000', 0, 260, 0, 0, null, '1'),
    ('K', 1, 1, 5, '物资|单位', 'BZDW00', 2, 120, 0, 0, null, '1'),
    ('K', 1, 1, 6, '数量', 'BZSL00', 1, 180, 2, 2, null, '1'),
    ('K', 1, 1, 7, '金额', 'ZJE000', 1, 260, 2, 2, null, '1'),
    ('K', 1, 1, 8, '打印横线', 'RCKDH0', 0, 100, 0, 0, null, '0'),
    ('K', 2, 1, 0, '物资名称', 'WZMC00', 0, 500, 2, 0, '合计', '1'),
    ('K', 2, 1, 1, '规格', 'GG0000', 0, 300, 0, 0, null, '1'),
    ('K', 2, 1, 2, '单位', 'BZDW00', 2, 150, 0, 0, null, '1'),
    ('K', 2, 1, 3, '数量', 'BZSL00', 1, 200, 0, 0, null, '1'),
    ('K', 2, 1, 4, '单价', 'CGJBZ0', 1, 250, 0, 0, null, '1'),
    ('K', 2, 1, 5, '金额', 'ZJE000', 1, 250, 2, 2, null, '1'),
    ('K', 2, 1, 6, '批号', 'PH0000', 0, 250, 0, 0, null, '1');

-- The report's menu item and the storeroom group's right to it.
insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) values ('K', 'K$1', 'REPORT', '入库明细报表');
insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00) values ('WZKF', 'K', 'K$1');

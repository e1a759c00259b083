-- Two integrated reports (集成报表) of the type 库房报表, granted to the storeroom group:
--  1 入库明细表: a statement report over the stock-ins of a period and storeroom, with a
--    layout of its own, and a pre-processing function that sums the period by supplier
--    under a run id the statement reads back;
--  2 库存分类汇总: a function report of the stock by category, printed with the plain
--    layout (no layout of its own).

create function SF_BB_RKHZ_YCL(p_kfbmbh numeric, p_qsrq varchar, p_zzrq varchar,
                               out p_tjid numeric) as $$
begin
    p_tjid := nextval('SQ_WZ_TEMP00_TJID00');
    insert into WZ_TEMP00 (TJID00, TJPX00, SHBMMC, ZJJE00)
    select p_tjid, row_number() over (order by trim(h.FHBMMC)), substr(trim(h.FHBMMC), 1, 30),
           sum(l.ZJE000)
      from WZ_RCK000 h
      join WZ_RCKMX0 l on l.RCKID0 = h.RCKID0
     where h.RCKLB0 = '1' and h.KFBMBH = p_kfbmbh and h.ZTBZ00 in ('2', '3')
       and h.KDRQ00 between p_qsrq and p_zzrq
     group by trim(h.FHBMMC);
end
$$ language plpgsql;

create function SF_BB_KCFLHZ(p_kfbmbh numeric)
returns table (类别 varchar, 品种数 bigint, 数量 numeric, 金额 numeric) as $$
    select coalesce(c.WZSXMC, '未分类')::varchar, count(distinct k.WZID00), sum(k.KCZSL0),
           sum(k.KCZJE0)
      from WZ_KC0000 k
      left join VW_WZ_WZDMLB c on c.WZDMID = k.WZDMID
     where k.KCBMBH = p_kfbmbh and k.KCZSL0 <> 0
     group by coalesce(c.WZSXMC, '未分类')
     order by 1
$$ language sql stable;

insert into BB_MBLX00 (MBLX00, MBMC00, MBBH00) values ('01', '库房报表', 1);

insert into BB_FR3BB0 (BBID00, BBNAME, bbdata, SQLLX0, YCLPRO, MBLX00, ZT0000, BBBH00) values
    (1, '入库明细表', convert_to($layout${
 "title": "入库明细表",
 "page": {"width": 2100, "height": 2970, "margins": [150, 150, 150, 150]},
 "bands": [
  {"type": "title", "height": 260, "objects": [
    {"type": "text", "left": 0, "top": 0, "width": 1800, "height": 90,
     "text": "[参数dataset.\"医院名称\"]入库明细表", "font": {"name": "黑体", "size": 16, "bold": true},
     "align": "center"},
    {"type": "text", "left": 0, "top": 130, "width": 1100, "height": 60,
     "text": "日期：[参数dataset.\"QSRQ\"] 至 [参数dataset.\"ZZRQ\"]    库房：[参数dataset.\"KFBMBH\"]"},
    {"type": "text", "left": 1100, "top": 130, "width": 700, "height": 60,
     "text": "制表：[参数dataset.\"员工姓名\"]", "align": "right"}]},
  {"type": "pageHeader", "height": 60, "objects": [
    {"type": "text", "left": 0, "top": 0, "width": 300, "height": 60, "text": "入库单号", "frame": "all", "align": "center"},
    {"type": "text", "left": 300, "top": 0, "width": 250, "height": 60, "text": "开单日期", "frame": "all", "align": "center"},
    {"type": "text", "left": 550, "top": 0, "width": 600, "height": 60, "text": "供货单位", "frame": "all", "align": "center"},
    {"type": "text", "left": 1150, "top": 0, "width": 300, "height": 60, "text": "金额", "frame": "all", "align": "center"},
    {"type": "text", "left": 1450, "top": 0, "width": 350, "height": 60, "text": "供货单位本期合计", "frame": "all", "align": "center"}]},
  {"type": "detail", "dataset": "主数据Dataset", "height": 60, "objects": [
    {"type": "text", "left": 0, "top": 0, "width": 300, "height": 60, "text": "[主数据Dataset.\"RCKDH0\"]", "frame": "all"},
    {"type": "text", "left": 300, "top": 0, "width": 250, "height": 60, "text": "[主数据Dataset.\"KDRQ00\"]", "frame": "all", "align": "center"},
    {"type": "text", "left": 550, "top": 0, "width": 600, "height": 60, "text": "[主数据Dataset.\"FHBMMC\"]", "frame": "all"},
    {"type": "text", "left": 1150, "top": 0, "width": 300, "height": 60, "text": "[主数据Dataset.\"JE0000\"]", "format": "#,##0.00", "frame": "all", "align": "right"},
    {"type": "text", "left": 1450, "top": 0, "width": 350, "height": 60, "text": "[主数据Dataset.\"GHDWHJ\"]", "format": "#,##0.00", "frame": "all", "align": "right"}]},
  {"type": "summary", "height": 70, "objects": [
    {"type": "text", "left": 0, "top": 0, "width": 1150, "height": 60, "text": "合计：[COUNT(主数据Dataset)] 张", "frame": "all"},
    {"type": "text", "left": 1150, "top": 0, "width": 300, "height": 60, "text": "[SUM(主数据Dataset.\"JE0000\")]", "format": "#,##0.00", "frame": "all", "align": "right"},
    {"type": "text", "left": 1450, "top": 0, "width": 350, "height": 60, "text": "", "frame": "all"}]},
  {"type": "pageFooter", "height": 60, "objects": [
    {"type": "text", "left": 0, "top": 0, "width": 1800, "height": 60, "text": "第[Page]页 共[TotalPages]页", "align": "center"}]}
 ]
}$layout$, 'UTF8'), 0, 'SF_BB_RKHZ_YCL', '01', '0', 1),
    (2, '库存分类汇总', null, 1, null, '01', '0', 2);

insert into BB_CSMX00 (BBID00, WBXH00, XH0000, CSMC00, CSWBMC, CSBJLX, CSZLX0, CSZSQL, SFXTCS, NAME00) values
    (1, 0, 1, 'QSRQ', '起始日期', 3, 3, null, '0', null),
    (1, 0, 2, 'ZZRQ', '终止日期', 3, 3, null, '0', null),
    (1, 0, 3, 'KFBMBH', '库房', 4, 2,
     'select BMBH00, BMMC00 from BM_BMBM00 where BMXZ00 = ''5'' and FLAG00 = ''1'' order by BH0000', '0', null),
    (1, 0, 4, 'TJID00', '运行号', 1, 2, null, '2', null),
    (2, 0, 1, 'p_kfbmbh', '库房', 4, 2,
     'select BMBH00, BMMC00 from BM_BMBM00 where BMXZ00 = ''5'' and FLAG00 = ''1'' order by BH0000', '0',
     'SF_BB_KCFLHZ');

insert into BB_SQL000 (BBID00, XH0000, SQL000) values
    (1, 1, 'select h.RCKDH0, h.KDRQ00, trim(h.FHBMMC) as FHBMMC, sum(l.ZJE000) as JE0000,'),
    (1, 2, '(select t.ZJJE00 from WZ_TEMP00 t where t.TJID00 = :TJID00 and t.SHBMMC = substr(trim(h.FHBMMC), 1, 30)) as GHDWHJ'),
    (1, 3, 'from WZ_RCK000 h join WZ_RCKMX0 l on l.RCKID0 = h.RCKID0'),
    (1, 4, 'where h.RCKLB0 = ''1'' and h.ZTBZ00 in (''2'', ''3'') and h.KFBMBH = :KFBMBH'),
    (1, 5, 'and h.KDRQ00 between :QSRQ and :ZZRQ'),
    (1, 6, 'group by h.RCKID0, h.RCKDH0, h.KDRQ00, h.FHBMMC order by h.RCKDH0');

insert into BB_YCLPCS (BBID00, XH0000, CSMC00, OUTBZ0, CSLX00, CSZ000) values
    (1, 1, 'p_kfbmbh', 'IN', 'NUMBER', ':KFBMBH'),
    (1, 2, 'p_qsrq', 'IN', 'CHAR', ':QSRQ'),
    (1, 3, 'p_zzrq', 'IN', 'CHAR', ':ZZRQ'),
    (1, 4, 'p_tjid', 'OUT', 'NUMBER', null);

insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC) values
    ('0', '0@1', 'BB1', '入库明细表'),
    ('0', '0@2', 'BB2', '库存分类汇总');

insert into XT_ZBQX00 (ZBDM00, XTDM00, MKDM00) values
    ('WZKF', '0', '0@1'),
    ('WZKF', '0', '0@2');

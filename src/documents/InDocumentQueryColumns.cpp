/*
 * Describes the columns of the stock-in grids as data: field, caption, width, footer and
 * visibility. The field names have to match those delivered by the statements in
 * InDocumentQuerySql, so a renamed alias there needs the same change here. Parameters that switch
 * a column off hide it instead of leaving it out, which keeps the order of the list the same at
 * every site. The amount columns take their decimals from WZ_SYDJJEBLSWXS.
 */
#include "documents/InDocumentQueryColumns.h"

#include "common/text/AmountRounding.h"
#include "common/session/WzParams.h"
#include "documents/DocumentStatus.h"
#include "documents/InDocumentQuerySql.h"

using namespace Qt::StringLiterals;

bool stockInInvoiceStateShown(const WzParameters &params)
{
    // The comparison is exact: "y" or "Y" with a blank after it counts as off.
    return params.StockInColumnFlags[10] == u"Y"_s;
}

bool isReversedLine(const QString &reversalMark)
{
    // An empty mark counts as reversed too, since nothing but "Z" is exempt.
    return reversalMark.trimmed() != u"Z"_s;
}

QList<WzGridColumn> stockInLineColumns(const WzParameters &p)
{
    WzGridColumn status
        = WithFooter(ReadOnlyColumn(u"ZTBZ00"_s, u"入库状态"_s, 60), FooterKind::Text, u"合计："_s);
    // The rows carry the bare code; the pick list pairs it with its name, so the names are kept in
    // documentStatusName alone.
    for (const QString &code : {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s})
        status.pickList.append({code, documentStatusName(code)});
    WzGridColumn date = ReadOnlyColumn(u"QRRQ00"_s, u"入库日期"_s, 76);
    date.ymdDate = true;
    // Variant "9" shows specification and model joined in GGXH00 and hides GG0000 and WZXH00;
    // elsewhere it is the other way round, so the two forms never appear together.
    const bool variant9 = p.WZ_YYGXH == u"9"_s;

    QList<WzGridColumn> columns {
        status,
        WithFooter(ReadOnlyColumn(u"RCKBMC"_s, u"入库类型"_s, 64), FooterKind::Count),
        date,
        ReadOnlyColumn(u"RCKDH0"_s, u"入库单号"_s, 96),
        HiddenColumn(ReadOnlyColumn(u"FPDWQK"_s, u"发票情况"_s, 56), !stockInInvoiceStateShown(p)),
        ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 80),
        YmdColumn(u"FPRQ00"_s, u"发票日期"_s, 70),
        ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 140),
        HiddenColumn(ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156), !variant9),
        HiddenColumn(ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 80), variant9),
        HiddenColumn(ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60), variant9),
        HiddenColumn(ReadOnlyColumn(u"WZEJFL"_s, u"物资类别"_s, 80), p.WZ_SFXSWZLB != u"Y"_s),
        ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 40),
        WithFooter(NumberColumn(u"CRKSL0"_s, u"数量"_s, 60), FooterKind::Sum),
        NumberColumn(u"CGJ000"_s, u"单价(元)"_s, 70),
        HiddenColumn(NumberColumn(u"LSJ000"_s, u"零售价"_s, 70), p.WZ_SFXSLSJ != u"Y"_s),
        HiddenColumn(NumberColumn(u"WZJCL0"_s, u"加成率"_s, 50), p.WZ_SFXSJCL != u"Y"_s),
        WithFooter(NumberColumn(u"ZJE000"_s, u"金额"_s, 90,
                                AmountDisplayFormat(AmountDecimals(p.WZ_SYDJJEBLSWXS))),
                   FooterKind::Sum),
        ReadOnlyColumn(u"ZBXH00"_s, u"中标序号"_s, 60),
        NumberColumn(u"YXQ000"_s, u"有效期"_s, 50),
        ReadOnlyColumn(u"SXRQ00"_s, u"失效日期"_s, 70),
        ReadOnlyColumn(u"PYSM00"_s, u"拼音码"_s, 70),
        ReadOnlyColumn(u"WBSM00"_s, u"五笔码"_s, 70),
        ReadOnlyColumn(u"CJMC00"_s, u"生产产家"_s, 140),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 70),
        ReadOnlyColumn(u"FHBMMC"_s, u"供货单位"_s, 140),
        ReadOnlyColumn(u"QGKSMC"_s, u"请购科室"_s, 80),
        ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 100),
    };
    // The database fields behind the captions, in the same order: caption 0 belongs to XZZD01,
    // caption 3 to XZZD04.
    const QString extraFields[] = {u"XZZD01"_s, u"XZZD02"_s, u"XZZD03"_s, u"XZZD04"_s};
    for (int i = 0; i < 4; ++i) {
        const QString caption = p.ExtFieldCaptions[size_t(i)];
        // The caption doubles as the switch: "N" or an empty text hides the field, and any other
        // text shows it under that text.
        const bool shown = caption != u"N"_s && !caption.isEmpty();
        // A hidden column is captioned with its field name, so neither "N" nor a blank ever
        // becomes a caption.
        columns << HiddenColumn(
            ReadOnlyColumn(extraFields[i], shown ? caption : extraFields[i], 80), !shown);
    }
    columns << ReadOnlyColumn(u"PZWH00"_s, u"注册证号"_s, 120)
            << ReadOnlyColumn(u"MJPH00"_s, u"灭菌批号"_s, 80)
            << ReadOnlyColumn(u"TXM000"_s, u"条形码"_s, 100)
            << ReadOnlyColumn(u"ZBDW00"_s, u"中标单位"_s, 120)
            << NumberColumn(u"ZBDJ00"_s, u"中标单价"_s, 70)
            << ReadOnlyColumn(u"RKYGXM"_s, u"操作员"_s, 60)
            << ReadOnlyColumn(u"QRYGXM"_s, u"确认人"_s, 60)
            << ReadOnlyColumn(u"SHYGXM"_s, u"审核人"_s, 60);
    return columns;
}

// Fields of the document header alone, with no quantity or amount; the lines of a chosen document
// come from a statement of their own.
QList<WzGridColumn> stockInDocumentColumns()
{
    WzGridColumn made = ReadOnlyColumn(u"KDRQ00"_s, u"开单日期"_s, 76);
    made.ymdDate = true;
    WzGridColumn confirmed = ReadOnlyColumn(u"QRRQ00"_s, u"确认日期"_s, 76);
    confirmed.ymdDate = true;
    return {
        WithFooter(ReadOnlyColumn(u"RCKDH0"_s, u"入库单号"_s, 100), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"RCKBMC"_s, u"入库类型"_s, 70),
        ReadOnlyColumn(u"BMMC00"_s, u"库存名称"_s, 100),
        made,
        confirmed,
        ReadOnlyColumn(u"CGYGXM"_s, u"采购员"_s, 70),
        ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 160),
    };
}

// Quantity and price stand here in the line's own unit (WZDW00), whereas the line list converts
// them to packages unless it lists transfers in. A line of 24 with 12 to the package shows 24 here
// and 2 there, so the quantity totals of the two lists can differ over the same documents.
QList<WzGridColumn> stockInJournalColumns(const WzParameters &p)
{
    return {
        WithFooter(ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 80), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"PZWH00"_s, u"批准文号"_s, 120),
        ReadOnlyColumn(u"SHRQ00"_s, u"审核日期"_s, 70),
        WithFooter(ReadOnlyColumn(u"RCKDH0"_s, u"单据号"_s, 96), FooterKind::Count),
        ReadOnlyColumn(u"WZDMBM"_s, u"物资代码"_s, 90),
        ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 140),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 80),
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 40),
        NumberColumn(u"CGJ000"_s, u"单价"_s, 70),
        ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 70),
        WithFooter(NumberColumn(u"CRKSL0"_s, u"数量"_s, 60), FooterKind::Sum),
        WithFooter(NumberColumn(u"ZJE000"_s, u"金额"_s, 90,
                                AmountDisplayFormat(AmountDecimals(p.WZ_SYDJJEBLSWXS))),
                   FooterKind::Sum),
        ReadOnlyColumn(u"FHBMMC"_s, u"供货商"_s, 140),
        ReadOnlyColumn(u"SCCJZW"_s, u"生产厂家"_s, 140),
        NumberColumn(u"YXQ000"_s, u"有效期(月)"_s, 60),
        ReadOnlyColumn(u"SXRQ00"_s, u"失效日期"_s, 70),
    };
}

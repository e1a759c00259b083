/*
 * Builds the column lists of the stock-in line, document and journal grids. Small helpers each
 * take a column by value and return the adjusted copy, which lets them nest inside the list
 * initialisers. Parameters decide visibility, some captions and the amount format, but a hidden
 * column stays in its list, so column positions are the same under all settings.
 */
#include "stockin/StockInQueryColumns.h"

#include "common/WzParams.h"
#include "stockin/StockInQuerySql.h"

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Base of the columns in all three lists; read-only is set here and no other helper clears it.
WzGridColumn col(const QString &field, const QString &caption, int width)
{
    WzGridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.width = width;
    c.readOnly = true;
    return c;
}

WzGridColumn number(const QString &field, const QString &caption, int width,
                    const QString &format = {})
{
    WzGridColumn c = col(field, caption, width);
    c.alignment = kRight;
    c.displayFormat = format;
    return c;
}

WzGridColumn withFooter(WzGridColumn c, FooterKind kind, const QString &text = {})
{
    c.footerKind = kind;
    c.footerText = text;
    return c;
}

// The flag says when to hide, so callers pass the negated condition for showing, such as a
// parameter being different from "Y".
WzGridColumn hidden(WzGridColumn c, bool hide = true)
{
    c.visible = !hide;
    return c;
}

} // namespace

QString amountDisplayFormat(const QString &decimalsParameter)
{
    // Whatever is not "3" or "4" after trimming, empty text included, gets two decimals: " 4 "
    // gives 0.0000, "5" gives 0.00.
    const QString p = decimalsParameter.trimmed();
    if (p == u"4"_s)
        return u"0.0000"_s;
    if (p == u"3"_s)
        return u"0.000"_s;
    return u"0.00"_s;
}

bool stockInInvoiceStateShown(const WzParameters &params)
{
    // Reads the eleventh entry, so the flags must hold at least eleven; the value is compared
    // without trimming.
    return params.StockInColumnFlags[10] == u"Y"_s;
}

bool isReversedLine(const QString &reversalMark)
{
    // Only "Z", with or without surrounding blanks, counts as not reversed; an empty mark
    // therefore returns true.
    return reversalMark.trimmed() != u"Z"_s;
}

QList<WzGridColumn> stockInLineColumns(const WzParameters &p)
{
    WzGridColumn status
        = withFooter(col(u"ZTBZ00"_s, u"入库状态"_s, 60), FooterKind::Text, u"合计："_s);
    // The pick list pairs each stored code with the text from stockInStatusName, so the grid's
    // wording follows that function.
    for (const QString &code : {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s})
        status.pickList.append({code, stockInStatusName(code)});
    WzGridColumn date = col(u"QRRQ00"_s, u"入库日期"_s, 76);
    date.ymdDate = true;
    // Switches between one joined size and model column and two separate ones. The three hidden()
    // calls use it with opposite signs, so the joined column and the separate pair are never
    // visible together.
    const bool variant9 = p.WZ_YYGXH == u"9"_s;

    QList<WzGridColumn> columns {
        status,
        withFooter(col(u"RCKBMC"_s, u"入库类型"_s, 64), FooterKind::Count),
        date,
        col(u"RCKDH0"_s, u"入库单号"_s, 96),
        hidden(col(u"FPDWQK"_s, u"发票情况"_s, 56), !stockInInvoiceStateShown(p)),
        col(u"FPH000"_s, u"发票号"_s, 80),
        col(u"FPRQ00"_s, u"发票日期"_s, 70),
        col(u"WZMC00"_s, u"物品名称"_s, 140),
        hidden(col(u"GGXH00"_s, u"规格+型号"_s, 156), !variant9),
        hidden(col(u"GG0000"_s, u"规格"_s, 80), variant9),
        hidden(col(u"WZXH00"_s, u"型号"_s, 60), variant9),
        hidden(col(u"WZEJFL"_s, u"物资类别"_s, 80), p.WZ_SFXSWZLB != u"Y"_s),
        col(u"BZDW00"_s, u"单位"_s, 40),
        withFooter(number(u"CRKSL0"_s, u"数量"_s, 60), FooterKind::Sum),
        number(u"CGJ000"_s, u"单价(元)"_s, 70),
        hidden(number(u"LSJ000"_s, u"零售价"_s, 70), p.WZ_SFXSLSJ != u"Y"_s),
        hidden(number(u"WZJCL0"_s, u"加成率"_s, 50), p.WZ_SFXSJCL != u"Y"_s),
        withFooter(number(u"ZJE000"_s, u"金额"_s, 90, amountDisplayFormat(p.WZ_SYDJJEBLSWXS)),
                   FooterKind::Sum),
        col(u"ZBXH00"_s, u"中标序号"_s, 60),
        number(u"YXQ000"_s, u"有效期"_s, 50),
        col(u"SXRQ00"_s, u"失效日期"_s, 70),
        col(u"PYSM00"_s, u"拼音码"_s, 70),
        col(u"WBSM00"_s, u"五笔码"_s, 70),
        col(u"CJMC00"_s, u"生产产家"_s, 140),
        col(u"PH0000"_s, u"批次"_s, 70),
        col(u"FHBMMC"_s, u"供货单位"_s, 140),
        col(u"QGKSMC"_s, u"请购科室"_s, 80),
        col(u"BZ0000"_s, u"备注"_s, 100),
    };
    const QString extraFields[] = {u"XZZD01"_s, u"XZZD02"_s, u"XZZD03"_s, u"XZZD04"_s};
    // The bound must match both extraFields and the number of captions held in the parameters.
    for (int i = 0; i < 4; ++i) {
        const QString caption = p.ExtFieldCaptions[size_t(i)];
        // "N" or an empty caption hides the field, and the column then takes its field name as
        // caption. With captions "A", "N", "", "B", XZZD01 shows as A and XZZD04 as B, while the
        // middle two stay hidden.
        const bool shown = caption != u"N"_s && !caption.isEmpty();
        columns << hidden(col(extraFields[i], shown ? caption : extraFields[i], 80), !shown);
    }
    // Appended after the loop so that the four extra fields sit between 备注 and 注册证号.
    columns << col(u"PZWH00"_s, u"注册证号"_s, 120) << col(u"MJPH00"_s, u"灭菌批号"_s, 80)
            << col(u"TXM000"_s, u"条形码"_s, 100) << col(u"ZBDW00"_s, u"中标单位"_s, 120)
            << number(u"ZBDJ00"_s, u"中标单价"_s, 70) << col(u"RKYGXM"_s, u"操作员"_s, 60)
            << col(u"QRYGXM"_s, u"确认人"_s, 60) << col(u"SHYGXM"_s, u"审核人"_s, 60);
    return columns;
}

QList<WzGridColumn> stockInDocumentColumns()
{
    // The date columns are named locals because ymdDate has no wrapping helper and must be set
    // before the list is built.
    WzGridColumn made = col(u"KDRQ00"_s, u"开单日期"_s, 76);
    made.ymdDate = true;
    WzGridColumn confirmed = col(u"QRRQ00"_s, u"确认日期"_s, 76);
    confirmed.ymdDate = true;
    return {
        withFooter(col(u"RCKDH0"_s, u"入库单号"_s, 100), FooterKind::Text, u"合计："_s),
        col(u"RCKBMC"_s, u"入库类型"_s, 70),
        col(u"BMMC00"_s, u"库存名称"_s, 100),
        made,
        confirmed,
        col(u"CGYGXM"_s, u"采购员"_s, 70),
        col(u"BZ0000"_s, u"备注"_s, 160),
    };
}

// The amount uses the same decimals parameter as the line grid, so both show a sum with equal
// precision.
QList<WzGridColumn> stockInJournalColumns(const WzParameters &p)
{
    return {
        withFooter(col(u"FPH000"_s, u"发票号"_s, 80), FooterKind::Text, u"合计："_s),
        col(u"PZWH00"_s, u"批准文号"_s, 120),
        col(u"SHRQ00"_s, u"审核日期"_s, 70),
        withFooter(col(u"RCKDH0"_s, u"单据号"_s, 96), FooterKind::Count),
        col(u"WZDMBM"_s, u"物资代码"_s, 90),
        col(u"WZMC00"_s, u"名称"_s, 140),
        col(u"GG0000"_s, u"规格"_s, 80),
        col(u"WZDW00"_s, u"单位"_s, 40),
        number(u"CGJ000"_s, u"单价"_s, 70),
        col(u"PH0000"_s, u"批号"_s, 70),
        withFooter(number(u"CRKSL0"_s, u"数量"_s, 60), FooterKind::Sum),
        withFooter(number(u"ZJE000"_s, u"金额"_s, 90, amountDisplayFormat(p.WZ_SYDJJEBLSWXS)),
                   FooterKind::Sum),
        col(u"FHBMMC"_s, u"供货商"_s, 140),
        col(u"SCCJZW"_s, u"生产厂家"_s, 140),
        number(u"YXQ000"_s, u"有效期(月)"_s, 60),
        col(u"SXRQ00"_s, u"失效日期"_s, 70),
    };
}

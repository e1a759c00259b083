/*
 * Defines the columns of the return list and line grids and switches the line grids between
 * package and unit figures. The column builders only describe columns, keyed by the field names
 * that the queries deliver; audit and correction lines share one builder. ApplyReturnUnitColumns
 * then works on an existing grid, with the mode that ReturnWindowMode has parsed from the window's
 * value.
 */
#include "returns/ReturnListColumns.h"

#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "returns/ReturnRules.h"
#include "common/messages/Messages.h"

#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

// RKRQ00 is part of the grid but starts hidden, so a window can show it without rebuilding the
// columns.
QList<WzGridColumn> ReturnConfirmListColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"退库单号"_s, 100),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            ReadOnlyColumn(u"RCKBMC"_s, u"入库类别"_s, 80),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            HiddenColumn(YmdColumn(u"RKRQ00"_s, u"入库日期"_s, 80)),
            ReadOnlyColumn(u"CGYGXM"_s, u"退库员"_s, 70),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 160)};
}

// Package and unit columns are both built here, since the mode is not known at this point. The
// footer carries the total's label under the name and the sum under the amount, in the caller's
// amount format.
QList<WzGridColumn> ReturnConfirmLineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物质名称"_s, 133), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 80),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 63),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60),
        ReadOnlyColumn(u"BZDW00"_s, u"单位(包装)"_s, 70),
        ReadOnlyColumn(u"WZDW00"_s, u"单位(计量)"_s, 70),
        NumberColumn(u"BZSL00"_s, u"数量(包装)"_s, 70),
        NumberColumn(u"CRKSL0"_s, u"数量(计量)"_s, 70),
        NumberColumn(u"CGJBZ0"_s, u"单价(元)"_s, 69),
        NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 69),
        WithFooter(NumberColumn(u"ZJE000"_s, u"总金额"_s, 80, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 80),
        ReadOnlyColumn(u"CJMC00"_s, u"厂家"_s, 160),
        NumberColumn(u"YXQ000"_s, u"有效期(年)"_s, 70),
    };
    columns << ExtFieldColumns();
    return columns;
}

QList<WzGridColumn> ReturnAuditListColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"退库单号"_s, 100),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            YmdColumn(u"QRRQ00"_s, u"确认日期"_s, 80),
            ReadOnlyColumn(u"CGYGXM"_s, u"退库员"_s, 70),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 160)};
}

namespace {

// The audit's and the correction's lines: one unit, price and quantity column each,
// shown in packages or in units by the mode.
QList<WzGridColumn> checkedLineColumns(const QString &amountFormat, const QString &typeCaption,
                                       const QString &priceCaption, bool withMaker)
{
    // The two unit, price and quantity columns carry the same or nearly the same caption, because
    // only one of each pair is meant to be seen at a time.
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 63),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60),
        ReadOnlyColumn(u"WZLBMC"_s, typeCaption, 80),
        ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 41),
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 41),
        NumberColumn(u"CGJBZ0"_s, priceCaption, 69),
        NumberColumn(u"CKPFJ0"_s, u"单价"_s, 69),
        NumberColumn(u"BZSL00"_s, u"数量"_s, 60),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 60),
        WithFooter(NumberColumn(u"ZJE000"_s, u"入库金额"_s, 80, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80),
    };
    // The maker has to be appended between the batch and the validity, which is why the list is
    // not completed in one initializer.
    if (withMaker)
        columns << ReadOnlyColumn(u"CJMC00"_s, u"厂家名称"_s, 160);
    columns << NumberColumn(u"YXQ000"_s, u"有效期"_s, 60);
    columns << ExtFieldColumns();
    return columns;
}

} // namespace

QList<WzGridColumn> ReturnAuditLineColumns(const QString &amountFormat)
{
    return checkedLineColumns(amountFormat, u"类别"_s, u"单价"_s, true);
}

// The line number RCKMXH travels hidden at the end, so a row can be identified without the user
// seeing its key.
QList<WzGridColumn> ReturnReversalLineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns = checkedLineColumns(amountFormat, u"类型"_s, u"单价(元)"_s, false);
    columns << HiddenColumn(ReadOnlyColumn(u"RCKMXH"_s, u"明细号"_s, 60));
    return columns;
}

// Each field of one set has its counterpart in the other, and both sets are written on every call,
// so the result does not depend on what was shown before. When packages() is true, BZDW00, BZSL00
// and CGJBZ0 appear and WZDW00, CRKSL0 and CKPFJ0 disappear.
void ApplyReturnUnitColumns(WzDataGrid &lines, const ReturnMode &mode)
{
    const bool packages = mode.packages();
    for (const QString &field : {u"BZDW00"_s, u"BZSL00"_s, u"CGJBZ0"_s})
        ShowGridField(lines, field, packages);
    for (const QString &field : {u"WZDW00"_s, u"CRKSL0"_s, u"CKPFJ0"_s})
        ShowGridField(lines, field, !packages);
}

std::optional<ReturnMode> ReturnWindowMode(QWidget *window, const QString &value)
{
    std::optional<ReturnMode> mode = ReturnMode::parse(value);
    if (!mode) {
        ShowError(ReturnModeErrorMessage());
        // The close waits for the event loop, so the caller can finish its own set-up first and
        // must itself stop on the empty mode. With the window as context, the call is dropped if
        // the window is destroyed before then.
        QTimer::singleShot(0, window, [window] { window->close(); });
    }
    return mode;
}

/*
 * Builds the column sets of the loss grids and the lookups behind them, copies a lookup pick into
 * a line, decides where Enter goes and checks a document before it is saved. A lookup and its fill
 * function are tied by position alone: the order of the addField calls is the index order the fill
 * function reads, so the two must change together. The check reads current stock through the
 * session it is given and stops at the first line that fails. Nothing is kept between calls;
 * settings and document come in as arguments.
 */
#include "losses/LossRules.h"

#include "common/text/AmountRounding.h"
#include "common/db/SqlSession.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

QString LossInputCaption()
{
    return u"报损单输入"_s;
}

QString LossTitleText()
{
    return u"报   损   单"_s;
}

QString LossSavedMessage()
{
    return u"报损单保存成功！"_s;
}

QString LossNotSavedQuestion()
{
    return u"还未保存,您真的要退出吗？"_s;
}

QString LossAddHint()
{
    return u"增加 Ctrl+Del删除一行   Ins 插入一行"_s;
}

QString LossModifyHint()
{
    return u"修改 Ctrl+Del删除一行   Ins 插入一行"_s;
}

QString LossActivateHint()
{
    return u"  Ctrl+Del删除一行   Ins 插入一行"_s;
}

QString LossBrowseHint()
{
    return u"浏览"_s;
}

QString MissingMaterialMessage()
{
    return u"消耗品基本信息表找不到对应的记录"_s;
}

namespace {

// QStringList::value gives an empty string for an index past the end, so a short pick yields
// blanks.
QString at(const QStringList &values, int i)
{
    return values.value(i).trimmed();
}

WzGridColumn typed(WzGridColumn column)
{
    column.readOnly = false;
    return column;
}

// Name, sizes and unit price of a loss line, as every grid of losses shows them first.
QList<WzGridColumn> leadingColumns(const QString &nameFooter, FooterKind specFooter)
{
    // Callers reach these by position: 0 is WZMC00, 1 GGXH00, 2 GG0000, 3 WZXH00. Reordering them
    // would open or rename the wrong column in LossInputColumns and LossQueryLineColumns.
    return {WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 200), FooterKind::Text, nameFooter),
            WithFooter(ReadOnlyColumn(u"GGXH00"_s, u"规格型号"_s, 160), specFooter),
            ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 120),
            ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70)};
}

} // namespace

QList<WzGridColumn> LossInputColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns = leadingColumns(u"合计："_s, FooterKind::None);
    // Indexes 0, 1 and 3 are opened for typing; index 2, GG0000, stays as leadingColumns made it.
    columns[0] = typed(columns[0]);
    columns[1] = typed(columns[1]);
    columns[3] = typed(columns[3]);
    columns << NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 70)
            << ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 90);
    columns << ExtFieldColumns();
    columns << ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45)
            << HiddenColumn(NumberColumn(u"JCS000"_s, u"库存数量"_s, 70))
            << typed(NumberColumn(u"CRKSL0"_s, u"报损数量"_s, 70))
            << WithFooter(NumberColumn(u"ZJE000"_s, u"报损金额"_s, 80, amountFormat),
                          FooterKind::Sum)
            << typed(ReadOnlyColumn(u"BZ0000"_s, u"报损原因"_s, 160))
            << ReadOnlyColumn(u"CJMC00"_s, u"厂家"_s, 160)
            << YmdColumn(u"SXRQ00"_s, u"失效日期"_s, 85)
            << HiddenColumn(ReadOnlyColumn(u"QRRQBS"_s, u"QRRQBS"_s, 80));
    return columns;
}

QList<WzGridColumn> LossAuditLineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns = leadingColumns(u"合计："_s, FooterKind::None);
    columns << ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45)
            << ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 90);
    columns << ExtFieldColumns();
    columns << NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 70)
            << NumberColumn(u"CRKSL0"_s, u"报损数量"_s, 70)
            << WithFooter(NumberColumn(u"ZJE000"_s, u"报损金额"_s, 80, amountFormat),
                          FooterKind::Sum)
            << ReadOnlyColumn(u"BZ0000"_s, u"报损原因"_s, 160)
            << YmdColumn(u"SXRQ00"_s, u"失效日期"_s, 85);
    return columns;
}

QList<WzGridColumn> LossQueryLineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns = leadingColumns(u"合  计："_s, FooterKind::Count);
    columns[1].caption = u"规格+型号"_s;
    columns << ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45)
            << ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 90);
    columns << ExtFieldColumns();
    columns << NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 70)
            << NumberColumn(u"CRKSL0"_s, u"报损数量"_s, 70)
            << NumberColumn(u"ZJE000"_s, u"金额"_s, 80, amountFormat)
            << YmdColumn(u"SXRQ00"_s, u"失效日期"_s, 85);
    return columns;
}

// Under variant 9 GGXH00 is shown and GG0000 and WZXH00 are hidden, otherwise the reverse. Slots
// not in use are skipped rather than hidden, so they keep the visibility the grid already had.
void ApplyLossColumnRules(WzDataGrid &grid, const LossSettings &settings)
{
    const bool joined = settings.variant(u"9");
    ShowGridField(grid, u"GGXH00"_s, joined);
    ShowGridField(grid, u"GG0000"_s, !joined);
    ShowGridField(grid, u"WZXH00"_s, !joined);
    for (int k = 0; k < 4; ++k) {
        if (!settings.extFieldInUse(k))
            continue;
        const QString field = lossFieldName(lossExtField(k));
        SetGridFieldCaption(grid, field, settings.extFieldCaptions[size_t(k)].trimmed());
        ShowGridField(grid, field, true);
    }
}

// FillLineFromBatch reads a pick by position: the visible fields take 0 to 7, the hidden ones 8 to
// 21 and the free fields 22 to 25. A field inserted in the middle shifts what follows.
TQueryOption LossBatchLookupOption(const LossSettings &settings, qint64 storeroom)
{
    TQueryOption o;
    o.TableName = u"VW_WZ_KC0000"_s;
    o.addField(u"WZMC00"_s, u"名称"_s, 170);
    o.addField(u"JLDW00"_s, u"单位"_s, 40);
    o.addField(u"KCZSL0"_s, u"库存数量"_s, 65);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 70);
    o.addField(u"PH0000"_s, u"批号"_s, 80);
    o.addField(u"CKPFJ0"_s, u"单价"_s, 60);
    o.addField(u"WZXH00"_s, u"型号"_s, 60);
    for (const char16_t *hidden : {u"WZSXMC", u"WZID00", u"GJMC00", u"GG0000", u"SXRQ00",
                                   u"CJID00", u"CJMC00", u"CGJ000", u"KCID00", u"BZDW00",
                                   u"CGJBZ0", u"BZBHSL", u"GGXH00", u"CKLSJ0"}) {
        const QString name = QString::fromUtf16(hidden);
        o.addField(name, name, 0, false);
    }
    // All four slots are added, with zero width when not in use, so that a slot's index never
    // depends on the settings: slot 2 is at 24 even when slot 0 is off.
    for (int k = 0; k < 4; ++k) {
        const QString field = u"XZZD0%1"_s.arg(k + 1);
        const bool inUse = settings.extFieldInUse(k);
        o.addField(field, inUse ? settings.extFieldCaptions[size_t(k)].trimmed() : field,
                   inUse ? 40 : 0, inUse);
    }
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    o.RecordNumber = 30;
    o.FilterStr = u"KCBMBH=?"_s;
    o.FilterParams = {storeroom};
    return o;
}

// Gives eleven fields, 0 to 10, in the order FillLineFromDeptItem expects. Positions 4, 5 and 7
// (PYSM00, WBSM00 and SHBMBH) are in the pick but are not copied to the line.
TQueryOption LossDeptItemLookupOption(qint64 department)
{
    TQueryOption o;
    o.TableName = u"VW_WZ_KSWZXZ"_s;
    o.addField(u"WZMC00"_s, u"名称"_s, 170);
    o.addField(u"CKPFJ0"_s, u"单价"_s, 60);
    o.addField(u"SL0000"_s, u"数量"_s, 60);
    o.addField(u"WZDW00"_s, u"单位"_s, 40);
    o.addField(u"PYSM00"_s, u"拼音码"_s, 70);
    o.addField(u"WBSM00"_s, u"五笔码"_s, 70);
    o.addField(u"WZID00"_s, u"WZID00"_s, 0, false);
    o.addField(u"SHBMBH"_s, u"SHBMBH"_s, 0, false);
    o.addField(u"GG0000"_s, u"规格"_s, 0, false);
    o.addField(u"WZXH00"_s, u"型号"_s, 0, false);
    o.addField(u"GGXH00"_s, u"GGXH00"_s, 0, false);
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    o.RecordNumber = 30;
    o.FilterStr = u"SHBMBH=?"_s;
    o.FilterParams = {department};
    return o;
}

TQueryOption LossStoreroomLookupOption()
{
    TQueryOption o;
    o.TableName = u"VW_WZ_KCKS00"_s;
    o.addField(u"BMMC00"_s, u"部门名称"_s, 150);
    o.addField(u"PYSM00"_s, u"拼音首码"_s, 80);
    o.addField(u"WBSM00"_s, u"五笔首码"_s, 80);
    o.addField(u"BMBH00"_s, u"部门编号"_s, 0, false);
    o.searchIn(u"BH0000"_s, u"BMMC00"_s);
    return o;
}

// Takes the storeroom lookup and swaps only the table, so both sources need the same column names,
// and a field added to the storeroom lookup appears here as well.
TQueryOption LossDepartmentLookupOption()
{
    TQueryOption o = LossStoreroomLookupOption();
    o.TableName = u"BM_BMBM00"_s;
    return o;
}

// Refuses a list shorter than the 22 fixed fields, or one without a name, before touching the
// line. The pick goes into a fresh line, so the quantity, amount and free fields of an earlier
// pick cannot linger next to the new batch.
bool FillLineFromBatch(LossLine &line, const QStringList &values, const LossSettings &settings)
{
    if (values.size() < 22 || at(values, 0).isEmpty())
        return false;
    LossLine l;
    l[LossField::WZMC00] = at(values, 0);
    l[LossField::WZDW00] = at(values, 1);
    l[LossField::JCS000] = at(values, 2);
    l[LossField::PH0000] = at(values, 5);
    l[LossField::CKPFJ0] = at(values, 6);
    l[LossField::WZXH00] = at(values, 7);
    l[LossField::WZSXMC] = at(values, 8);
    l[LossField::WZID00] = at(values, 9);
    l[LossField::GJMC00] = at(values, 10);
    l[LossField::GG0000] = at(values, 11);
    l[LossField::SXRQ00] = at(values, 12);
    l[LossField::CJID00] = at(values, 13);
    l[LossField::CJMC00] = at(values, 14);
    l[LossField::CGJ000] = at(values, 15);
    l[LossField::KCID00] = at(values, 16);
    l[LossField::BZDW00] = at(values, 17);
    l[LossField::CGJBZ0] = at(values, 18);
    l[LossField::BZBHSL] = at(values, 19);
    l[LossField::GGXH00] = at(values, 20);
    // CKLSJ0 of the lookup travels as LSJ000; LossSaver::insertLine writes it back to a CKLSJ0
    // column.
    l[LossField::LSJ000] = at(values, 21);
    for (int k = 0; k < 4; ++k) {
        if (settings.extFieldInUse(k))
            l[lossExtField(k)] = at(values, 22 + k);
    }
    // The reason typed before the pick stays; the quantity is typed anew.
    l[LossField::BZ0000] = line[LossField::BZ0000];
    line = l;
    return true;
}

// Works like FillLineFromBatch, with eleven values. The department lookup has no batch number,
// maker, expiry date or KCID00, so these stay at the fresh line's defaults.
bool FillLineFromDeptItem(LossLine &line, const QStringList &values)
{
    if (values.size() < 11 || at(values, 0).isEmpty())
        return false;
    LossLine l;
    l[LossField::WZMC00] = at(values, 0);
    l[LossField::CKPFJ0] = at(values, 1);
    l[LossField::JCS000] = at(values, 2);
    l[LossField::WZDW00] = at(values, 3);
    l[LossField::WZID00] = at(values, 6);
    l[LossField::GG0000] = at(values, 8);
    l[LossField::WZXH00] = at(values, 9);
    l[LossField::GGXH00] = at(values, 10);
    l[LossField::BZ0000] = line[LossField::BZ0000];
    line = l;
    return true;
}

LossEnterStep LossEnterFrom(LossField field)
{
    switch (field) {
    case LossField::WZMC00:
        return LossEnterStep::ToQuantity;
    case LossField::CRKSL0:
        return LossEnterStep::ToReason;
    case LossField::BZ0000:
        return LossEnterStep::NewLine;
    default:
        return LossEnterStep::ToColumn;
    }
}

namespace {

// The stock a line is compared with: a storeroom's by item row, batch number and the
// free fields in use; a department's by item row.
struct StockKey
{
    QString key;
    QString sql;
    QVariantList params;
};

// Builds key, query and parameters side by side because they must describe the same stock: a
// condition present in sql but absent from key would add up lines that draw on different batches.
StockKey stockKey(const LossLine &line, const LossCheckInput &input, const LossSettings &settings)
{
    StockKey k;
    // An empty item id is bound as a typed null. In SQL an equality with null matches no row, so
    // the stock comes out as 0 and a positive quantity on that line is refused.
    const QVariant wzid = line[LossField::WZID00].trimmed().isEmpty()
        ? QVariant(QMetaType(QMetaType::LongLong))
        : QVariant(line[LossField::WZID00].trimmed().toLongLong());
    const QVariant store = input.storeroomCode.trimmed().toLongLong();
    if (!input.storeroom) {
        k.key = line[LossField::WZID00].trimmed();
        // coalesce turns a sum over no rows into 0, and trim_scale drops trailing zeros, so the
        // message reads 5 and not 5.0000.
        k.sql = u"select trim_scale(coalesce(sum(SL0000), 0))::text from VW_WZ_KSBSXZ"
                " where WZID00 = ? and SHBMBH = ?"_s;
        k.params = {wzid, store};
        return k;
    }
    // The separator keeps the parts apart: id 1 with batch 23 and id 12 with batch 3 would
    // otherwise both give 123.
    k.key = line[LossField::WZID00].trimmed() + u'\x1f' + line[LossField::PH0000].trimmed();
    k.sql = u"select trim_scale(coalesce(sum(KCZSL0), 0))::text from WZ_KC0000"
            " where WZID00 = ? and wz_key(PH0000) = wz_key(?) and KCBMBH = ?"_s;
    k.params = {wzid, line[LossField::PH0000], store};
    for (int slot = 0; slot < 4; ++slot) {
        if (!settings.extFieldInUse(slot))
            continue;
        const QString value = line[lossExtField(slot)].trimmed();
        k.key += u'\x1f' + value;
        // Columns count from 1 while slots count from 0, so slot 0 becomes XZZD01.
        k.sql += u" and wz_key(XZZD0%1) = wz_key(?)"_s.arg(slot + 1);
        k.params << value;
    }
    return k;
}

} // namespace

// Returns at the first problem with the message, row and field to show. The stock is read, not
// reserved, so it can still shrink after this check; LossWorkflow::audit has a shortage result of
// its own for that.
LossCheck ValidateLossDocument(SqlSession &db, const LossCheckInput &input,
                               const LossSettings &settings)
{
    LossCheck check;
    if (input.storeroomText.trimmed().isEmpty() || input.storeroomCode.trimmed().isEmpty()) {
        check.message = u"仓库不能为空！"_s;
        check.focusStoreroom = true;
        return check;
    }
    // What the lines before took of each stock.
    QHash<QString, long double> taken;
    for (int row = 0; row < int(input.lines.size()); ++row) {
        const LossLine &line = input.lines[size_t(row)];
        check.row = row;
        if (line[LossField::WZMC00].trimmed().isEmpty()) {
            check.message = u"低值易耗品名称不能为空!"_s;
            check.field = LossField::WZMC00;
            return check;
        }
        const QString quantity = line[LossField::CRKSL0].trimmed();
        if (quantity.isEmpty() || DecimalOrZero(quantity) == 0.0L) {
            check.message = u"报损数量不能为空!"_s;
            check.field = LossField::CRKSL0;
            return check;
        }
        const StockKey k = stockKey(line, input, settings);
        // Asked of the database again rather than taken from JCS000, which holds the figure from
        // the time of the pick.
        const QString stock = db.scalar(k.sql, k.params).toString();
        // A new key starts at 0. With a stock of 10 and two lines of the same batch for 6 and 5,
        // the sum is 6 and then 11, so the first passes and the second is refused.
        long double &sum = taken[k.key];
        sum += DecimalOrZero(quantity);
        // Quantities and stock are decimals: compared once rounded far below their scale.
        if (RoundAmount(sum - DecimalOrZero(stock), 6) > 0.0L) {
            check.message = (input.storeroom ? u"报损数量大于库存数："_s : u"报损数量大于本批次库存数："_s)
                + stock + u"!"_s;
            check.field = LossField::CRKSL0;
            return check;
        }
    }
    // An empty document skips the loop and ends here with ok false and no message, so the caller
    // has to handle a failure without text.
    if (input.lines.empty()) {
        check.row = -1;
        return check;
    }
    check.ok = true;
    check.row = -1;
    return check;
}

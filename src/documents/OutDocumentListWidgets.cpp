/*
 * Supplies the out-document list windows with their grid columns and with the steps that adapt
 * them to the settings. A window sets a column list first and then applies the rules, which
 * address columns by field name and show, hide or retitle them. Other functions here turn a list
 * row into an OutDocument, refill the receiver box, handle the keys of the lines grid and write
 * the document count into a footer. They keep no state between calls; RedRowDelegate holds just
 * the test it was given.
 */
#include "documents/OutDocumentListWidgets.h"

#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/WzGridModel.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryWidgets.h"
#include "documents/DocumentFlow.h"
#include "documents/OutDocumentLists.h"
#include "documents/OutDocumentSettings.h"

#include <QSet>
#include <QSignalBlocker>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

QString trimmedValue(const QSqlRecord &record, const QString &field)
{
    // A field the query does not have and a NULL both come back as an empty string, so callers
    // need not tell them apart.
    const int at = record.indexOf(field);
    return at < 0 || record.isNull(at) ? QString() : record.value(at).toString().trimmed();
}

} // namespace

QList<WzGridColumn> StockOutConfirmListColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"出库单号"_s, 100),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            ReadOnlyColumn(u"RCKBMC"_s, u"出库类型"_s, 80),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            ReadOnlyColumn(u"SHBMMC"_s, u"请领科室"_s, 120),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200)};
}

// The same fields as the confirmation list, but SHBMMC is titled as the receiver and stands before
// the type.
QList<WzGridColumn> StockOutAuditListColumns()
{
    return {ReadOnlyColumn(u"RCKDH0"_s, u"出库单号"_s, 100),
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            ReadOnlyColumn(u"SHBMMC"_s, u"收货方"_s, 120),
            ReadOnlyColumn(u"RCKBMC"_s, u"出库类型"_s, 80),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200)};
}

QList<WzGridColumn> StockOutListLineColumns(const QString &amountFormat, bool confirmation)
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 200), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 160),
        WithFooter(ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 120), FooterKind::Count),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70),
        ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 80),
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45),
        NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 70),
        NumberColumn(u"WZJCL0"_s, u"加成率"_s, 55),
        NumberColumn(u"LSJ000"_s, u"零售单价"_s, 70),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 60),
        WithFooter(NumberColumn(u"ZJE000"_s, u"出库金额"_s, 80, amountFormat), FooterKind::Sum),
    };
    // Appended at this point so that the retail amount follows the issue amount directly, ahead of
    // the batch.
    if (confirmation)
        columns << NumberColumn(u"LSJE00"_s, u"零售金额"_s, 80, amountFormat);
    columns << ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 90)
            << NumberColumn(u"YXQ000"_s, u"有效期"_s, 55);
    columns << ExtFieldColumns();
    // Starts hidden; ApplyStockOutLineRules shows it when the sterilisation date setting is on.
    if (confirmation)
        columns << HiddenColumn(YmdColumn(u"MJRQ00"_s, u"灭菌日期"_s, 85));
    return columns;
}

void ApplyStockOutLineRules(WzDataGrid &grid, const OutDocumentSettings &s)
{
    ShowGridField(grid, u"WZJCL0"_s, OutDocumentSettings::yes(s.showMarkup));
    ShowGridField(grid, u"LSJ000"_s, OutDocumentSettings::yes(s.showRetail));
    ApplyOutSizeAndExtColumns(grid, s);
    ShowGridField(grid, u"MJRQ00"_s, OutDocumentSettings::yes(s.sterilisationDate));
}

void ApplyOutSizeAndExtColumns(WzDataGrid &grid, const OutDocumentSettings &s)
{
    // One form excludes the other: under variant "9" the joined GGXH00 shows, otherwise GG0000 and
    // WZXH00 do.
    const bool joined = s.variant(u"9");
    ShowGridField(grid, u"GG0000"_s, !joined);
    ShowGridField(grid, u"WZXH00"_s, !joined);
    ShowGridField(grid, u"GGXH00"_s, joined);
    for (int k = 0; k < 4; ++k) {
        // A slot out of use is left as the column list made it. Nothing here hides an extra column
        // that was shown before, so a change of settings needs fresh columns first.
        if (!s.extFieldInUse(k))
            continue;
        // Slots count from 0 and field names from 1: slot 0 is XZZD01, slot 3 is XZZD04.
        const QString field = u"XZZD0%1"_s.arg(k + 1);
        SetGridFieldCaption(grid, field, s.extFieldCaptions[size_t(k)].trimmed());
        ShowGridField(grid, field, true);
    }
}

void RefillReceiverBox(TExpandComboBox &box, const QList<ComboEntry> &entries)
{
    // Taken before the refill, which replaces the entries and with them the text shown.
    const QString remembered = box.currentText();
    // Without the blocker, filling the box would run the window's CmbSHFChange for index changes
    // on the way, and the list would be read more than once.
    const QSignalBlocker block(&box);
    fillComboEntries(box, entries);
    // findText gives -1 for a text no longer listed, and index -1 clears the selection.
    if (!remembered.isEmpty())
        box.setCurrentIndex(box.findText(remembered));
}

OutDocument StockOutDocFromRecord(const QSqlRecord &record)
{
    OutDocument doc;
    // An empty or non-numeric RCKID0 becomes id 0, as toLongLong gives 0 when it cannot convert.
    doc.id = trimmedValue(record, u"RCKID0"_s).toLongLong();
    doc.number = trimmedValue(record, u"RCKDH0"_s);
    doc.typeName = trimmedValue(record, u"RCKBMC"_s);
    // The remark is taken as stored, with its leading and trailing blanks, unlike the other texts,
    // which are trimmed.
    const int remark = record.indexOf(u"BZ0000"_s);
    doc.remark = remark < 0 ? QString() : record.value(remark).toString();
    doc.requisitions = trimmedValue(record, u"KSQLDH"_s);
    doc.receiver = trimmedValue(record, u"SHBMBH"_s);
    doc.applicant = trimmedValue(record, u"CGYGBH"_s);
    return doc;
}

RedRowDelegate::RedRowDelegate(std::function<bool(int row)> red, QObject *parent)
    : QStyledItemDelegate(parent), m_red(std::move(red))
{
}

void RedRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call comes first because it fills the palette from the model's data; a foreground
    // colour set there would otherwise replace the red.
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_red && m_red(index.row()))
        option->palette.setColor(QPalette::Text, Qt::red);
}

bool LinesGridKeys(QWidget *window, WzDataGrid &lines, QObject *sender, int &key,
                   Qt::KeyboardModifiers shift)
{
    auto *widget = qobject_cast<QWidget *>(sender);
    // Keys may come from the grid itself or from a widget inside it, such as its viewport or an
    // open cell editor; both count as being in the lines.
    const bool inLines = widget && (widget == &lines || lines.isAncestorOf(widget));
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Qt reports Shift+Tab as Key_Backtab, so Shift is added to the modifiers for that key to
        // make the direction plain. Outside the grid the key is used up as well, and the focus
        // stays where it is.
        if (inLines)
            GridTabNavigate(window, lines, key,
                            key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
        else
            key = 0;
        return true;
    }
    if (!inLines)
        return false;
    const QModelIndex current = lines.currentIndex();
    // False when there is no current cell, so Down then passes through to the grid.
    const bool lastLine = current.isValid() && current.row() == lines.gridModel()->rowCount() - 1;
    if ((key == Qt::Key_Down && lastLine) || key == Qt::Key_Insert
        || (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier))) {
        key = 0;
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The column is kept. With three lines, Enter on row 1 goes to row 2, while on row 2 it is
        // used up without a move.
        if (current.isValid() && !lastLine)
            lines.setCurrentIndex(current.sibling(current.row() + 1, current.column()));
        key = 0;
        return true;
    }
    return false;
}

QList<WzGridColumn> StockOutQueryColumns(const QString &amountFormat, bool transfers)
{
    WzGridColumn status = WithFooter(ReadOnlyColumn(u"ZTBZ00"_s, u"出库状态"_s, 65),
                                     FooterKind::Text, u"合计："_s);
    // The grid shows these words for the stored codes, so a "2" in ZTBZ00 reads 已确认.
    status.pickList = {{u"1"_s, u"已开单"_s}, {u"2"_s, u"已确认"_s}, {u"3"_s, u"已审核"_s},
                       {u"4"_s, u"已作废"_s}, {u"5"_s, u"被更正"_s}};
    // RCKDH0 gets a text footer without a text, which CountDocumentNumbers fills once the rows are
    // read.
    QList<WzGridColumn> columns {
        status,
        WithFooter(ReadOnlyColumn(u"RCKBMC"_s, u"出库类型"_s, 75), FooterKind::Count),
        YmdColumn(u"QRRQ00"_s, u"出库日期"_s, 85),
        WithFooter(ReadOnlyColumn(u"RCKDH0"_s, u"出库单号"_s, 105), FooterKind::Text),
        ReadOnlyColumn(u"SHBMMC"_s, u"接收科室"_s, 100),
        ReadOnlyColumn(u"WZDMBM"_s, u"物资编码"_s, 90),
        ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 200),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 150),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 120),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70),
        ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 75),
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45),
        WithFooter(NumberColumn(u"CRKSL0"_s, u"数量"_s, 65), FooterKind::Sum),
        NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 70),
        WithFooter(NumberColumn(u"ZJE000"_s, u"出库金额"_s, 85, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"CGYGXM"_s, u"领用人"_s, 70),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 90),
        NumberColumn(u"YXQ000"_s, u"有效期"_s, 55),
        NumberColumn(u"JCS000"_s, u"结存数"_s, 65),
        ReadOnlyColumn(u"PYSM00"_s, u"拼音码"_s, 80),
        ReadOnlyColumn(u"WBSM00"_s, u"五笔码"_s, 80),
        ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 120),
    };
    // Index 16 is the place of PH0000, so the confirmer lands right after CGYGXM. Adding or
    // removing a column before that place means changing the index too.
    if (!transfers)
        columns.insert(16, ReadOnlyColumn(u"QLQRR0"_s, u"请领确认人"_s, 80));
    columns << ExtFieldColumns();
    if (transfers)
        return columns;
    columns << YmdColumn(u"MJRQ00"_s, u"灭菌日期"_s, 85)
            << WithFooter(NumberColumn(u"LSJE00"_s, u"零售金额"_s, 85, amountFormat),
                          FooterKind::Sum)
            << NumberColumn(u"LSJ000"_s, u"零售单价"_s, 70)
            << ReadOnlyColumn(u"RKYGXM"_s, u"操作员"_s, 70)
            << ReadOnlyColumn(u"QRYGXM"_s, u"确认人"_s, 70)
            << ReadOnlyColumn(u"SHYGXM"_s, u"审核人"_s, 70);
    return columns;
}


void CountDocumentNumbers(WzDataGrid &grid)
{
    const int position = FindGridColumn(grid, u"RCKDH0"_s);
    if (position < 0)
        return;
    // The search gives a position in the grid, while values and footers are addressed by the
    // logical column, so the position is converted first.
    const int column = grid.logicalColumn(position);
    WzGridModel *model = grid.gridModel();
    // Like the other counts, it waits for the last row of a list still being read.
    if (!model->allRowsRead()) {
        model->setFooterText(column, QString());
        return;
    }
    // A document with several lines repeats its number on each row, and the set keeps it once:
    // rows A, A, B give 2. Blank numbers together count as one.
    QSet<QString> numbers;
    for (int row = 0; row < model->rowCount(); ++row)
        numbers.insert(model->fieldValue(row, column).toString().trimmed());
    model->setFooterText(column, QString::number(numbers.size()));
}

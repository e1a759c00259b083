/*
 * Changes the type, the quantities and the remarks of stock-outs that are already confirmed. The
 * upper list shows the documents, the lower grid the lines of one of them, and m_shownRow records
 * which document row those lines were read for. Confirming saves the type by itself first, then,
 * if lines were changed and the user agrees, the lines. A refresh afterwards reads the list again
 * and returns to the same document.
 */
#include "stockout/TfrmWZ_WZCKXG.h"

#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/TDBgridEhAgent.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentCorrectionFrame.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/EditableQueryModel.h"
#include "documents/PickListDelegate.h"
#include "printing/DocumentPrints.h"
#include "stockout/StockOutCorrection.h"

#include <QDateEdit>
#include <QItemSelectionModel>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// The type is the one editable column, with its choices passed in by the caller. RCKBMC carries
// the same heading but stays hidden.
QList<WzGridColumn> listColumns(const QList<QPair<QString, QString>> &types)
{
    WzGridColumn type = EditableColumn(ReadOnlyColumn(u"RCKLX0"_s, u"出库类型"_s, 100));
    type.pickList = types;
    return {ReadOnlyColumn(u"RCKDH0"_s, u"出库单号"_s, 100),
            ReadOnlyColumn(u"SHBMMC"_s, u"接受科室"_s, 120),
            type,
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            ReadOnlyColumn(u"ZTBZMC"_s, u"状态"_s, 60),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 200),
            HiddenColumn(ReadOnlyColumn(u"RCKBMC"_s, u"出库类型"_s, 80))};
}

QList<WzGridColumn> lineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns = OutLineItemColumns();
    // CXSL00 takes the new quantity, while the issued one stays in CRKSL0 for comparison. The two
    // editable fields here must match lineFields in the constructor.
    columns << EditableColumn(NumberColumn(u"CXSL00"_s, u"修改数量"_s, 70))
            << WithFooter(NumberColumn(u"ZJE000"_s, u"出库金额"_s, 80, amountFormat), FooterKind::Sum)
            << ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80)
            << NumberColumn(u"YXQ000"_s, u"有效期"_s, 60)
            << EditableColumn(ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 120));
    columns << ExtFieldColumns();
    return columns;
}

} // namespace

TfrmWZ_WZCKXG::TfrmWZ_WZCKXG(QWidget *parent)
    : DocumentModificationFrame(u"frmWZ_WZCKXG"_s, u"出库单修改"_s, parent)
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"修改(&Q)"_s, this, &TfrmWZ_WZCKXG::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_WZCKXG::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnOption"_s, u"选项(&O)"_s, this, &TfrmWZ_WZCKXG::TBtnOptionClick);
    AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_WZCKXG::TBtnPrintClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZCKXG::TBtnExitClick);

    // Needed before the columns are built; the amounts of edited lines and the save use the same
    // number of decimals.
    m_decimals = AmountDecimals(wzParams().WZ_SYDJJEBLSWXS.trimmed());
    ModificationFrameSetup setup;
    setup.heading = u"出 库 单 修 改"_s;
    setup.dateCaption = u"出库日期"_s;
    setup.listColumns = listColumns(DocumentTypeChoices(u"2"_s));
    setup.lineColumns = lineColumns(AmountDisplayFormat(m_decimals));
    setup.lineFields = {u"CXSL00"_s, u"BZ0000"_s};
    setup.outDocumentNames = true;
    setup.lineGridKeys = true;
    // The connections below need the list and its selection model, so they come after this call.
    buildFrame(toolBar, setup);

    // Scrolling the list, or pressing a mouse button on it, shows the current document's
    // lines again.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &) {
                // While the list is being read, its current row changes without the user doing
                // anything; the flag keeps those changes from reading lines.
                if (!m_reading)
                    readCurrentLines();
            });
    connect(m_list, &QAbstractItemView::pressed, this, [this] { readCurrentLines(); });
}

TfrmWZ_WZCKXG::~TfrmWZ_WZCKXG() = default;

bool TfrmWZ_WZCKXG::acceptQuantity(int row, const QString &typed)
{
    // A number of the line's sign, or 0: returns are stored negative.
    long double value = 0.0L;
    // An issued quantity of -5 accepts -3 or 0 but not 3, and an issued 0 accepts either sign.
    // Text that is no number ends in the same warning.
    if (ParseDecimal(typed, &value)) {
        const long double before = DecimalOrZero(m_lineRows->text(row, u"CRKSL0"_s));
        if (value == 0.0L || before == 0.0L || (value < 0.0L) == (before < 0.0L))
            return true;
    }
    ShowWarning(InvalidModifiedQuantityMessage());
    return false;
}

// With two decimals, a quantity of 3 at a price of 2.336 makes 7.008 and is given as 7.01.
QString TfrmWZ_WZCKXG::modifiedAmount(int row) const
{
    // The quantity times the issue price, rounded as every line amount is.
    return ModifiedLineAmount(m_lineRows->text(row, u"CXSL00"_s),
                              m_lineRows->text(row, u"CKPFJ0"_s), m_decimals);
}

DocumentListQuery TfrmWZ_WZCKXG::linesQuery(qint64 docId) const
{
    return StockOutModificationLines(docId);
}

void TfrmWZ_WZCKXG::FormActivate()
{
    DocumentModificationFrame::FormActivate();
    m_lines->agent()->AgentCreate();
}

int TfrmWZ_WZCKXG::currentRow() const
{
    // The view's row is translated into a row of m_docs, since the two can differ, for instance
    // under a sort. The result is -1 when no row is current.
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? m_list->gridModel()->sourceRow(current.row()) : -1;
}

void TfrmWZ_WZCKXG::readCurrentLines()
{
    // Recorded together with the reading, because TBtnConfirmClick relies on it to know whose
    // lines are in the lower grid.
    m_shownRow = currentRow();
    readLines();
}

void TfrmWZ_WZCKXG::TBtnConfirmClick()
{
    // The focus moves to the lines, which posts the cell being edited.
    CommitCellEdit(m_lines);
    // Either grid can hold an open cell editor: the lower one a quantity or remark, the list a
    // type.
    CommitCellEdit(m_list);
    m_lines->setFocus();
    if (m_docs->rowCount() == 0)
        return;
    // If the list has no current row, the document whose lines are shown is meant.
    const int row = currentRow() >= 0 ? currentRow() : m_shownRow;
    if (row < 0)
        return;
    const qint64 docId = documentId(row);
    const qint64 deptId = session().DeptId;

    const auto saveType = [&](const QString &type) {
        SaveStockOutType(DocumentDataModule(), docId, deptId, type);
    };
    // A changed type is stored by this step, so declining the question about the lines below does
    // not take it back. A false result ends the whole operation before the lines.
    if (!saveTypeChange(row, saveType, StockOutTypeChangedMessage()))
        return;

    // The row test keeps the lines of one document from being written under the id of another.
    if (!m_linesChanged || row != m_shownRow || m_lineRows->rowCount() == 0)
        return;
    if (!AskYesNo(ModifyStockOutQuestion(m_docs->text(row, u"RCKDH0"_s).trimmed()), u"询问"_s))
        return;
    QList<ModifiedStockOutLine> lines;
    // The whole grid is handed over, unchanged lines included. Each entry carries the old and the
    // new quantity, say 10 and 8, and both remarks, so the save can work out the differences.
    for (int r = 0; r < m_lineRows->rowCount(); ++r) {
        auto t = [&](const QString &field) {
            return m_lineRows->text(r, field);
        };
        lines.append({t(u"RCKMXH"_s).toLongLong(), t(u"CRKSL0"_s), t(u"CXSL00"_s), t(u"CKPFJ0"_s),
                      t(u"BZ0000"_s), t(u"BZ0OLD"_s)});
    }
    const StockOutModificationResult result
        = SaveStockOutModification(DocumentDataModule(), docId, deptId, lines, m_decimals);
    m_linesChanged = false;
    if (!result.saved) {
        ShowErrorDialog(u"错误"_s, result.message, result.detail);
        return;
    }
    ShowInfo(StockOutModifiedMessage());
    TBtnRefreshClick();
}

void TfrmWZ_WZCKXG::TBtnRefreshClick()
{
    m_list->setFocus();
    // The id is remembered instead of the row, because a new reading can move the document, say
    // from row 4 to row 2. The range test covers a row number that no longer fits the list; 0
    // means no document.
    const qint64 shown
        = m_shownRow >= 0 && m_shownRow < m_docs->rowCount() ? documentId(m_shownRow) : 0;
    readDocuments(StockOutModificationList(session().DeptId,
                                           ListQueryDates(m_start->date(), m_end->date())));
    // The document shown before stays current when it is still listed.
    int row = m_docs->rowCount() > 0 ? 0 : -1;
    // Without a match the first row stays chosen, or -1 when the list is empty.
    for (int r = 0; shown != 0 && r < m_docs->rowCount(); ++r) {
        if (documentId(r) == shown)
            row = r;
    }
    if (row >= 0)
        selectListRow(m_list->gridModel()->rowOfSourceRow(row));
    // Lowered only after the row has been selected, so the row-change handler stays quiet and the
    // call below reads the lines once.
    m_reading = false;
    readCurrentLines();
}

void TfrmWZ_WZCKXG::TBtnPrintClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    PrintStockOutCorrectionNote(QString::number(documentId(row)), 1);
}

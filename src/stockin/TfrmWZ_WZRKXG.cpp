/*
 * Lets the user change the type of a confirmed stock-in and the quantity, invoice data and remark
 * of its lines. Edits stay pending in m_typeChanged and m_linesChanged for the document at
 * m_shownRow until save() writes them, the type first and then the lines. The button, a change of
 * row and the closing of the window lead to save(), and m_askOnSave decides whether it asks about
 * the lines. A row change must save before m_shownRow moves on, or the edits would be stored
 * against another document.
 */
#include "stockin/TfrmWZ_WZRKXG.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentCorrectionFrame.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/EditableQueryModel.h"
#include "documents/PickListDelegate.h"
#include "stockin/StockInFlowLists.h"
#include "stockin/StockInModification.h"
#include "stockin/StockInReversal.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> listColumns(const QList<QPair<QString, QString>> &types)
{
    // The type is the one column of the list that can be edited; the caller supplies the codes and
    // texts it offers.
    WzGridColumn type = EditableColumn(ReadOnlyColumn(u"RCKLX0"_s, u"入库类型"_s, 100));
    type.pickList = types;
    return {ReadOnlyColumn(u"RCKDH0"_s, u"入库单号"_s, 100),
            type,
            ReadOnlyColumn(u"BMMC00"_s, u"库存科室"_s, 100),
            YmdColumn(u"KDRQ00"_s, u"开单日期"_s, 80),
            YmdColumn(u"QRRQ00"_s, u"确认日期"_s, 80),
            ReadOnlyColumn(u"CGYGXM"_s, u"采购员"_s, 70),
            ReadOnlyColumn(u"ZTBZMC"_s, u"状态"_s, 60),
            ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 160)};
}

QList<WzGridColumn> lineColumns(const QString &amountFormat)
{
    WzGridColumn state = EditableColumn(ReadOnlyColumn(u"FPDWQK"_s, u"发票情况"_s, 70));
    // The first text of each pair is the stored value and the second the one shown: a line with
    // FPDWQK 1 reads 已到.
    state.pickList = {{u"1"_s, u"已到"_s}, {u"0"_s, u"未到"_s}};
    // CRKSL0 stays read-only beside the editable CXSL00, so the stored and the modified quantity
    // can be compared in one row.
    QList<WzGridColumn> columns {
        WithFooter(EditableColumn(ReadOnlyColumn(u"FPH000"_s, u"发票号"_s, 90)), FooterKind::Text,
                   u"合计："_s),
        HiddenColumn(WithFooter(ReadOnlyColumn(u"FPRQ00"_s, u"发票日期"_s, 70), FooterKind::Count)),
        state,
        ReadOnlyColumn(u"WZMC00"_s, u"物品名称"_s, 133),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 156),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 63),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 60),
        ReadOnlyColumn(u"WZLBMC"_s, u"类型"_s, 80),
        ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 41),
        NumberColumn(u"CGJ000"_s, u"单价(元)"_s, 69),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 60),
        EditableColumn(NumberColumn(u"CXSL00"_s, u"修改数量"_s, 70)),
        WithFooter(NumberColumn(u"ZJE000"_s, u"入库金额"_s, 80, amountFormat), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批次"_s, 80),
        NumberColumn(u"YXQ000"_s, u"有效期"_s, 60),
        EditableColumn(ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 120)),
    };
    columns << ExtFieldColumns();
    return columns;
}

} // namespace

TfrmWZ_WZRKXG::TfrmWZ_WZRKXG(QWidget *parent)
    : DocumentModificationFrame(u"frmWZ_WZRKXG"_s, u"入库单修改"_s, parent)
{
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnConfirm"_s, u"修改(&Q)"_s, this, &TfrmWZ_WZRKXG::TBtnConfirmClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_WZRKXG::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnOption"_s, u"选项(&O)"_s, this, &TfrmWZ_WZRKXG::TBtnOptionClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_WZRKXG::TBtnExitClick);

    ModificationFrameSetup setup;
    setup.heading = u"入 库 单 修 改"_s;
    setup.dateCaption = u"确认日期"_s;
    setup.listColumns = listColumns(DocumentTypeChoices(u"1"_s));
    setup.lineColumns = lineColumns(CorrectionAmountFormat());
    // These are the four columns that lineColumns makes editable; a further editable column has to
    // be entered in both places.
    setup.lineFields = {u"FPH000"_s, u"FPDWQK"_s, u"CXSL00"_s, u"BZ0000"_s};
    // buildFrame comes before the connections below, which need m_list and its selection model.
    buildFrame(toolBar, setup);

    // Leaving a document saves what was changed in it; a click on the list takes the user
    // to the modified quantity of the first line.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                // While the list is being read, rows become current without the user leaving a
                // document, so nothing may be saved or reread.
                if (m_reading)
                    return;
                // m_shownRow still names the document being left, and the grid still holds its
                // lines. Only after the save may the row move on and the new lines be read.
                documentLeft(m_shownRow);
                // The grid row is translated to the row in the data, which is what m_docs is
                // indexed by; -1 stands for no document.
                m_shownRow = current.isValid() ? m_list->gridModel()->sourceRow(current.row()) : -1;
                readLines();
            });
    connect(m_list, &QAbstractItemView::clicked, this, &TfrmWZ_WZRKXG::listClicked);
}

TfrmWZ_WZRKXG::~TfrmWZ_WZRKXG() = default;

bool TfrmWZ_WZRKXG::acceptQuantity(int, const QString &typed)
{
    // A modified quantity must be a number: anything else is refused at the cell.
    if (IsModifiedQuantityText(typed))
        return true;
    ShowWarning(NotAQuantityMessage(typed));
    return false;
}

// Worked out from the row's present text, not from the stored ZJE000, so it follows a newly typed
// quantity: CXSL00 3 and CGJ000 2.5 make 7.5.
QString TfrmWZ_WZRKXG::modifiedAmount(int row) const
{
    // The quantity times the package price.
    return FormatNumber(DecimalOrZero(m_lineRows->text(row, u"CXSL00"_s))
                        * DecimalOrZero(m_lineRows->text(row, u"CGJ000"_s)));
}

DocumentListQuery TfrmWZ_WZRKXG::linesQuery(qint64 docId) const
{
    return ModificationLinesQuery(docId);
}

void TfrmWZ_WZRKXG::FormShow()
{
    // An earlier silent save may have left the flag off, so each showing of the window starts by
    // asking again.
    m_askOnSave = true;
    DocumentModificationFrame::FormShow();
}

void TfrmWZ_WZRKXG::FormActivate()
{
    DocumentModificationFrame::FormActivate();
    ShowStatusText(u"Ctrl+鼠标或Shift+上下方向键---多行选择"_s);
}

void TfrmWZ_WZRKXG::documentLeft(int previousRow)
{
    // No document was shown before, as after reading an empty list.
    if (previousRow < 0)
        return;
    if (m_linesChanged) {
        m_askOnSave = false; // leaving a document with changes saves them silently
        save(previousRow);
    } else {
        // With only the type changed, save() stores it and stops before the question and the
        // lines.
        m_askOnSave = true;
        if (m_typeChanged)
            save(previousRow);
    }
}

void TfrmWZ_WZRKXG::listClicked()
{
    // With WZ_YYGXH set to 4 the focus stays in the list, and without lines there is no cell to go
    // to.
    if (wzParams().WZ_YYGXH.trimmed() == u"4"_s || m_lineRows->rowCount() == 0)
        return;
    const int quantity = FindGridColumn(*m_lines, u"CXSL00"_s);
    m_lines->setFocus();
    // The column is looked up by field name and then translated to the grid's own numbering, so
    // the jump does not depend on the column order.
    if (quantity >= 0)
        m_lines->setCurrentIndex(m_lines->gridModel()->index(0, m_lines->logicalColumn(quantity)));
}

void TfrmWZ_WZRKXG::save(int row)
{
    // A cell being edited counts.
    CommitCellEdit(m_lines);
    // The type cell of the list can be open as well. Both commits come before the changed flags
    // are tested, since an open editor may hold text the models do not have yet.
    CommitCellEdit(m_list);
    // Covers -1 for no document as well as a row beyond the end of the list.
    if (row < 0 || row >= m_docs->rowCount())
        return;
    const qint64 docId = documentId(row);
    const qint64 deptId = session().DeptId;

    const auto saveType = [&](const QString &type) {
        SaveStockInType(DocumentDataModule(), docId, deptId, type);
    };
    // When the type step returns false the lines are not touched, and m_linesChanged stays as it
    // was.
    if (!saveTypeChange(row, saveType, TypeChangedMessage()))
        return;

    if (!m_linesChanged || m_lineRows->rowCount() == 0)
        return;
    if (m_askOnSave
        && !AskYesNo(ModifyStockInQuestion(m_docs->text(row, u"RCKDH0"_s).trimmed()), u"询问"_s)) {
        // A refusal ends the pending state, so the same edits do not bring up the question again.
        m_linesChanged = false;
        return;
    }
    // The whole grid is handed over, unchanged lines included. Each entry pairs the present values
    // with the earlier ones: CXSL00 with CRKSL0, FPH000 with FPHOLD, FPDWQK with FPDWQKOLD and
    // BZ0000 with BZ0OLD.
    QList<ModifiedLine> lines;
    for (int r = 0; r < m_lineRows->rowCount(); ++r) {
        auto t = [&](const QString &field) { return m_lineRows->text(r, field); };
        lines.append({t(u"RCKMXH"_s).toLongLong(), t(u"CRKSL0"_s), t(u"CXSL00"_s), t(u"CGJ000"_s),
                      t(u"ZJE000"_s), t(u"FPH000"_s), t(u"FPHOLD"_s), t(u"FPDWQK"_s),
                      t(u"FPDWQKOLD"_s), t(u"BZ0000"_s), t(u"BZ0OLD"_s)});
    }
    ModificationResult result;
    try {
        // Finding the cut-off date also uses the database, so it belongs inside the try. If either
        // call throws, result keeps its initial outcome and the catch adds only the texts.
        const QString cutOff = ReversalCutOffDate(DocumentDataModule().dbHis(), wzParams());
        result = SaveStockInModification(DocumentDataModule(), docId, deptId, lines, cutOff,
                                         QDate::currentDate().toString(u"yyyyMMdd"_s));
    } catch (const DbError &e) {
        result.message = e.message();
        result.detail = e.databaseText();
    }
    switch (result.outcome) {
    case ModificationResult::Outcome::Saved:
        // A silent save on leaving a document reports nothing when it succeeds.
        if (m_askOnSave)
            ShowInfo(ModifyDoneMessage());
        break;
    case ModificationResult::Outcome::DecreaseTooLarge:
        // Still pending: the next save, also the silent one on leaving, tries again.
        ShowErrorDialog(u"错误"_s, result.message, result.detail);
        return;
    case ModificationResult::Outcome::Failed:
        // Nothing was stored; the typed values stay in the grid to be corrected.
        ShowErrorDialog(u"错误"_s, result.message, result.detail);
        m_linesChanged = false;
        return;
    }
    m_linesChanged = false;
    // Reading the lines again makes the stored values the new starting point for later
    // comparisons.
    if (row == m_shownRow)
        readLines();
}

void TfrmWZ_WZRKXG::TBtnConfirmClick()
{
    if (m_docs->rowCount() == 0)
        return;
    save(m_shownRow);
}

void TfrmWZ_WZRKXG::TBtnRefreshClick()
{
    m_list->setFocus();
    readDocuments(
        ModificationListQuery(session().DeptId, ListQueryDates(m_start->date(), m_end->date())));
    m_reading = false;
    // Row 0 if anything was found, otherwise -1, which save() and documentLeft() take as no
    // document.
    m_shownRow = m_docs->rowCount() > 0 ? 0 : -1;
    if (m_shownRow >= 0)
        selectListRow(0);
    m_linesChanged = false;
    m_typeChanged = false;
    // Called outright, because an empty list produces no row change that would bring the lower
    // grid up to date.
    readLines();
}

void TfrmWZ_WZRKXG::closeEvent(QCloseEvent *event)
{
    DocumentModificationFrame::closeEvent(event);
    // The base class may refuse to close; the edits then stay pending and no question is asked.
    if (!event->isAccepted())
        return;
    if (m_linesChanged) {
        // Set again because leaving a document earlier may have switched the question off.
        m_askOnSave = true;
        save(m_shownRow);
    }
}

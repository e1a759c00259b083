/*
 * Sets up the correction window for transfers out by giving the shared correction frame its texts,
 * columns, reversal procedure and print routine. The frame runs the selection and the reversal;
 * this class answers which documents to list, which lines belong to one, and whether the current
 * one is itself reversed.
 */
#include "transfers/TfrmWZ_CKDBDTC.h"

#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/OutDocumentSettings.h"
#include "transfers/TransferFlow.h"
#include "transfers/TransferLists.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

TfrmWZ_CKDBDTC::TfrmWZ_CKDBDTC(QWidget *parent)
    : DocumentCorrectionFrame(u"frmWZ_CKDBDTC"_s, u"调拨单更正"_s, parent)
{
    CorrectionFrameSetup setup;
    setup.heading = u"调 拨 单 更 正"_s;
    setup.dateCaption = u"出库日期"_s;
    setup.listColumns = OutCorrectionListColumns(u"调拨单号"_s);
    setup.lineColumns = OutCorrectionLineColumns(CorrectionAmountFormat());
    setup.noLineMessage = u"请先选择需要冲销的调拨批次,再做冲销操作."_s;
    setup.procedure = ReversalProcedure::Transfer;
    // The settings are read at the moment of printing, so the choice of print form follows their
    // current values. Any reversal value other than 0 prints the reversal form.
    setup.print = [](const QString &docId, int reversal) {
        PrintTransferNote(docId.toLongLong(), OutDocumentSettings::current(), reversal != 0);
    };
    setup.outDocumentNames = true;
    setup.lineGridKeys = true;
    // buildFrame takes the finished setup, so every field has to be filled before this call.
    buildFrame(setup);
}

TfrmWZ_CKDBDTC::~TfrmWZ_CKDBDTC() = default;

void TfrmWZ_CKDBDTC::FormShow()
{
    DocumentCorrectionFrame::FormShow();
    TBtnRefreshClick();
}

std::optional<DocumentListQuery> TfrmWZ_CKDBDTC::listQuery(const DocumentListDates &dates,
                                                           const QString &cutOff) const
{
    return TransferReversalList(session().DeptId, dates, cutOff, wzParams().WZ_YQRWSH_GZCZ);
}

DocumentListQuery TfrmWZ_CKDBDTC::linesQuery(qint64 docId) const
{
    return TransferReversalLines(docId);
}

bool TfrmWZ_CKDBDTC::currentIsReversal() const
{
    // The grid's row is translated to the model's source row first, since the record is read from
    // the underlying documents and the two row numbers can differ.
    const int row = m_list->gridModel()->sourceRow(m_list->currentIndex().row());
    return m_panes->docs->record(row).value(u"ZTBZ00"_s).toString().trimmed() == u"5"_s;
}

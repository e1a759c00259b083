/*
 * Configures the window for correcting stock-outs. The constructor collects captions, columns, the
 * print function and a header extension in a setup, from which buildFrame builds the window. Two
 * overrides then supply the queries for the document list and for the lines of one document.
 */
#include "stockout/TfrmWZ_WZCKTC.h"

#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "printing/DocumentPrints.h"
#include "stockout/StockOutCorrection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TfrmWZ_WZCKTC::TfrmWZ_WZCKTC(QWidget *parent)
    : DocumentCorrectionFrame(u"frmWZ_WZCKTC"_s, u"出库单更正"_s, parent)
{
    CorrectionFrameSetup setup;
    setup.heading = u"出 库 单 更 正"_s;
    setup.dateCaption = u"出库日期"_s;
    setup.listColumns = OutCorrectionListColumns(u"出库单号"_s);
    setup.lineColumns = OutCorrectionLineColumns(CorrectionAmountFormat());
    setup.noLineMessage = NoStockOutReversalLineMessage();
    setup.print = PrintStockOutNote;
    setup.outDocumentNames = true;
    setup.lineGridKeys = true;
    // The document number and the requisition undo box after the dates.
    setup.extendHeader = [this](QWidget *header, QHBoxLayout *row) {
        // Both query methods read these two widgets without a null test, so they must be created
        // before the first query.
        EdtRCKDH = new QLineEdit(header);
        EdtRCKDH->setObjectName(u"EdtRCKDH"_s);
        EdtRCKDH->setMaxLength(12);
        EdtRCKDH->setFixedWidth(120);
        ChkQLDCX = new QCheckBox(u"显示申领单撤销"_s, header);
        ChkQLDCX->setObjectName(u"ChkQLDCX"_s);
        // The index of the stretch: in a row of 6 items it is 5, the five additions take places 5
        // to 9, and the stretch moves to 10.
        const int at = row->count() - 1; // before the closing stretch
        row->insertSpacing(at, 16);
        row->insertWidget(at + 1, new QLabel(u"出库单号"_s, header));
        row->insertWidget(at + 2, EdtRCKDH);
        row->insertSpacing(at + 3, 16);
        row->insertWidget(at + 4, ChkQLDCX);
        connect(EdtRCKDH, &QLineEdit::returnPressed, this, &TfrmWZ_WZCKTC::TBtnRefreshClick);
        // The clicked signal comes from the user, not from setChecked, so setting the box in code
        // starts no query.
        connect(ChkQLDCX, &QCheckBox::clicked, this, &TfrmWZ_WZCKTC::TBtnRefreshClick);
    };
    buildFrame(setup);
}

TfrmWZ_WZCKTC::~TfrmWZ_WZCKTC() = default;

std::optional<DocumentListQuery> TfrmWZ_WZCKTC::listQuery(const DocumentListDates &dates,
                                                          const QString &cutOff) const
{
    StockOutReversalFilter filter;
    filter.deptId = session().DeptId;
    filter.dates = dates;
    filter.cutOff = cutOff;
    filter.confirmedToo = wzParams().WZ_YQRWSH_GZCZ;
    filter.number = EdtRCKDH->text();
    filter.requisitionUndo = ChkQLDCX->isChecked();
    return StockOutReversalList(filter);
}

DocumentListQuery TfrmWZ_WZCKTC::linesQuery(qint64 docId) const
{
    // The box selects the kind of lines as well as the kind of list, so both queries must read it
    // alike.
    return StockOutReversalLines(docId, ChkQLDCX->isChecked());
}

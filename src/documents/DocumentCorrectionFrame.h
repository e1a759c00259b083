#pragma once

#include "components/GridColumn.h"
#include "documents/DocumentDatesFrame.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentReversal.h"

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class DocumentFlowPanes;

// The display format of the amounts in the correction and modification windows, by
// WZ_SYDJJEBLSWXS.
QString CorrectionAmountFormat();

// The list of a stock-in or return correction window; numberCaption heads the document
// numbers.
QList<WzGridColumn> InCorrectionListColumns(const QString &numberCaption);
// The material of an out-document line under a correction or modification window: name
// (its footer 合计), size and model (their footer the count), category, unit, issue price
// and quantity.
QList<WzGridColumn> OutLineItemColumns();
// The lines of a stock-out or transfer out under a correction window.
QList<WzGridColumn> OutCorrectionLineColumns(const QString &amountFormat);
// The list of a stock-out or transfer out correction window; numberCaption heads the
// document numbers.
QList<WzGridColumn> OutCorrectionListColumns(const QString &numberCaption);

// What a correction window is made of: its heading over the date range, the columns of
// its two grids, what 更正 tells when no line is chosen, the procedure that reverses and
// the print of a document.
struct CorrectionFrameSetup
{
    QString heading;     // "入 库 单 更 正"
    QString dateCaption; // the caption of the date range
    QList<WzGridColumn> listColumns;
    QList<WzGridColumn> lineColumns;
    QString noLineMessage;
    ReversalProcedure procedure = ReversalProcedure::Stock;
    CorrectionPrint print;
    // The grids and dates named as in the out-document windows (DBGridEhWCKD,
    // DBGridEhWCKMX, StartDate, EndDate) instead of the stock-in names.
    bool outDocumentNames = false;
    // The keys of the lines grid too (CorrectionWindowKeys), not only Alt+1 and Alt+2.
    bool lineGridKeys = false;
    // What the window adds to the header row after the dates, before the grids are made.
    std::function<void(QWidget *header, QHBoxLayout *row)> extendHeader;
};

// The frame every correction window stands on: the tool bar 更正, 刷新, 打印, 退出 with the
// list's navigator, a heading and date range, the documents audited after the last
// formal month close above (the list stays empty until 刷新) and the lines of the current
// one below, reversed ones in red. 更正 reverses the chosen lines through
// ReverseChosenLines and reads the list again; 打印 prints the current document, a
// reversal document as such. The window names what it lists and how it prints.
class DocumentCorrectionFrame : public DocumentDatesFrame
{
    Q_OBJECT
public:
    ~DocumentCorrectionFrame() override;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();

protected:
    using DocumentDatesFrame::DocumentDatesFrame;

    // Builds the window; called once by the window's constructor.
    void buildFrame(const CorrectionFrameSetup &setup);

    void FormActivate() override;

    // The documents for the dates (as the query takes them), with the cut-off date of
    // what may still be reversed; nothing when the window cannot list.
    virtual std::optional<DocumentListQuery> listQuery(const DocumentListDates &dates,
                                                       const QString &cutOff) const = 0;
    // The lines of a document.
    virtual DocumentListQuery linesQuery(qint64 docId) const = 0;
    // Whether the current document is itself a reversal document (GZKID0 set).
    virtual bool currentIsReversal() const;

    // The lines of the current document, or none.
    void currentDocumentChanged();

    std::unique_ptr<DocumentFlowPanes> m_panes;

private:
    void readList();

    QString m_noLineMessage;
    ReversalProcedure m_procedure = ReversalProcedure::Stock;
    CorrectionPrint m_print;
};

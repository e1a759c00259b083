#pragma once

#include "documents/DocumentCorrectionFrame.h"

// "入库单更正": the storeroom's audited (and, where allowed, confirmed) stock-ins whose
// audit lies after the last formal month close; the lines chosen in the lower grid are
// reversed by the database's SP_WZ_WZCWGZ into a reversal document. Reversed documents
// and lines show in red. The rules live in StockInReversal.
class TfrmWZ_WZRKTR : public DocumentCorrectionFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZRKTR(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKTR() override;

protected:
    std::optional<DocumentListQuery> listQuery(const DocumentListDates &dates,
                                               const QString &cutOff) const override;
    DocumentListQuery linesQuery(qint64 docId) const override;
};

#pragma once

#include "documents/DocumentCorrectionFrame.h"

class QCheckBox;
class QLineEdit;

// "出库单更正": the storeroom's audited (and, where allowed, confirmed) stock-outs whose
// audit lies after the last formal month close; the lines chosen in the lower grid are
// reversed by the database's SP_WZ_WZCWGZ into a reversal document. Reversed documents
// and lines show in red. The rules live in StockOutCorrection and DocumentReversal.
class TfrmWZ_WZCKTC : public DocumentCorrectionFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZCKTC(QWidget *parent = nullptr);
    ~TfrmWZ_WZCKTC() override;

    QLineEdit *numberEdit() const { return EdtRCKDH; }
    QCheckBox *requisitionUndoBox() const { return ChkQLDCX; }

protected:
    std::optional<DocumentListQuery> listQuery(const DocumentListDates &dates,
                                               const QString &cutOff) const override;
    DocumentListQuery linesQuery(qint64 docId) const override;

private:
    QLineEdit *EdtRCKDH = nullptr;
    QCheckBox *ChkQLDCX = nullptr;
};

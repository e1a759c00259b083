#pragma once

#include "documents/DocumentCorrectionFrame.h"

// "调拨单更正": the storeroom's audited (and, where allowed, confirmed) transfers out
// whose audit lies on or after the last formal month close; the lines chosen in the
// lower grid are reversed by the database's SP_WZ_WZDBDCKGZ together with the lines of
// the receiver's transfer-in. Reversed documents and lines show in red. The list is read
// when the window opens.
class TfrmWZ_CKDBDTC : public DocumentCorrectionFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_CKDBDTC(QWidget *parent = nullptr);
    ~TfrmWZ_CKDBDTC() override;

protected:
    void FormShow() override;
    std::optional<DocumentListQuery> listQuery(const DocumentListDates &dates,
                                               const QString &cutOff) const override;
    DocumentListQuery linesQuery(qint64 docId) const override;
    // A reversed transfer is marked by its status '5'.
    bool currentIsReversal() const override;
};

#pragma once

#include "documents/DocumentCorrectionFrame.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"

#include <optional>

// "退库单更正": the storeroom's returns of the return mode's type confirmed in the dates
// and audited after the last formal month close (or only confirmed, where allowed);
// the lines chosen below are reversed by the database's SP_WZ_WZCWGZ into a reversal
// document. Reversed documents and lines show in red.
class TfrmWZ_WZTKTR : public DocumentCorrectionFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTKTR(QWidget *parent = nullptr);
    ~TfrmWZ_WZTKTR() override;

protected:
    void FormShow() override;
    std::optional<DocumentListQuery> listQuery(const DocumentListDates &dates,
                                               const QString &cutOff) const override;
    DocumentListQuery linesQuery(qint64 docId) const override;

private:
    std::optional<ReturnMode> m_mode;
};

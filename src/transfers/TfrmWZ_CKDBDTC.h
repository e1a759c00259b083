#pragma once

#include "components/UnitOperateModel.h"

#include <memory>

class QDateEdit;
class DocumentFlowPanes;
class WzDataGrid;

// "调拨单更正": the storeroom's audited (and, where allowed, confirmed) transfers out
// whose audit lies on or after the last formal month close; the lines chosen in the
// lower grid are reversed by the database's SP_WZ_WZDBDCKGZ together with the lines of
// the receiver's transfer-in. Reversed documents and lines show in red.
class TfrmWZ_CKDBDTC : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_CKDBDTC(QWidget *parent = nullptr);
    ~TfrmWZ_CKDBDTC() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }
    QDateEdit *startDate() const { return m_start; }
    QDateEdit *endDate() const { return m_end; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void readList();
    void currentDocumentChanged();

    std::unique_ptr<DocumentFlowPanes> m_panes;
    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
};

#pragma once

#include "components/UnitQueryModel.h"
#include "losses/LossSettings.h"

#include <memory>

class DocumentFlowPanes;
class QDateEdit;
class WzDataGrid;

// 报损单查询: the losses the storeroom made in a date range, in every status, with the
// lines of the current one; prints the current loss. Read only.
class TfrmWZ_BSDCX : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_BSDCX(QWidget *parent = nullptr);
    ~TfrmWZ_BSDCX() override;

    WzDataGrid *documentGrid() const;
    WzDataGrid *lineGrid() const;
    QDateEdit *startDate() const { return StartDate; }
    QDateEdit *endDate() const { return EndDate; }

    void TBtnLocateClick();
    void BtnRefreshClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void currentDocumentChanged();

    std::unique_ptr<DocumentFlowPanes> m_panes;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    LossSettings m_settings;
};

#pragma once

#include "components/UnitOperateModel.h"
#include "losses/LowValueLedger.h"

class QDateEdit;
class QLabel;
class QRadioButton;
class QSqlQueryModel;
class TInputEditBDE;
class WzDataGrid;

// 低值易耗分布帐: for one low-value material, per department and day, month or year what
// it gained and gave up and what it held (SP_WZ_DHPMFB); prints the ledger through its
// layout or the grid.
class TfrmWZ_DZYHFBZ : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_DZYHFBZ(QWidget *parent = nullptr);
    ~TfrmWZ_DZYHFBZ() override;

    WzDataGrid *grid() const { return DBGridEhFBZ; }
    TInputEditBDE *materialEdit() const { return IEdtMC; }
    // The run the grid shows (0 before the first).
    qint64 runId() const { return m_runId; }
    // The material of that run.
    const LedgerMaterial &runMaterial() const { return m_runMaterial; }

    void TBtnRefreshClick();
    void TBtnPrintClick();
    void ToolButton1Click();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    // The material picked in the lookup; an empty one without a pick.
    LedgerMaterial pickedMaterial() const;
    QString displayKind() const;

    TInputEditBDE *IEdtMC = nullptr;
    QLabel *LabelPM = nullptr;
    QLabel *LabelGG = nullptr;
    QLabel *LabelXH = nullptr;
    QLabel *LabelJLDW = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    QRadioButton *rbDay = nullptr;
    QRadioButton *rbMonth = nullptr;
    QRadioButton *rbYear = nullptr;
    WzDataGrid *DBGridEhFBZ = nullptr;
    QSqlQueryModel *m_rows = nullptr;

    qint64 m_runId = 0;
    LedgerMaterial m_runMaterial;
};

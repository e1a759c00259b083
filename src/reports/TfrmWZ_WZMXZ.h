#pragma once

#include "components/UnitQueryModel.h"

#include <QDate>
#include <QString>

class QDateEdit;
class QLabel;
class QSqlQueryModel;
class QTabWidget;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// 库存物资明细帐: the storeroom's materials with their stock on the page "物资信息", the
// detail ledger of the chosen one on "物资帐页", its page print (a print template or the
// ledger page layout with its carried-forward lines) and the continuous printing of many.
// The site variant (TfrmWZ_WZMXZ_JV) lists through seven arguments without a status and
// runs SP_WZ_WZMXZ0_JV.
class TfrmWZ_WZMXZ : public TfrmQueryModel
{
    Q_OBJECT
public:
    // Reads the filter lists; DbError when they cannot be read.
    explicit TfrmWZ_WZMXZ(QWidget *parent = nullptr, bool variant = false);
    ~TfrmWZ_WZMXZ() override;

    WzDataGrid *ledgerGrid() const { return DBGridEh1; }
    WzDataGrid *listGrid() const { return DBGridEh2; }
    QTabWidget *pages() const { return PageControl1; }
    qint64 ledgerRunId() const { return m_ledgerRun; }
    qint64 listRunId() const { return m_listRun; }
    const QString &chosenItem() const { return m_wzid; }
    QDateEdit *startDate() const { return StartDate; }
    QDateEdit *endDate() const { return EndDate; }

    // The list row's material becomes the chosen one and its ledger is shown.
    void chooseListRow(int row);

    void TBtnLocateClick();
    void TBtnRefreshClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void BtnPrintAll();
    void ToolButton1Click();
    void BtnExitClick();

protected:
    void FormShow() override;

private:
    void buildControls();
    void fillSecondLevel();
    void refreshList();
    void refreshLedger();
    void printLedgerPage();
    QString codePrefix();

    bool m_variant = false;
    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    TExpandComboBox *ECmb_YPZT = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TInputEditBDE *IEdtMC = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    QLabel *LabelPM = nullptr;
    QLabel *LabelGG = nullptr;
    QLabel *LabelXH = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    WzDataGrid *DBGridEh2 = nullptr;
    QSqlQueryModel *m_ledger = nullptr;
    QSqlQueryModel *m_list = nullptr;
    QString m_wzid;
    QString m_name, m_size, m_model;
    qint64 m_ledgerRun = 0;
    qint64 m_listRun = 0;
};

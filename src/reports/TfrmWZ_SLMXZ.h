#pragma once

#include "components/UnitQueryModel.h"
#include "reports/LedgerPrinting.h"

#include <QString>

class QDateEdit;
class QLabel;
class QSqlQueryModel;
class QTabWidget;
class TExpandComboBox;
class WzDataGrid;

// 库存物资数量明细帐: the storeroom's materials on "物资信息", the quantity ledger of the
// list's current one on "物资数量细帐" (opening, movements with their balance, total),
// its page print and the continuous printing of the list from its current row on.
// The site variant (TfrmWZ_SLMXZ_JV) lists the stock batches, whatever their status,
// and keeps the ledger of the current batch (quantities only).
class TfrmWZ_SLMXZ : public TfrmQueryModel
{
    Q_OBJECT
public:
    // Reads the filter lists; DbError when they cannot be read.
    explicit TfrmWZ_SLMXZ(QWidget *parent = nullptr, bool variant = false);
    ~TfrmWZ_SLMXZ() override;

    WzDataGrid *ledgerGrid() const { return DBGridEh1; }
    WzDataGrid *listGrid() const { return DBGridEh2; }
    QTabWidget *pages() const { return PageControl1; }
    QDateEdit *startDate() const { return StartDate; }
    QDateEdit *endDate() const { return EndDate; }
    const QString &currentItem() const { return m_wzid; }
    const LedgerBatch &currentBatch() const { return m_batch; }
    void setPrintSink(LedgerPrintSink sink) { m_sink = std::move(sink); }

    void TBtnLocateClick();
    void TBtnRefreshClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void Allprint();
    void ToolButton1Click();
    void BtnExitClick();

protected:
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildControls();
    void fillSecondLevel();
    void refreshList();
    void refreshLedger();
    void takeListRow(int row);
    LedgerDates dates() const;
    void readLedger(const LedgerDates &d);
    bool hasMovements(const LedgerDates &d);
    void printLedger(const LedgerDates &d, const LedgerPrintSink &sink);

    bool m_variant = false;

    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    TExpandComboBox *ECmb_YPZT = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    QLabel *LabelPM = nullptr;
    QLabel *LabelGG = nullptr;
    QLabel *LabelXH = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    WzDataGrid *DBGridEh2 = nullptr;
    QSqlQueryModel *m_ledger = nullptr;
    QSqlQueryModel *m_list = nullptr;
    QString m_wzid, m_name, m_size, m_model;
    LedgerBatch m_batch;
    LedgerPrintSink m_sink;
};

#pragma once

#include "components/UnitQueryModel.h"
#include "stockout/RequisitionProcessing.h"

#include <QHash>

class DbError;
class ProcessingLineModel;
class QLabel;
class QPushButton;
class QSqlQueryModel;
class WzDataGrid;

// "请领单处理" ("请领单审核" at site variant "2"): the approved requisitions addressed to
// the login storeroom (of the department the lamp board chose, or all), the lines of
// the current one with the quantity to issue, and the storeroom's batches of the
// current line. 处理 makes the requisition one stock-out split over the batches, 退回
// gives it back to its department, and the batch buttons change, add or delete a line's
// batch. The rules live in RequisitionProcessing.
class TfrmWZ_QLDCL : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_QLDCL(QWidget *parent = nullptr);
    ~TfrmWZ_QLDCL() override;

    WzDataGrid *requisitionGrid() const { return DBGridEh2; }
    WzDataGrid *lineGrid() const { return DBGridEh3; }
    WzDataGrid *stockGrid() const { return DBGridEh1; }
    ProcessingLineModel *lineModel() const { return m_lines; }
    QSqlQueryModel *stockRows() const { return m_stockRows; }
    // The requisition of the current row; 0 for none.
    qint64 currentNumber() const;
    bool modifyBatchArmed() const { return m_modifyBatch; }
    bool addBatchArmed() const { return m_addBatch; }

    void TBtnConfirmClick();
    void ToolButton1Click();
    void TBtnLocateClick();
    void BtnRefreshClick();
    void BtnExitClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // A double click on a batch: the armed batch edit of the current line.
    void DBGridEh1DblClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    // The current requisition's lines (none without one), the stock grid on the batch
    // number and focused.
    void loadLines();
    // The batches of the current line.
    void loadStockRows();
    QString listValue(const QString &field) const;
    int currentLineRow() const;
    QHash<QString, QString> currentBatch() const;
    void disarm();
    // A change refused or failed: the changed-elsewhere message, or fallback with the
    // server's text as the details.
    static void showChangeError(const DbError &error, const QString &fallback);
    void lineGridEnter();

    ProcessingSettings m_settings;
    bool m_modifyBatch = false;
    bool m_addBatch = false;

    WzDataGrid *DBGridEh2 = nullptr;
    WzDataGrid *DBGridEh3 = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_listRows = nullptr;
    ProcessingLineModel *m_lines = nullptr;
    QSqlQueryModel *m_stockRows = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QLabel *Label1 = nullptr;
};

#pragma once

#include "components/UnitQueryModel.h"

class QDateEdit;
class QSqlQueryModel;
class TExpandComboBox;
class WzDataGrid;

// 库存物资增减汇总表: how the stock of a storeroom (or, with "<全院>", of all of them) grew
// and shrank by category over any two dates, with the drill-downs of the monthly report.
class TfrmWZ_ZJHZB0 : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_ZJHZB0(QWidget *parent = nullptr);
    ~TfrmWZ_ZJHZB0() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    WzDataGrid *secondLevelGrid() const { return DBGridEh2; }
    QDateEdit *startDate() const { return DateStart; }
    QDateEdit *endDate() const { return DateEnd; }
    TExpandComboBox *storeroomList() const { return ECmb_CK; }
    qint64 runId() const { return m_runId; }

    void TBtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    void BtnRetailClick();
    void BtnPrintClick();
    void ToolButton1Click();
    void BtnExitClick();
    // kind "1": the decrease report with department codes, mode "P" print, "V" preview,
    // "D" open its layout file (the administrator only); kind "2" builds nothing here.
    void ShowEmbeddedReport(const QString &kind, const QString &mode);

protected:
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    // The dates as 'YYYYMMDD', swapped when the end lies before the start.
    QPair<QString, QString> period() const;
    qint64 storeroom() const;

    QDateEdit *DateStart = nullptr;
    QDateEdit *DateEnd = nullptr;
    TExpandComboBox *ECmb_CK = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    WzDataGrid *DBGridEh2 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    QSqlQueryModel *QueryJsmx = nullptr;
    qint64 m_runId = 0;
    qint64 m_decreaseRun = 0;
    QString m_showCodes; // WZ_WZZJHZSFYBMBH
};

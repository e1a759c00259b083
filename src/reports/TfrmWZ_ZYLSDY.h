#pragma once

#include "reports/LedgerPrinting.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

class QDateTimeEdit;
class QLineEdit;
class QSqlQueryModel;
class WzDataGrid;

// 连续打印: the materials that moved in the storeroom in a range, of which the chosen
// ones (or, with none chosen, those from the current row to the end) have their detail
// ledgers printed one after another, straight to the printer. A material whose ledger
// routine refuses is skipped and named once at the end.
class TfrmWZ_ZYLSDY : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWZ_ZYLSDY(QWidget *parent = nullptr, bool variant = false);
    ~TfrmWZ_ZYLSDY() override;

    void setRange(const QDate &start, const QDate &end);
    // Lists the materials (see ContinuousPrintItems). Throws DbError.
    void openItems(qint64 store, const QString &start, const QString &end, const QString &pattern);

    WzDataGrid *grid() const { return DBGridEh1; }
    void setPrintSink(LedgerPrintSink sink) { m_sink = std::move(sink); }

    // The ids of the selected rows, each followed by "*".
    QString JoinSelectedValues() const;
    // The ids of the rows from the current one to the last, each followed by "*".
    QString CollectAllItemIds() const;

    void TBtnConfirmClick();
    void BtnExitClick();

private:
    bool m_variant = false;
    QLineEdit *MaskEYear = nullptr;
    QDateTimeEdit *StartDate = nullptr;
    QDateTimeEdit *EndDate = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_items = nullptr;
    LedgerPrintSink m_sink;
};

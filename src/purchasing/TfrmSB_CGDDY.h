#pragma once

#include "purchasing/EquipmentDialog.h"

class QDateEdit;
class QLineEdit;
class QSqlQueryModel;
class QToolButton;
class TExpandComboBox;
class WzDataGrid;

// 采购单调用: the pick of an open equipment purchase order for a new equipment
// stock-in. It lists the orders not yet called, by registration date, purchase type and
// number, with the lines of the current one; 调用 hands the current order's id back in
// the hand-off value SbCgjhId, 退出 clears it.
class TfrmSB_CGDDY : public EquipmentDialog
{
    Q_OBJECT
public:
    explicit TfrmSB_CGDDY(QWidget *parent = nullptr);
    ~TfrmSB_CGDDY() override;

    WzDataGrid *orders() const { return DbgEhRKDZB; }
    WzDataGrid *lines() const { return DbgEhRKDMX; }

    void TBtnAddClick();
    void TBtnRefreshClick();
    void TBtnExitClick();
    // The end of picking a date in a calendar (or of typing one).
    void DtpQSRQCloseUp();
    void DtpZZRQCloseUp();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void QueryRKDZBAfterScroll();
    QString currentOrderValue(const QString &field) const;

    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnExit = nullptr;
    QDateEdit *DtpQSRQ = nullptr;
    QDateEdit *DtpZZRQ = nullptr;
    TExpandComboBox *CmbRKLX = nullptr;
    QLineEdit *EditRKDH = nullptr;
    WzDataGrid *DbgEhRKDZB = nullptr;
    WzDataGrid *DbgEhRKDMX = nullptr;
    QSqlQueryModel *m_orders = nullptr;
    QSqlQueryModel *m_lines = nullptr;
    // The order that was current, so that a reload returns to it.
    QString m_orderId;
    bool m_loading = false;
};

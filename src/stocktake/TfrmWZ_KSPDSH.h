#pragma once

#include "components/UnitOperateModel.h"

class QLabel;
class QLineEdit;
class QSqlQueryModel;
class WzDataGrid;

// 科室盘点单审核: the login department's open department sheet; 确认 confirms it with
// the remark (nothing moves in stock) and offers its P&L table.
class TfrmWZ_KSPDSH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_KSPDSH(QWidget *parent = nullptr);
    ~TfrmWZ_KSPDSH() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    QLineEdit *remarkEdit() const { return EditBZ; }
    qint64 shownSheet() const { return m_sheet; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void printProfitLoss(qint64 sheet);

    QLabel *StPDDH = nullptr;
    QLabel *StPDRQ = nullptr;
    QLabel *stSX = nullptr;
    QLineEdit *EditBZ = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_lines = nullptr;
    qint64 m_sheet = 0;
    QString m_rawDate;
};

#pragma once

#include "components/UnitOperateModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSqlQueryModel;
class WzDataGrid;

// 库存物资盘点单审核: one open count sheet of the storeroom at a time; 确认 confirms it
// (confirmer, time, total P&L amount, remark; no stock moves) and offers its P&L table.
class TfrmWZ_PDDSH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_PDDSH(QWidget *parent = nullptr);
    ~TfrmWZ_PDDSH() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    QComboBox *sheetBox() const { return ECmb_PDDH; }
    QLineEdit *remarkEdit() const { return EdtBZ; }
    // The sheet shown (0 when none is open any more).
    qint64 chosenSheet() const { return m_sheet; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void fillSheets();
    void printProfitLoss();

    QComboBox *ECmb_PDDH = nullptr;
    QLabel *LabelRQ = nullptr;
    QLabel *LabelLB = nullptr;
    QLineEdit *EdtBZ = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_lines = nullptr;
    qint64 m_sheet = 0;
    QString m_sheetDate; // "YYYY.MM.DD"
    QString m_sheetNumber;
};

#pragma once

#include "components/UnitOperateModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSqlQueryModel;
class WzDataGrid;

// 总量盘点单审核: the storeroom's open total stocktake; 确认 hands it to SP_WZ_ZLPDSH,
// which posts its gains and losses and ends the stocktaking state, and offers the P&L
// table of the site.
class TfrmWZ_ZLPDSH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_ZLPDSH(QWidget *parent = nullptr);
    ~TfrmWZ_ZLPDSH() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    QComboBox *sheetBox() const { return ECmb_PDDH; }
    QLineEdit *remarkEdit() const { return EditBZ; }
    // The sheet shown (0 when none).
    qint64 currentSheet() const { return m_sheet; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void fillSheets();
    void showSheet();
    void printProfitLoss(qint64 sheet);

    QComboBox *ECmb_PDDH = nullptr;
    QLabel *StPDRQ = nullptr;
    QLabel *StWZSX = nullptr;
    QLabel *StYJFL = nullptr;
    QLabel *StWZLB = nullptr;
    QLineEdit *EditBZ = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_lines = nullptr;
    qint64 m_sheet = 0;
    QString m_sheetDate; // "YYYY.MM.DD"
    QString m_sheetNumber;
};

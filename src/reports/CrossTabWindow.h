#pragma once

#include "components/UnitQueryModel.h"
#include "reports/CrossTabStats.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QSqlQueryModel;
class QTimeEdit;
class TExpandComboBox;
class WzDataGrid;

// What the six cross-tab statistics windows share: the category, the dates (and times),
// the run of the window's routine, the grid built from the column list, print, export
// and the detail window of a row. The windows differ only in their kind.
class CrossTabWindow : public TfrmQueryModel
{
    Q_OBJECT
public:
    CrossTabWindow(CrossTabKind kind, QWidget *parent);
    ~CrossTabWindow() override;

    CrossTabKind kind() const { return m_kind; }
    WzDataGrid *grid() const { return DBGridEh1; }
    QDateEdit *startEdit() const { return StartDate; }
    QDateEdit *endEdit() const { return EndDate; }
    QTimeEdit *startTimeEdit() const { return StartTime; }
    QTimeEdit *endTimeEdit() const { return EndTime; }
    TExpandComboBox *categoryCombo() const { return ECmb_WZSX; }
    QCheckBox *quantityBox() const { return ChkSL; }
    QCheckBox *amountBox() const { return ChkJE; }
    // The statement the grid shows and how many runs there were.
    const QString &statement() const { return m_statement; }
    int runCount() const { return m_runs; }
    // The inputs of the next run as the controls stand.
    CrossTabRequest currentRequest() const;
    // The category text the prints and the detail window take.
    QString categoryText() const;

    void TBtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    void ToolButton1Click();
    void TBtnImEXLClick();
    void BtnExitClick();
    // The detail window of the current row (double click, Enter in the grid).
    void DBGridEh1DblClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    CrossTabKind m_kind;
    TExpandComboBox *ECmb_WZSX = nullptr;
    QLabel *LabWZSX = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    QTimeEdit *StartTime = nullptr;
    QTimeEdit *EndTime = nullptr;
    QCheckBox *ChkSL = nullptr;
    QCheckBox *ChkJE = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    QString m_statement;
    int m_runs = 0;
};

#pragma once

#include "components/UnitRootModel.h"
#include "reports/CrossTabStats.h"

class QDateEdit;
class QSqlQueryModel;
class TExpandComboBox;
class WzDataGrid;

// The lines behind one row of a cross-tab statistic: a modal window that its statistics
// window creates, fills (dates, category, row key) and shows. The three detail windows
// differ only in their kind.
class CrossTabDetail : public TfrmRootModel
{
    Q_OBJECT
public:
    CrossTabDetail(CrossTabDetailKind kind, QWidget *parent);
    ~CrossTabDetail() override;

    CrossTabDetailKind kind() const { return m_kind; }
    WzDataGrid *grid() const { return DBGridEh1; }
    QDateEdit *startEdit() const { return StartDate; }
    QDateEdit *endEdit() const { return EndDate; }
    TExpandComboBox *categoryCombo() const { return ECmb_WZSX; }
    TExpandComboBox *secondLevelCombo() const { return ECmb_EJLB; }
    int runCount() const { return m_runs; }

    // Set by the caller before showing.
    QString RowKey;
    // Chooses the first-level item of that text (refilling the second level).
    void selectCategoryText(const QString &text);

    void TBtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    void ToolButton1Click();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void fillSecondLevel();
    void categoryChanged();

    CrossTabDetailKind m_kind;
    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    int m_runs = 0;
};

// Creates the detail window of the kind in a modal host over parent, with the dates, the
// first-level category of that text and the row key (empty: every row), shows it through
// the presenter and frees it when it closes.
void ShowCrossTabDetail(CrossTabDetailKind kind, const QDate &start, const QDate &end,
                        const QString &categoryText, const QString &rowKey, QWidget *parent);

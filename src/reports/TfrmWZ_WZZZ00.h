#pragma once

#include "reports/ReportGridWindow.h"

#include <QSpinBox>

class QSqlQueryModel;
class TExpandComboBox;

// The month field of the general ledger: 01 to 12, always two digits.
class MonthSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit MonthSpinBox(QWidget *parent = nullptr);

protected:
    QString textFromValue(int value) const override;
};

// 库存物资总帐: the storeroom's general ledger in amounts for a year (a month where the
// site keeps monthly general ledgers, WZ_WZZZSFYFCX "Y"), of all materials or one
// category, with its page print and grid print.
class TfrmWZ_WZZZ00 : public ReportGridWindow
{
    Q_OBJECT
public:
    // Reads the filter lists and the server's year and month; DbError when they cannot be read.
    explicit TfrmWZ_WZZZ00(QWidget *parent = nullptr);
    ~TfrmWZ_WZZZ00() override;

    qint64 runId() const { return m_runId; }
    QSpinBox *yearEdit() const { return Edit1; }
    MonthSpinBox *monthEdit() const { return Edit2; }

    void TBtnRefreshClick();
    void BtnPrintClick();
    void ToolButton1Click();

private:
    void fillSecondLevel();
    // The chosen category's text, with the second level's after "   --    " when one is
    // chosen; empty (fallback) when no category is chosen.
    QString categoryLine(const QString &fallback) const;

    TExpandComboBox *ECmb_WZSX = nullptr;
    TExpandComboBox *ECmb_EJLB = nullptr;
    QSpinBox *Edit1 = nullptr;
    MonthSpinBox *Edit2 = nullptr;
    QSqlQueryModel *m_rows = nullptr;
    qint64 m_runId = 0;
};

#pragma once

#include "purchasing/PlanListFrame.h"

class QDateEdit;

// 采购计划单查询: the plans the login department buys for, in every status, made in a
// range of dates, with the lines of the current plan; a plan prints as its plan note or
// its lines as a grid print.
class TfrmWZ_CGJHCX : public PlanListFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_CGJHCX(QWidget *parent = nullptr);

    QDateEdit *startDate() const { return m_start; }
    QDateEdit *endDate() const { return m_end; }

    void TBtnLocateClick();
    void TBtnPrintClick();
    void TBtnSpecialPrintClick();

protected:
    ListQuery listQuery() const override;
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
};

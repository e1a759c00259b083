#pragma once

#include "purchasing/PlanListFrame.h"

class PlanCellLookup;
class PlanGridDelegate;
class QToolButton;

// 采购计划单入库: the audited plans the login department buys for. What was actually
// bought (quantity, price, supplier) is entered and saved, and the plan is transferred
// into stock; the database makes its stock-ins.
class TfrmWZ_CGJHRK : public PlanListFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_CGJHRK(QWidget *parent = nullptr);

    bool isModifying() const { return m_modifying; }

    void TBtnTransferClick();
    void TBtnModifyClick();
    void TBtnSaveClick();
    void TBtnCancelClick();

protected:
    ListQuery listQuery() const override;
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setModifying(bool on);
    void supplierLeft(int row, const QStringList &values, bool byEnter);

    QToolButton *m_transfer = nullptr;
    QToolButton *m_refresh = nullptr;
    QToolButton *m_modify = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_cancel = nullptr;
    QToolButton *m_exit = nullptr;
    PlanGridDelegate *m_delegate = nullptr;
    PlanCellLookup *m_supplierLookup = nullptr;
    bool m_modifying = false;
};

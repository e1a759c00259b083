#pragma once

#include "purchasing/PlanLine.h"
#include "purchasing/PlanListFrame.h"

#include <QHash>

#include <vector>

class PlanCellLookup;
class PlanGridDelegate;
class QToolButton;

// 采购计划单审核: the confirmed plans the login department buys for. Their purchase
// methods, suppliers and prices are edited and saved; a plan is audited or returned to
// its planner, and plans of one category are merged into a new confirmed plan.
class TfrmWZ_CGJHSH : public PlanListFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_CGJHSH(QWidget *parent = nullptr);

    bool isModifying() const { return m_modifying; }

    void TBtnAuditClick();
    void TBtnMergeClick();
    void TBtnModifyClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnPrintClick();
    void TBtnReturnClick();

protected:
    ListQuery listQuery() const override;
    void showCurrentLines() override;
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setModifying(bool on);
    // Back to browse state with everything read anew.
    void showAgain();
    void methodLeft(int row, const QStringList &values, bool byEnter);
    void supplierLeft(int row, const QStringList &values, const QString &text, bool byEnter);

    QToolButton *m_audit = nullptr;
    QToolButton *m_merge = nullptr;
    QToolButton *m_refresh = nullptr;
    QToolButton *m_modify = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_cancel = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_exit = nullptr;
    PlanGridDelegate *m_delegate = nullptr;
    PlanCellLookup *m_methodLookup = nullptr;
    PlanCellLookup *m_supplierLookup = nullptr;
    bool m_modifying = false;
    // The plan whose lines are shown, and the edited lines of the plans left since the
    // modify state began.
    QString m_linesPlan;
    QHash<QString, std::vector<PlanLine>> m_editedLines;
};

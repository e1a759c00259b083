#pragma once

#include "documents/DocumentFlowWindow.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"

#include <optional>

class QDateEdit;

// "退库单入库审核": the storeroom's confirmed returns of the return mode's type, audited
// one by one (no effect on stock). The rules live in ReturnListFlow.
class TfrmWZ_WZTKSH : public DocumentFlowWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTKSH(QWidget *parent = nullptr);
    ~TfrmWZ_WZTKSH() override;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    void readList();
    void currentDocumentChanged();

    ReturnSettings m_settings;
    std::optional<ReturnMode> m_mode;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
};

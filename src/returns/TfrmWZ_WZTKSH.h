#pragma once

#include "components/UnitOperateModel.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"

#include <memory>
#include <optional>

class QDateEdit;
class DocumentFlowPanes;
class WzDataGrid;

// "退库单入库审核": the storeroom's confirmed returns of the return mode's type, audited
// one by one (no effect on stock). The rules live in ReturnListFlow.
class TfrmWZ_WZTKSH : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTKSH(QWidget *parent = nullptr);
    ~TfrmWZ_WZTKSH() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnPrintClick();
    void TBtnExitClick();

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
    std::unique_ptr<DocumentFlowPanes> m_panes;
    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
};

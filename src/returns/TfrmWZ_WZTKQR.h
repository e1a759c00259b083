#pragma once

#include "components/UnitOperateModel.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"

#include <memory>
#include <optional>

class QDateEdit;
class QLabel;
class DocumentFlowPanes;
class TExpandComboBox;
class WzDataGrid;

// "退库单入库确认": the storeroom's entered returns of the return mode's type (and the
// loan returns when loans are on), confirmed one by one (the database moves the stock),
// voided, or handed back to the return input. A department's application is confirmed
// here but neither modified nor voided. The rules live in ReturnListFlow.
class TfrmWZ_WZTKQR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTKQR(QWidget *parent = nullptr);
    ~TfrmWZ_WZTKQR() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnModifyClick();
    void ToolButton1Click();
    void TBtnHelpClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    // Reads the list (the older one for 帮助); throws DbError.
    void readList(bool older);
    void currentDocumentChanged();
    void RKDateChange();

    ReturnSettings m_settings;
    std::optional<ReturnMode> m_mode;
    std::unique_ptr<DocumentFlowPanes> m_panes;
    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QLabel *m_rkDateLabel = nullptr;
    QDateEdit *m_rkDate = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_typeKey = nullptr;
    TExpandComboBox *m_type = nullptr;
    bool m_chosenDate = false; // site variant "3"
};

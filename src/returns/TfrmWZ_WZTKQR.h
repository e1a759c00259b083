#pragma once

#include "documents/DocumentFlowWindow.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"

#include <optional>

class QDateEdit;
class QLabel;
class TExpandComboBox;

// "退库单入库确认": the storeroom's entered returns of the return mode's type (and the
// loan returns when loans are on), confirmed one by one (the database moves the stock),
// voided, or handed back to the return input. A department's application is confirmed
// here but neither modified nor voided. The rules live in ReturnListFlow.
class TfrmWZ_WZTKQR : public DocumentFlowWindow
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTKQR(QWidget *parent = nullptr);
    ~TfrmWZ_WZTKQR() override;

    void TBtnConfirmClick();
    void TBtnRefreshClick();
    void TBtnModifyClick();
    void ToolButton1Click();
    void TBtnHelpClick();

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
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QLabel *m_rkDateLabel = nullptr;
    QDateEdit *m_rkDate = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_typeKey = nullptr;
    TExpandComboBox *m_type = nullptr;
    bool m_chosenDate = false; // site variant "3"
};

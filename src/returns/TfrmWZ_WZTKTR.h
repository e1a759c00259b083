#pragma once

#include "components/UnitOperateModel.h"
#include "returns/ReturnRules.h"
#include "returns/ReturnSettings.h"

#include <memory>
#include <optional>

class QDateEdit;
class DocumentFlowPanes;
class WzDataGrid;

// "退库单更正": the storeroom's returns of the return mode's type confirmed in the dates
// and audited after the last formal month close (or only confirmed, where allowed);
// the lines chosen below are reversed by the database's SP_WZ_WZCWGZ into a reversal
// document. Reversed documents and lines show in red.
class TfrmWZ_WZTKTR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZTKTR(QWidget *parent = nullptr);
    ~TfrmWZ_WZTKTR() override;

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

    std::optional<ReturnMode> m_mode;
    std::unique_ptr<DocumentFlowPanes> m_panes;
    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
};

#pragma once

#include "components/UnitOperateModel.h"

#include <memory>

class DocumentFlowPanes;
class WzDataGrid;

// A confirmation, audit or summary window over DocumentFlowPanes: the document list
// (m_list) above the lines of its current document (m_lines), both made by the window
// when it builds its panes; 退出 closes it.
class DocumentFlowWindow : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit DocumentFlowWindow(QWidget *parent = nullptr);
    ~DocumentFlowWindow() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }

    void TBtnExitClick();

protected:
    std::unique_ptr<DocumentFlowPanes> m_panes;
    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
};

/*
 * Closes the window on 退出 and destroys its panes.
 */
#include "documents/DocumentFlowWindow.h"

#include "documents/DocumentFlowWidgets.h"

DocumentFlowWindow::DocumentFlowWindow(QWidget *parent) : TfrmOperateModel(parent) { }

// unique_ptr can delete DocumentFlowPanes only where that class is complete.
DocumentFlowWindow::~DocumentFlowWindow() = default;

void DocumentFlowWindow::TBtnExitClick()
{
    close();
}
